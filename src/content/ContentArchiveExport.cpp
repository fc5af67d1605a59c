/*
 * Packs content items, together with the audio files they refer to, into one archive. Collecting
 * comes first: each item is checked, its absolute sample paths are rewritten to entries inside the
 * archive and its samples are queued; the samples follow, then their tags and authors as two text
 * entries. Writing happens only after a complete collection and relies on the counts and lists it
 * left in the object, as does the report. A problem with one item is noted as skipped and the
 * export goes on, whereas a false return ends it.
 */
#include "content/ContentArchiveExport.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include "content/ContentItem.h"
#include "content/DirectoryContent.h"
#include "content/UserPathContent.h"
#include "core/FolderListingCache.h"
#include "core/OutsideXmlReader.h"
#include "core/RegularFile.h"
#include "core/SafeFileName.h"
#include "core/WorkerMessageLock.h"
#include "ui/TextHelpers.h"

namespace
{
const juce::Identifier samplesTag { "Samples" }, pathAttribute { "path" };

juce::String shortNameOf (const ContentItem& item)
{
    // "Bass/Deep" gives "Deep"; a name without a slash comes back whole.
    return item.name.fromLastOccurrenceOf ("/", false, true);
}
} // namespace

ContentArchiveExport::ContentArchiveExport (const juce::String& extension, const juce::Array<UserPathContent*>& folders)
    : contentExtension (extension), sampleFolders (folders)
{
}

ContentArchiveExport::~ContentArchiveExport() = default;

juce::String ContentArchiveExport::getArchiveExtension (const juce::String& extension)
{
    return extension + "_pack";
}

juce::String ContentArchiveExport::getDefaultFileName (const juce::String& productName,
                                                       const juce::String& contentTypeName,
                                                       const juce::String& archiveExtension, juce::Time time)
{
    // The time is precise to the minute, so two exports of one content type within the same minute
    // are offered the same name.
    return productName + " - " + contentTypeName + " Export - " + time.formatted ("%Y%m%d-%H%M") + archiveExtension;
}

//==============================================================================
bool ContentArchiveExport::collect (const juce::Array<ContentItem>& items, juce::Atomic<float>& progress,
                                    const std::atomic<bool>& abort)
{
    // The look-ups of every item's file list each folder once.
    const FolderListingCache::Scope oneListing;

    for (int i = 0; i < items.size(); ++i)
    {
        if (abort.load())
            return false;

        // Counts the items already dealt with, so the third of four starts at 0.5.
        progress = (float) i / (float) items.size();

        if (! addItem (items.getReference (i)))
            return false;
    }

    // The tag and author tables are filled while the queued samples are added, so the two checks
    // below must come after this call.
    if (! addQueuedSamples())
        return false;

    if (! sampleTags.getAllKeys().isEmpty())
        archive.addText (UserPathContent::tagsToTree (sampleTags).toXmlString(), samplesFolder + ".tagging");

    if (! sampleAuthors.getAllKeys().isEmpty())
        archive.addText (UserPathContent::authorsToTree (sampleAuthors).toXmlString(), samplesFolder + ".author");

    return true;
}

// A skipped item also returns true, so that collect moves on to the next one. False comes back
// only when WorkerMessageLock::run fails. Every check that can skip the item comes before the
// first change to the archive or the sample queue.
bool ContentArchiveExport::addItem (const ContentItem& item)
{
    const auto shortName = shortNameOf (item);
    juce::File file;
    juce::String text;
    auto isItemFile = false, isGone = false;

    // The source is asked with the message thread held off; the file is read after.
    if (! WorkerMessageLock::run (
            [&]
            {
                // An item from a DirectoryContent source must have its file: without one it counts
                // as gone and never falls back to getText. Items of any other source, or of none,
                // supply their text instead.
                const auto* folderSource = dynamic_cast<const DirectoryContent*> (item.source);
                file = folderSource != nullptr ? folderSource->findItemFileSpelledSo (item.name) : juce::File();
                isItemFile = RegularFile::exists (file);
                isGone = folderSource != nullptr && ! isItemFile;

                // Gone meanwhile: nothing of another spelling of the name goes in its place, and the list shows the
                // folder as it is.
                if (isGone)
                    item.source->requestRescan (true);
                else if (! isItemFile)
                    text = item.getText();

                return true;
            }))
        return false;

    if (isGone)
    {
        skipped.add ({ shortName, "file not found" });
        missingItems.add (item);
        return true;
    }

    std::unique_ptr<juce::XmlElement> doc;
    juce::String error;
    // The result can be ignored because a null doc tells the later steps enough: an item file that
    // does not parse is still packed as it is, while text that does not parse is skipped.
    juce::ignoreUnused (isItemFile ? OutsideXmlReader::parseFile (file, doc, error)
                                   : OutsideXmlReader::parseText (text, shortName, doc, error));

    // Paths are checked first, so that a skipped item adds no sample.
    juce::Array<std::pair<juce::XmlElement*, juce::File>> references;

    if (auto* samples = doc != nullptr ? doc->getChildByName (samplesTag) : nullptr)
    {
        for (auto* sample : samples->getChildIterator())
        {
            const auto path = sample->getStringAttribute (pathAttribute);

            // A path that is not absolute stays in the item unchanged and brings no file along.
            if (! juce::File::isAbsolutePath (path))
                continue;

            const juce::File sampleFile (path);

            if (! sampleFile.existsAsFile())
            {
                skipped.add ({ shortName, "missing sample: " + path });
                return true;
            }

            // Only sound leaves the machine: a preset naming any other file would otherwise carry it off.
            if (sampleFile.isSymbolicLink() || ! isAudioFile (sampleFile))
            {
                skipped.add ({ shortName, "not an audio file: " + path });
                return true;
            }

            references.add ({ sample, sampleFile });
        }
    }

    // The name is checked against those of the items packed so far. It joins itemEntryNames only
    // at the end, so an item skipped below does not use it up.
    const auto entryName = makeUniqueFileName (itemEntryNames, shortName + contentExtension);

    if (entryName.isEmpty())
    {
        skipped.add ({ shortName, "unsafe name" });
        return true;
    }

    // After this check a null doc can only belong to an item file, which then has no references
    // either, so the addText branch below always has a document to print.
    if (doc == nullptr && ! isItemFile)
    {
        skipped.add ({ shortName, "unreadable" });
        return true;
    }

    for (auto& [element, sampleFile] : references)
    {
        // The full path decides whether a sample is already queued: two items using /a/kick.wav
        // share one entry, while /b/kick.wav is queued separately under its own name. An unknown
        // path yields an empty name here.
        const auto key = toForwardSlashes (sampleFile.getFullPathName());
        auto sampleName = sampleEntryByPath[key];

        if (sampleName.isEmpty())
        {
            auto baseName = sampleFile.getFileName();

            // The replacement keeps the extension, for example "sample.wav", and is still made
            // unique on the next step, since several files may end up with it.
            if (! SafeFileName::isValid (baseName))
                baseName = "sample" + sampleFile.getFileExtension();

            sampleName = makeUniqueFileName (sampleNames, baseName);
            sampleNames.add (sampleName);
            sampleEntryByPath.set (key, sampleName);
            queuedSamples.add ({ sampleFile, sampleName });
        }

        // Changes only the document parsed above; the item's own file keeps its original paths.
        element->setAttribute (pathAttribute, samplesFolder + sampleName);
    }

    // The file itself goes in only when no path was rewritten, because it would still name folders
    // of this machine.
    if (references.isEmpty() && isItemFile)
        archive.addFile (file, entryName);
    else
        archive.addText (doc->toString(), entryName);

    itemEntryNames.add (entryName);
    ++exportedCount;
    return true;
}

bool ContentArchiveExport::addQueuedSamples()
{
    for (const auto& queued : queuedSamples)
    {
        const auto& sampleFile = queued.first;
        const auto& sampleName = queued.second;
        archive.addFile (sampleFile, samplesFolder + sampleName);
        packedSamples.add ({ samplesFolder + sampleName, sampleFile.getFullPathName() });

        // The folders' user data belong to the message thread.
        if (! WorkerMessageLock::run (
                [&]
                {
                    // When several folders know the sample, the last one with tags or an author
                    // wins, as set replaces the earlier value. The tables are keyed by the entry
                    // name without the samples folder.
                    for (auto* folder : sampleFolders)
                    {
                        if (const auto tags = folder->getUserTags (sampleFile); ! tags.isEmpty())
                            sampleTags.set (sampleName, tags.joinIntoString ("|"));

                        if (const auto author = folder->getUserAuthor (sampleFile); author.isNotEmpty())
                            sampleAuthors.set (sampleName, author);
                    }

                    return true;
                }))
            return false;
    }

    queuedSamples.clear();
    return true;
}

bool ContentArchiveExport::isAudioFile (const juce::File& file)
{
    // Built at the first sample and kept for the rest of the export.
    if (audioFormats == nullptr)
    {
        audioFormats = std::make_unique<juce::AudioFormatManager>();
        audioFormats->registerBasicFormats();
    }

    // The extension alone is not enough: a registered format must be able to open the file. The
    // caller owns the reader, so the temporary unique_ptr frees it at once. The regular file test
    // comes first, so nothing else gets opened.
    return RegularFile::exists (file) &&
           std::unique_ptr<juce::AudioFormatReader> (audioFormats->createReaderFor (file)) != nullptr;
}

void ContentArchiveExport::write (const juce::File& target, juce::Atomic<float>& progress,
                                  const std::atomic<bool>& abort)
{
    auto isWritten = false;

    // Nothing to write leaves whatever is at the target alone.
    if (! abort.load() && exportedCount > 0)
    {
        juce::String error;
        isWritten = archive.writeTo (target, progress, abort, error);
        // An abort also leaves the archive unwritten but is not a failure, so the report does not
        // blame the writing for it.
        writeFailed = ! isWritten && ! abort.load();
        progress = 1.0f;
    }

    // Only a written archive takes samples off the machine.
    if (! isWritten)
        packedSamples.clear();
}

void ContentArchiveExport::run (const juce::Array<ContentItem>& items, const juce::File& target,
                                juce::Atomic<float>& progress, const std::atomic<bool>& abort)
{
    if (collect (items, progress, abort))
        write (target, progress, abort);
}

juce::String ContentArchiveExport::getReportText (const juce::String& singularNoun,
                                                  const juce::String& pluralNoun) const
{
    // With nothing exported, 2 items skipped and the nouns "preset" and "presets", the text is
    // "Nothing was exported. 2 presets skipped". A count of 0 takes the plural, and an empty noun
    // falls back to "item" or "items".
    const auto k = skipped.size();
    const auto noun =
        k == 1 ? (singularNoun.isNotEmpty() ? singularNoun : "item") : (pluralNoun.isNotEmpty() ? pluralNoun : "items");
    const auto prefix = writeFailed          ? juce::String ("Export failed - couldn't write the archive. ")
                        : exportedCount == 0 ? juce::String ("Nothing was exported. ")
                                             : juce::String();
    return prefix + juce::String (k) + " " + noun + " skipped";
}
