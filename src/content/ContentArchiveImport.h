#pragma once

#include <atomic>
#include <utility>

#include <juce_core/juce_core.h>

class ArchiveReader;
class ContentSource;
class UserPathContent;

/** Unpacks a content archive (ContentArchiveExport): its samples into a folder the user chose, its items into a
    content source, with every item's sample references pointed at the unpacked files.

    Everything in the archive is outside input. Entries are read by a checked loop (ArchiveReader: plain files
    only, no links, bounded sizes and count); a sample or item entry whose name is not a plain safe file name
    ("samples/~root", "..\x.txprs", an absolute path) is refused and reported, never written; an item entry that
    does not read as an item of the source, as a load reads it (empty, not text, not XML, not an item), is reported
    in the reader's words and not imported; any other entry but hidden files (another kind of file, a file inside a
    folder other than the samples') is reported with what it is. Sample files go
    only into the chosen folder, items only through a temporary file in the plug-in instance's own folder into
    the content source. An imported item keeps only the sample references that point into the archive and were
    unpacked; any other sample path (absolute, or not in the archive) is dropped from the item and reported, so
    an archive cannot point the plug-in at files of its own choosing. Identical samples already in the folder
    (same MD5) are reused rather than copied again.

    run() works on the progress job's worker thread. It takes the item source's lock once, before any item, and the
    message thread's lock (WorkerMessageLock) only for each change of a content source; an item that could not be
    imported is reported with the reason (a busy folder, a full disk...).
*/
class ContentArchiveImport
{
public:
    using Report = juce::Array<std::pair<juce::String, juce::String>>;

    struct Limits
    {
        int maxEntries = 10000;
        juce::int64 maxItemBytes = 4 * 1024 * 1024;
        juce::int64 maxSampleBytes = 1024 * 1024 * 1024;
        juce::int64 maxTotalBytes = juce::int64 (4) * 1024 * 1024 * 1024;
    };

    /** contentExtension with its dot (".txprs"); temporaryFolder: the plug-in instance's private folder. */
    ContentArchiveImport (const juce::String& contentExtension, const juce::File& temporaryFolder,
                          const Limits& limits);
    ~ContentArchiveImport();

    /** True when some entry is a sample: "samples/" followed by a name that does not start with ".". A file that
        is not a readable archive has none.
    */
    static bool hasSamples (const juce::File& archive);

    //==============================================================================
    /** Worker thread of a progress job. Imports the archive into itemSource. samplesTarget: the folder for the
        samples, or an empty File to unpack none (items that need them are then skipped); samplesSource: the
        user folder source that shows samplesTarget and keeps the samples' user tags and authors, or null.
        Stops between entries when abort is raised; what was imported stays.
    */
    void run (const juce::File& archive, ContentSource& itemSource, const juce::File& samplesTarget,
              UserPathContent* samplesSource, juce::Atomic<float>& progress, const std::atomic<bool>& abort);

    //==============================================================================
    bool hasReadFailed() const noexcept { return readFailed; }
    /** Samples and items imported. */
    int getSuccessCount() const noexcept { return successCount; }
    /** The names the source gave the imported items, in archive order. */
    const juce::StringArray& getImportedNames() const noexcept { return importedNames; }
    /** Refused and failed entries: (entry name, reason). */
    const Report& getSkippedEntries() const noexcept { return skipped; }
    /** Sample paths that were dropped from imported items: (entry name, path). */
    const Report& getDroppedSamplePaths() const noexcept { return droppedPaths; }

    /** The report's heading: how many items and samples were imported and how many entries skipped, with the
        nouns of the browser (empty: "item", "items"): "2 presets and 1 sample imported, 3 skipped". */
    juce::String getReportText (const juce::String& singularNoun, const juce::String& pluralNoun) const;

    /** The heading of a report of numSkipped entries or files, after numImported items and numSamples samples were
        imported ("Nothing was imported, 2 skipped"). */
    static juce::String getReportText (int numSkipped, int numImported, const juce::String& singularNoun,
                                       const juce::String& pluralNoun, int numSamples = 0);

private:
    const juce::String contentExtension;
    const juce::File temporaryFolder;
    const Limits limits;
    juce::StringPairArray sampleMap; // entry name after "samples/" -> local path
    juce::StringArray importedNames;
    Report skipped, droppedPaths;
    int successCount = 0;
    bool readFailed = false;

    bool importSamples (ArchiveReader& reader, const juce::File& samplesTarget, UserPathContent* samplesSource,
                        float share, juce::Atomic<float>& progress, const std::atomic<bool>& abort);
    void importItems (ArchiveReader& reader, ContentSource& itemSource, float start, juce::Atomic<float>& progress,
                      const std::atomic<bool>& abort);
    bool importItem (ArchiveReader& reader, int index, ContentSource& itemSource);
    bool isItemEntry (const juce::String& name) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContentArchiveImport)
};
