#include "content/DirectoryContent.h"

#include "content/ItemAttributes.h"
#include "content/ItemFiles.h"
#include "core/AtomicFileWriter.h"
#include "core/OutsideXmlReader.h"
#include "core/RegularFile.h"
#include "core/SafeFileName.h"

namespace
{
constexpr juce::int64 nanosecondsPerMillisecond = 1000000;
} // namespace

DirectoryContent::DirectoryContent (ContentHost& hostToUse, const juce::String& sourceName, int contentType,
                                    const juce::File& folderToUse, const juce::String& extension)
    : ContentSource (hostToUse, sourceName, contentType, false, true, true), folder (folderToUse),
      itemExtension (extension)
{
}

DirectoryContent::~DirectoryContent() = default;

juce::String DirectoryContent::getLocation (const juce::String& itemName) const
{
    return "dir/" + folder.getFileName() + "/" + itemName;
}

juce::String DirectoryContent::getFileExtensions() const
{
    juce::StringArray extensions (itemExtension);
    extensions.addArray (extraExtensions);
    return extensions.joinIntoString (";");
}

juce::File DirectoryContent::getItemFile (const juce::String& itemName) const
{
    return ItemFiles::findChildFile (folder, itemName + itemExtension);
}

juce::File DirectoryContent::getNewItemFile (const juce::String& itemName) const
{
    if (! ItemFiles::isValidItemName (itemName))
        return {};

    return SafeFileName::getChild (folder, itemName + itemExtension, true);
}

//======================================================================================================================
void DirectoryContent::scan (bool force)
{
    // Other instances add, rename and delete files too: a folder that changed since the last scan is read again.
    const auto stamp = FileStamp::of (folder);

    if (! force && stamp == scannedStamp)
        return;

    ItemList found;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
        if (ItemFiles::hasExtension (entry.getFile(), { itemExtension }) && RegularFile::exists (entry.getFile()))
            found.add (makeItem (entry.getFile()));

    // The results pane points into the list until its next search: while the folder holds the same files in the same
    // order, the items stay where they are and only take what their files hold now.
    auto isSameFileList = found.size() == items.size();

    for (int i = 0; isSameFileList && i < found.size(); ++i)
        isSameFileList = found.getReference (i).name == items.getReference (i).name;

    if (isSameFileList)
        for (int i = 0; i < found.size(); ++i)
            items.getReference (i) = found.getReference (i);
    else
        items.swapWith (found);

    // File times advance in clock ticks of a few milliseconds, so a change in the tick of this scan would leave the
    // time as it is: while the time is that recent, the next scan reads the folder again.
    const auto ageMs = juce::Time::currentTimeMillis() - stamp.modifiedNs / nanosecondsPerMillisecond;
    scannedStamp = ageMs > recentChangeMs ? stamp : FileStamp();
}

bool DirectoryContent::applyItem (ContentItem* item, juce::String& error)
{
    const auto file = getItemFile (item->name);
    return file.existsAsFile() && loadFile (file, error);
}

bool DirectoryContent::restoreSnapshot (const juce::String& snapshot)
{
    return restoreStateText (snapshot);
}

bool DirectoryContent::writeItemTags (const juce::String& itemName, const juce::StringArray& tags)
{
    const auto file = getItemFile (itemName);

    if (! file.existsAsFile())
        return false;

    // Only what this instance changed goes to the file: its tags as this instance last read them are the start.
    // An edit that adds and removes nothing (a new order at most) writes nothing.
    auto* item = findItem (itemName);
    const auto known = item != nullptr ? item->attributes.tags : juce::StringArray();
    return ItemAttributes::applyTagEdit (known, known, tags) == known || writeTagEditToFile (file, known, tags);
}

bool DirectoryContent::writeItemAuthor (const juce::String& itemName, const juce::String& author)
{
    const auto file = getItemFile (itemName);
    return file.existsAsFile() && writeAuthorToFile (file, author);
}

bool DirectoryContent::writeItemDescription (const juce::String& itemName, const juce::String& description)
{
    const auto file = getItemFile (itemName);
    return file.existsAsFile() && writeDescriptionToFile (file, description);
}

bool DirectoryContent::renameItemData (const juce::String& oldName, const juce::String& newName)
{
    const auto newFile = getNewItemFile (newName);
    const auto oldFile = getItemFile (oldName);

    if (oldName == newName || newFile == juce::File() || ! oldFile.existsAsFile())
        return false;

    // A change of letter case only moves the file onto its own new spelling.
    if (! oldName.equalsIgnoreCase (newName) && getItemFile (newName).exists())
        return false;

    return oldFile.moveFileTo (newFile);
}

bool DirectoryContent::deleteItemData (ContentItem* item)
{
    return getItemFile (item->name).deleteFile();
}

bool DirectoryContent::createItem (const juce::String& itemName)
{
    const auto file = getNewItemFile (itemName);

    if (file == juce::File() || getItemFile (itemName).exists())
        return false;

    if (! folder.createDirectory() || ! writeCurrentState (file))
        return false;

    items.add (makeItem (file));
    return true;
}

bool DirectoryContent::overwriteItem (const juce::String& itemName)
{
    const auto file = getItemFile (itemName);

    if (! file.existsAsFile() || ! writeCurrentState (file))
        return false;

    if (auto* item = findItem (itemName))
    {
        const auto fresh = makeItem (file);
        item->name = fresh.name;
        item->attributes = fresh.attributes;
    }

    return true;
}

bool DirectoryContent::importItem (const juce::File& source, const juce::String& itemName)
{
    const auto target = getNewItemFile (itemName);

    if (! RegularFile::exists (source) || target == juce::File() || getItemFile (itemName).exists() ||
        findItem (itemName) != nullptr || ! folder.createDirectory())
        return false;

    const auto item = importFileAs (source, target);

    if (! item.has_value())
        return false;

    items.add (*item);
    return true;
}

juce::File DirectoryContent::exportItem (const juce::String& itemName, const juce::File& destination)
{
    const auto file = getItemFile (itemName);
    const auto target =
        ItemFiles::isValidItemName (itemName)
            ? SafeFileName::getChild (SafeFileName::getChild (destination, getName()), itemName + itemExtension, true)
            : juce::File();

    if (target == juce::File() || ! file.existsAsFile() || ! AtomicFileWriter::copyFile (file, target))
        return {};

    return target;
}

juce::String DirectoryContent::getItemText (const juce::String& itemName)
{
    juce::String text, error;
    return OutsideXmlReader::readTextFile (getItemFile (itemName), text, error) ? text : juce::String();
}

juce::String DirectoryContent::takeSnapshot()
{
    return getCurrentStateText();
}

bool DirectoryContent::cleanItem (const juce::String& itemName)
{
    const auto file = getItemFile (itemName);

    if (! file.existsAsFile())
        return false;

    juce::String text, error;

    if (! OutsideXmlReader::readTextFile (file, text, error))
        return false;

    // The modified marker "*" may have been saved into a value text or the name; it never belongs there.
    text = text.replace ("value=\"*", "value=\"").replace ("name=\"*", "name=\"");
    return AtomicFileWriter::replaceWithText (file, text);
}
