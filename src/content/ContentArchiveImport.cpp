/*
 * Unpacks an archive in two passes over its entries, samples before items, because each item's
 * sample paths are rewritten from the name-to-path map that the sample pass fills. run() clears
 * the results, opens the reader and starts both passes, which add to the same skipped list and
 * success count. When the sample pass returns false the items are not started, and files already
 * written stay. An item travels from entry text through XML parsing and path rewriting into a
 * temporary file, which the item source then imports.
 */
#include "content/ContentArchiveImport.h"

#include <juce_cryptography/juce_cryptography.h>

#include "content/ContentArchiveExport.h"
#include "content/ContentSource.h"
#include "content/ItemFiles.h"
#include "content/UserPathContent.h"
#include "core/ArchiveReader.h"
#include "core/AtomicFileWriter.h"
#include "core/OutsideXmlReader.h"
#include "core/RegularFile.h"
#include "core/SafeFileName.h"
#include "core/WorkerMessageLock.h"
#include "core/parameters/Preset.h"
#include "ui/TextHelpers.h"

namespace
{
const juce::Identifier samplesTag { "Samples" }, pathAttribute { "path" };
const auto& samplesFolder = ContentArchiveExport::samplesFolder;

/** The part after "samples/" of a sample entry's name, or "" for any other entry. */
juce::String sampleNameOf (const juce::String& entryName)
{
    if (! entryName.startsWith (samplesFolder))
        return {};

    const auto rest = entryName.substring (samplesFolder.length());
    // "samples/kick.wav" gives "kick.wav"; "samples/", "samples/.tagging" and
    // "samples/drums/kick.wav" give "", so hidden and nested files never count as samples.
    return rest.isEmpty() || rest.startsWithChar ('.') || rest.containsChar ('/') ? juce::String() : rest;
}

// Compares MD5 digests. An empty entry digest counts as different, so the caller goes on to
// extract the entry and gets a reason if that fails.
bool sameContent (ArchiveReader& reader, int index, const juce::File& file, juce::int64 maxBytes)
{
    // A link is not reused even if it leads to the same bytes; importSamples() then picks a new
    // name beside it.
    if (! RegularFile::exists (file) || file.isSymbolicLink())
        return false;

    const auto entryDigest = reader.getEntryDigest (index, maxBytes);
    return entryDigest.isNotEmpty() && entryDigest == juce::MD5 (file).toHexString();
}
} // namespace

ContentArchiveImport::ContentArchiveImport (const juce::String& extension, const juce::File& temporary,
                                            const Limits& limitsToUse)
    : contentExtension (extension), temporaryFolder (temporary), limits (limitsToUse)
{
}

ContentArchiveImport::~ContentArchiveImport() = default;

bool ContentArchiveImport::hasSamples (const juce::File& archive)
{
    ArchiveReader reader (archive, {});

    for (int i = 0; i < reader.getNumEntries(); ++i)
    {
        const auto name = reader.getEntryName (i);

        // The length test leaves out a bare "samples/" folder entry.
        if (name.startsWith (samplesFolder) && name.length() > samplesFolder.length() &&
            ! name.substring (samplesFolder.length()).startsWithChar ('.'))
            return true;
    }

    return false;
}

// With the extension ".txprs", "Pad.TXPRS" is an item, while "samples/Pad.txprs" and ".txprs" are
// not. The progress split, the item count and the import loop share this test.
bool ContentArchiveImport::isItemEntry (const juce::String& name) const
{
    return ! name.containsChar ('/') && ! name.startsWithChar ('.') && name.endsWithIgnoreCase (contentExtension);
}

//==============================================================================
void ContentArchiveImport::run (const juce::File& archive, ContentSource& itemSource, const juce::File& samplesTarget,
                                UserPathContent* samplesSource, juce::Atomic<float>& progress,
                                const std::atomic<bool>& abort)
{
    // Everything an earlier run left is cleared, so the report covers this run alone; readFailed
    // is set anew below.
    progress = 0.0f;
    importedNames.clear();
    skipped.clear();
    droppedPaths.clear();
    sampleMap.clear();
    successCount = 0;

    ArchiveReader reader (archive, { limits.maxEntries, limits.maxItemBytes, limits.maxTotalBytes });
    readFailed = ! reader.isOpen();

    if (readFailed)
        return;

    bool hasItems = false;

    for (int i = 0; i < reader.getNumEntries() && ! hasItems; ++i)
        hasItems = isItemEntry (reader.getEntryName (i));

    const auto withSamples = samplesTarget != juce::File();
    // Samples take the first half of the progress when items follow (0 to 0.5, then 0.5 to 1), and
    // the whole range in an archive of samples alone.
    const auto share = hasItems ? 0.5f : 1.0f;

    // False means an abort, a samples folder that could not be created or a refused message lock.
    // A single sample that fails does not stop the items.
    if (withSamples && ! importSamples (reader, samplesTarget, samplesSource, share, progress, abort))
        return;

    importItems (reader, itemSource, withSamples ? 0.5f : 0.0f, progress, abort);
}

bool ContentArchiveImport::importSamples (ArchiveReader& reader, const juce::File& samplesTarget,
                                          UserPathContent* samplesSource, float share, juce::Atomic<float>& progress,
                                          const std::atomic<bool>& abort)
{
    juce::StringPairArray tagsByName, authorsByName;
    juce::Array<int> sampleEntries;

    // Sorts the entries before anything is extracted, so tags and authors are found wherever they
    // stand in the archive. A ".tagging" entry that cannot be read falls through to
    // sampleNameOf(), which gives "" for it, and is passed over without a report.
    for (int i = 0; i < reader.getNumEntries(); ++i)
    {
        const auto name = reader.getEntryName (i);
        juce::String text, reason;

        if (name == samplesFolder + ".tagging" && reader.readEntryAsText (i, text, reason))
            UserPathContent::tagsFromXml (text, tagsByName);
        else if (name == samplesFolder + ".author" && reader.readEntryAsText (i, text, reason))
            UserPathContent::authorsFromXml (text, authorsByName);
        else if (sampleNameOf (name).isNotEmpty())
            sampleEntries.add (i);
    }

    if (! samplesTarget.createDirectory())
        return false;

    for (int done = 0; done < sampleEntries.size(); ++done)
    {
        if (abort.load())
            return false;

        // With four samples and a share of 0.5 the values are 0, 0.125, 0.25 and 0.375.
        progress = (float) done * share / (float) sampleEntries.size();
        const auto index = sampleEntries[done];
        const auto entryName = reader.getEntryName (index);
        const auto sampleName = sampleNameOf (entryName);
        auto target = SafeFileName::getChild (samplesTarget, sampleName);

        // importItems reports the names that cannot be files.
        if (target == juce::File())
            continue;

        // A file with the same bytes is used where it is: nothing is written, yet it is mapped and
        // counted like an unpacked sample.
        if (sameContent (reader, index, target, limits.maxSampleBytes))
        {
            sampleMap.set (sampleName, target.getFullPathName());
            ++successCount;
            continue;
        }

        // A different file of that name is kept and the sample gets a free name, which the map
        // passes on to the items. The link test is needed as well because exists() follows links,
        // so a dangling one would look like a free name.
        if (target.exists() || target.isSymbolicLink())
            target = getUniqueChildFile (samplesTarget, sampleName);

        juce::String reason;

        // A sample that fails gets no map entry, so each item that names it is later skipped as
        // missing a sample.
        if (reader.extractEntry (index, target, &abort, reason, limits.maxSampleBytes))
        {
            sampleMap.set (sampleName, target.getFullPathName());
            ++successCount;
        }
        else
        {
            skipped.add ({ entryName, reason });
        }
    }

    if (samplesSource != nullptr)
    {
        // Held for the whole update of tags and authors. If it is refused, the unpacked samples
        // stay but no item is imported.
        const WorkerMessageLock lock;

        if (! lock.isHeld())
            return false;

        for (const auto& sampleName : sampleMap.getAllKeys())
        {
            const juce::File file (sampleMap[sampleName]);

            // A name without tags gives "", so a reused sample keeps the tags it already had when
            // the archive brings none.
            if (const auto tags = tagsByName[sampleName]; tags.isNotEmpty())
                samplesSource->setUserTags (file, Preset::parseTags (tags));

            if (const auto author = authorsByName[sampleName]; author.isNotEmpty())
                samplesSource->setUserAuthor (file, author);
        }

        // The stores write on the message thread: no file lock is waited for while it is held off.
        samplesSource->requestRescan (true);
    }

    return true;
}

void ContentArchiveImport::importItems (ArchiveReader& reader, ContentSource& itemSource, float start,
                                        juce::Atomic<float>& progress, const std::atomic<bool>& abort)
{
    if (! itemSource.canImportFiles())
        return;

    // Both last for the whole loop and end on every return. Locals are destroyed in reverse order,
    // so the items lock is released before the notification hold ends.
    const ContentSource::ScopedNotificationHold hold (itemSource);
    const ContentSource::ScopedItemsLock itemsLock (itemSource);
    int numItems = 0;

    for (int i = 0; i < reader.getNumEntries(); ++i)
        numItems += isItemEntry (reader.getEntryName (i)) ? 1 : 0;

    int done = 0;

    for (int i = 0; i < reader.getNumEntries(); ++i)
    {
        if (abort.load())
            return;

        const auto name = reader.getEntryName (i);

        if (reader.isFolderEntry (i))
            continue;

        // The samples and their user data are the samples' step; hidden files are skipped as at the top. Any other
        // entry of a folder is no item, and is told.
        if (name.containsChar ('/'))
        {
            if (name == samplesFolder + ".tagging" || name == samplesFolder + ".author")
                continue;

            // The safety test comes first so that a bad name under "samples/" is reported too.
            // "samples/kick.wav" then passes silently, as does "docs/.hidden", while
            // "docs/readme.txt" is reported.
            if (! SafeFileName::isValidRelativePath (name))
                skipped.add ({ name, "unsafe name" });
            else if (sampleNameOf (name).isEmpty() &&
                     ! name.fromLastOccurrenceOf ("/", false, false).startsWithChar ('.'))
                skipped.add ({ name, "inside a folder: only " + contentExtension +
                                         " files at the archive's top level are imported" });

            continue;
        }

        // Only a hidden file whose remaining name is valid is passed over silently; other names
        // with a leading dot go on to the checks below and are reported.
        if (name.startsWithChar ('.') && SafeFileName::isValid (name.substring (1), true))
            continue;

        if (! SafeFileName::isValid (name, true))
        {
            skipped.add ({ name, "unsafe name" });
            continue;
        }

        if (! isItemEntry (name))
        {
            skipped.add ({ name, ItemFiles::describeOtherKind (name, juce::StringArray (contentExtension)) });
            continue;
        }

        // Counts attempts, not successes: four items starting at 0.5 give 0.5, 0.625, 0.75 and
        // 0.875.
        progress = start + (float) done++ * (1.0f - start) / (float) juce::jmax (numItems, 1);

        if (! importItem (reader, i, itemSource))
            return;
    }

    progress = 1.0f;
}

// Returns false only when the thread was asked to stop; a skipped item returns true so that the
// next one is tried. Every check and the path rewriting come before the temporary file is written,
// so a refused item never reaches the source.
bool ContentArchiveImport::importItem (ArchiveReader& reader, int index, ContentSource& itemSource)
{
    const auto name = reader.getEntryName (index);
    // Carries the entry's own name, since importFile() is given nothing but this file.
    const auto temporary = SafeFileName::getChild (temporaryFolder, name, true);

    if (temporary == juce::File())
    {
        skipped.add ({ name, "unsafe name" });
        return true;
    }

    juce::String text, reason;

    // In the reader's own words: an empty entry, or bytes that are not text or not XML, do not become presets.
    if (! reader.readEntryAsText (index, text, reason))
    {
        skipped.add ({ name, reason.isNotEmpty() ? reason : juce::String ("unreadable") });
        return true;
    }

    std::unique_ptr<juce::XmlElement> doc;

    if (OutsideXmlReader::parseText (text, "\"" + name + "\"", doc, reason))
    {
        bool changed = false;

        if (auto* samples = doc->getChildByName (samplesTag))
        {
            for (auto* sample = samples->getFirstChildElement(); sample != nullptr;)
            {
                // Fetched first because the element may be deleted below.
                auto* next = sample->getNextElement();
                const auto path = sample->getStringAttribute (pathAttribute);

                if (path.startsWith (samplesFolder))
                {
                    // "samples/kick.wav" looks up "kick.wav". The result is empty when that sample
                    // failed, was refused or no samples folder was given, and then the whole item
                    // is skipped rather than imported with a gap.
                    const auto local = sampleMap[path.substring (samplesFolder.length())];

                    if (local.isEmpty())
                    {
                        skipped.add ({ name, "missing sample: " + path });
                        return true;
                    }

                    sample->setAttribute (pathAttribute, toForwardSlashes (local));
                    changed = true;
                }
                else if (sample->hasAttribute (pathAttribute))
                {
                    // Only the archive's own samples may be named: any other path would make the plug-in load a
                    // file the archive chose.
                    droppedPaths.add ({ name, path });
                    samples->removeChildElement (sample, true);
                    changed = true;
                }

                sample = next;
            }
        }

        // An item without changes is written with the text as it was read, not serialized again.
        if (changed)
            text = doc->toString();
    }
    else
    {
        skipped.add ({ name, reason });
        return true;
    }

    if (! AtomicFileWriter::replaceWithText (temporary, text, false, false, "\r\n"))
    {
        skipped.add ({ name, "couldn't import" });
        return true;
    }

    // The item is written with the message thread free: the import holds it off only to name the item and to list it.
    const auto newName = itemSource.importFile (temporary);
    temporary.deleteFile();

    // An empty name means failure. If the thread was asked to stop, the item is not blamed and the
    // loop ends; otherwise the source's reason is reported.
    if (newName.isNotEmpty())
    {
        importedNames.add (newName);
        ++successCount;
    }
    else if (juce::Thread::currentThreadShouldExit())
    {
        return false;
    }
    else
    {
        skipped.add ({ name, itemSource.getImportFailureReason() });
    }

    return true;
}

juce::String ContentArchiveImport::getReportText (const juce::String& singularNoun,
                                                  const juce::String& pluralNoun) const
{
    // successCount covers both kinds, so the rest are samples: 5 successes with 2 names make 3
    // samples.
    return getReportText (skipped.size(), importedNames.size(), singularNoun, pluralNoun,
                          successCount - importedNames.size());
}

juce::String ContentArchiveImport::getReportText (int numSkipped, int numImported, const juce::String& singularNoun,
                                                  const juce::String& pluralNoun, int numSamples)
{
    const auto countOf = [] (int n, const juce::String& singular, const juce::String& plural)
    { return juce::String (n) + " " + (n == 1 ? singular : plural); };

    // A kind with a count of zero is left out: no items and one sample give "1 sample imported, 0
    // skipped".
    juce::StringArray imported;

    if (numImported > 0)
        imported.add (countOf (numImported, singularNoun.isNotEmpty() ? singularNoun : "item",
                               pluralNoun.isNotEmpty() ? pluralNoun : "items"));

    if (numSamples > 0)
        imported.add (countOf (numSamples, "sample", "samples"));

    // The skipped ones may be of any kind (folders, other files...): the report's list says what each was.
    return (imported.isEmpty() ? juce::String ("Nothing was imported")
                               : imported.joinIntoString (" and ") + " imported") +
           ", " + juce::String (numSkipped) + " skipped";
}
