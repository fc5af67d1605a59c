/*
 * Serves items out of one package by way of an index that scan builds: it walks the archive, has
 * the subclass make an item from each accepted entry's stream, and records which entry the item
 * name stands for. Loading, exporting and reading an item's text go through createItemStream,
 * which looks the name up in that index, so they find nothing before a scan has run. Images and
 * plain texts bypass the index and are fetched by entry name.
 */
#include "content/PackageContent.h"

#include "content/ItemFiles.h"
#include "core/AtomicFileWriter.h"
#include "core/OutsideXmlReader.h"
#include "core/SafeFileName.h"

// Does not scan: makeItem is still pure virtual while this constructor runs, so a subclass has to
// start the first scan once its own part can answer.
PackageContent::PackageContent (ContentHost& hostToUse, const juce::String& sourceName, const juce::File& packageFile,
                                int contentType, const juce::String& extension, bool keepsUserTagsToUse,
                                bool keepsAttributesToUse, const juce::RSAKey& publicKey)
    : ContentSource (hostToUse, sourceName, contentType, true, keepsUserTagsToUse, keepsAttributesToUse),
      package (packageFile, publicKey), itemExtension (extension)
{
}

PackageContent::~PackageContent() = default;

juce::File PackageContent::findFactoryPackage (const juce::File& folder, const juce::String& contentName)
{
    const juce::String packageExtension (".vq7pkg");
    const auto named = ItemFiles::findChildFile (folder, contentName + packageExtension);

    if (named.existsAsFile())
        return named;

    juce::Array<juce::File> candidates;

    // The fallback when no file carries the content's own name; only this folder is searched, not
    // its sub-folders.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
        if (ItemFiles::hasExtension (entry.getFile(), { packageExtension }) &&
            entry.getFile().getFileName().containsIgnoreCase ("factory"))
            candidates.add (entry.getFile());

    // The folder listing comes in no fixed order; sorting makes the choice the same on every start.
    std::sort (candidates.begin(), candidates.end(),
               [] (const juce::File& a, const juce::File& b) { return a.getFileName() < b.getFileName(); });
    return candidates.isEmpty() ? juce::File() : candidates.getFirst();
}

juce::Image PackageContent::getImage (const juce::String& entryName) const
{
    if (const auto stream = package.createEntryStream (entryName))
        return juce::ImageFileFormat::loadFrom (*stream);

    return {};
}

FilterDesign PackageContent::getFilterDesign() const
{
    return FilterDesign::fromXmlText (getEntryText (".filter"));
}

juce::String PackageContent::getEntryText (const juce::String& entryName) const
{
    juce::String text, error;

    // The reader's error text is dropped, so a missing entry and an unreadable one both come back
    // as empty text.
    if (const auto stream = package.createEntryStream (entryName))
        if (OutsideXmlReader::readTextStream (*stream, entryName, text, error))
            return text;

    return {};
}

juce::String PackageContent::getLocation (const juce::String& itemName) const
{
    return getName() + "/" + itemName;
}

std::unique_ptr<juce::InputStream> PackageContent::createItemStream (const juce::String& itemName) const
{
    // Indexing the map with an unknown name gives an empty string, so without this check the
    // package would be asked for an entry with no name.
    if (! entryNames.containsKey (itemName))
        return {};

    return package.createEntryStream (entryNames[itemName]);
}

//======================================================================================================================
void PackageContent::scan (bool force)
{
    if (force)
        scanned = false;

    if (scanned)
        return;

    // Everything is gathered in locals and moved into the members after the loop, so makeItem
    // still sees the previous lists while a rescan runs.
    ItemList found;
    juce::StringArray tags;
    // Keys ignore letter case: after "Pad", an entry named "pad" counts as a duplicate and is
    // skipped.
    juce::StringPairArray names (true);
    ContentPackage::Iterator iterator (package);
    std::unique_ptr<juce::InputStream> stream;

    while (const auto* entry = iterator.next (&stream))
    {
        // The path is only a means to split the entry name and never touches the disk. Only the
        // last extension is cut, so "Pad.v2" plus the item extension gives the item "Pad.v2".
        const auto entryFile = juce::File::createFileWithoutCheckingPath ("/" + entry->filename);
        const auto itemName = entryFile.getFileNameWithoutExtension();

        // Two entries in different sub-folders may end in the same name; the first one in the archive counts.
        if (stream == nullptr || ! ItemFiles::hasExtension (entryFile, { itemExtension }) ||
            ! ItemFiles::isValidItemName (itemName) || names.containsKey (itemName))
            continue;

        const auto item = makeItem (*stream, itemName);
        names.set (itemName, entry->filename);
        found.add (item);

        for (const auto& tag : item.attributes.tags)
            tags.addIfNotAlreadyThere (tag);
    }

    entryNames = names;
    contentTags.swapWith (tags);
    items.swapWith (found);
    // Set even when no entry was accepted, so an empty result is also kept until a forced scan.
    scanned = true;
}

bool PackageContent::applyItem (ContentItem* item, juce::String& error)
{
    const auto stream = createItemStream (item->name);
    return stream != nullptr && applyStream (*stream, item->name, error);
}

juce::File PackageContent::exportItem (const juce::String& itemName, const juce::File& destination)
{
    const auto stream = createItemStream (itemName);

    if (stream == nullptr || ! ItemFiles::isValidItemName (itemName))
        return {};

    // The export goes into a sub-folder named after the source: item "Pad" of source "Factory"
    // lands in "Factory" under the destination, as "Pad" plus the item extension.
    const auto target =
        SafeFileName::getChild (SafeFileName::getChild (destination, getName()), itemName + itemExtension, true);

    if (target == juce::File())
        return {};

    AtomicFileWriter writer (target);
    juce::int64 numCopied = 0;

    // Both the copy and the commit must succeed before the target is returned; an empty File is
    // the caller's only sign of failure.
    if (! writer.writeFrom (*stream, -1, nullptr, numCopied) || ! writer.commit())
        return {};

    return target;
}

juce::String PackageContent::getItemText (const juce::String& itemName)
{
    juce::String text, error;

    if (const auto stream = createItemStream (itemName))
        if (OutsideXmlReader::readTextStream (*stream, itemName, text, error))
            return text;

    return {};
}
