#pragma once

#include <atomic>
#include <utility>

#include <juce_core/juce_core.h>

#include "content/ContentItem.h"
#include "core/ArchiveWriter.h"

class UserPathContent;

namespace juce
{
class AudioFormatManager;
}

/** Packs content items and the sample files they name into one content archive (a ZIP file): one entry per item,
    named after the last part of its name plus the content extension and numbered when taken ("Pad (1).txprs"),
    then "samples/" with one entry per distinct sample file, then the samples' user tags ("samples/.tagging") and
    authors ("samples/.author") when any are known.

    An item is its own file when it names no samples; otherwise its document with every sample path pointing at
    the sample's entry. Only absolute paths of existing audio files are packed: anything else that an item names
    as a sample (a relative path, or a file that no audio format reads) stays out of the archive, and an item
    naming a missing or non-audio file is skipped with the reason. An item of a folder is the file spelled as its name
    alone: one whose file went is skipped, and its folder read again. Every packed sample is listed with the path it
    came from, so the user sees which files leave the machine.

    The target is replaced whole or not at all: an aborted, failed or empty export leaves a file that was there as
    it was. collect() and run() work on a progress job's worker thread (or the message thread): they hold the message
    thread off (WorkerMessageLock) only while they read what an item's source holds, one item at a time, and read the
    files themselves without it; write() only writes files.
*/
class ContentArchiveExport
{
public:
    using Report = juce::Array<std::pair<juce::String, juce::String>>;

    /** contentExtension with its dot (".txprs"); sampleFolders: the user folders whose user tags and authors of
        the samples travel along (none in a product without a samples browser).
    */
    ContentArchiveExport (const juce::String& contentExtension, const juce::Array<UserPathContent*>& sampleFolders);
    ~ContentArchiveExport();

    static inline const juce::String samplesFolder { "samples/" };

    /** contentExtension + "_pack". */
    static juce::String getArchiveExtension (const juce::String& contentExtension);

    /** The product name, " - ", the content type name, " Export - ", the local time as "%Y%m%d-%H%M" and the archive
        extension.
    */
    static juce::String getDefaultFileName (const juce::String& productName, const juce::String& contentTypeName,
                                            const juce::String& archiveExtension, juce::Time time);

    //==============================================================================
    /** Worker thread of a progress job, or the message thread. Adds the entries of the items (copies, so that the
        lists they came from may change meanwhile) in order; progress goes from 0 towards 1 item by item. False when
        abort was raised or the job was asked to stop: nothing is to be written then.
    */
    bool collect (const juce::Array<ContentItem>& items, juce::Atomic<float>& progress, const std::atomic<bool>& abort);

    /** Worker thread. Writes the collected archive over target unless abort is raised or no item was added; a
        failure sets hasWriteFailed(). The target is untouched unless the whole archive was written.
    */
    void write (const juce::File& target, juce::Atomic<float>& progress, const std::atomic<bool>& abort);

    /** Worker thread of a progress job: collect(), then write(). */
    void run (const juce::Array<ContentItem>& items, const juce::File& target, juce::Atomic<float>& progress,
              const std::atomic<bool>& abort);

    //==============================================================================
    int getExportedCount() const noexcept { return exportedCount; }
    bool hasWriteFailed() const noexcept { return writeFailed; }
    /** Skipped items: (short item name, reason). */
    const Report& getSkippedItems() const noexcept { return skipped; }
    /** The skipped items of folders whose files were gone, renamed or deleted since the list was read. */
    const juce::Array<ContentItem>& getMissingItems() const noexcept { return missingItems; }
    /** The samples in the written archive: (entry name, the path it was packed from). Empty when no archive was
        written: a cancelled or failed write takes nothing off the machine. */
    const Report& getPackedSamples() const noexcept { return packedSamples; }

    /** The report's heading for k skipped items, with the nouns of the browser (empty: "item", "items"). */
    juce::String getReportText (const juce::String& singularNoun, const juce::String& pluralNoun) const;

private:
    const juce::String contentExtension;
    const juce::Array<UserPathContent*> sampleFolders;
    ArchiveWriter archive;
    juce::StringArray itemEntryNames, sampleNames;
    juce::StringPairArray sampleEntryByPath { true }, sampleTags { true }, sampleAuthors { true };
    Report skipped, packedSamples;
    juce::Array<ContentItem> missingItems;
    int exportedCount = 0;
    bool writeFailed = false;
    std::unique_ptr<juce::AudioFormatManager> audioFormats;

    juce::Array<std::pair<juce::File, juce::String>> queuedSamples; // sample file, entry name after "samples/"

    /** False when the message thread's lock was refused. */
    bool addItem (const ContentItem& item);
    bool addQueuedSamples();
    bool isAudioFile (const juce::File& file);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContentArchiveExport)
};
