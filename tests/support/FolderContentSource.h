/*
 * Serves content items from text files in one folder, so that each operation leaves a result on
 * disk to look at. Tags and content are read from the file at each use, while authors and
 * descriptions live only in memory. A scan rebuilds the inherited item list from the folder;
 * creating or importing adds a single entry, read from a file that must be written by then. Tag,
 * content, rename and import writes check the file's existence first and return false without
 * touching it when that check fails.
 */
#pragma once

#include "content/ContentSource.h"
#include "content/ItemFiles.h"
#include "core/FileRename.h"
#include "core/LetterCase.h"

/** A content source over a folder of ".txt" item files, standing in for the preset folder and the package.
    An item file's first line holds its tags ("Bass|Warm"), the rest is its content; with keepsAuthorAndDescription,
    authors and descriptions are kept beside the files, in memory. The plug-in's current content is the string
    currentContent; loading an item replaces it and records it in lastLoaded.
*/
class FolderContentSource : public ContentSource
{
public:
    struct Options
    {
        bool readOnly = false;
        bool writesAttributes = true;
        juce::StringArray contentTags;
        int sourceType = 2;
        bool keepsUserTags = true;
        bool keepsAttributes = true;
        bool keepsAuthorAndDescription = false;
        int kind = 0; // the content type served
    };

    // The base is built before the members, so it gets its values from optionsToUse; options is
    // not set yet at that point.
    FolderContentSource (ContentHost& hostToUse, const juce::String& sourceName, const juce::File& folderToUse,
                         const Options& optionsToUse)
        : ContentSource (hostToUse, sourceName, optionsToUse.kind, optionsToUse.readOnly, optionsToUse.keepsUserTags,
                         optionsToUse.keepsAttributes),
          folder (folderToUse), options (optionsToUse)
    {
    }

    // Saved here and not left to the base's destructor, where virtual calls would no longer reach
    // this class's overrides and its fields would be gone.
    ~FolderContentSource() override { saveUserDataAtClose(); }

    /** Writes an item file directly, as if it had been there before. */
    static void writeItemFile (const juce::File& file, const juce::String& tags, const juce::String& content)
    {
        // The null line ending leaves line breaks as they are: tags "Bass|Warm" and content "abc"
        // give "Bass|Warm\nabc".
        file.replaceWithText (tags + "\n" + content, false, false, nullptr);
    }

    juce::File fileFor (const juce::String& itemName) const
    {
        return ItemFiles::findChildFile (folder, itemName + extension);
    }

    juce::String contentOf (const juce::String& itemName) const
    {
        // Only the first line break separates: "Bass\na\nb" gives "a\nb". A missing file, or one
        // without a line break, gives an empty string.
        return fileFor (itemName).loadFileAsString().fromFirstOccurrenceOf ("\n", false, false);
    }

    int getSourceType() const override { return options.sourceType; }
    bool canWriteItemAttributes() const override
    {
        return options.writesAttributes && ContentSource::canWriteItemAttributes();
    }
    bool canImportFiles() const override { return ! isReadOnly(); }
    juce::String getFileExtensions() const override { return extension; }
    juce::StringArray getContentTags() const override { return options.contentTags; }
    bool isItemThere (const juce::String& itemName) const override
    {
        const auto file = fileFor (itemName);
        // The found file must also be spelled exactly like itemName, so "pad.txt" does not count
        // as the item "Pad".
        return file.getFileNameWithoutExtension() == itemName && file.existsAsFile();
    }

    const juce::File folder;
    const Options options;
    const juce::String extension { ".txt" };
    juce::String currentContent { "current" };
    juce::String lastLoaded;
    int numScans = 0;

protected:
    void scan (bool) override
    {
        ++numScans;
        ItemList found;

        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
            if (ItemFiles::hasExtension (entry.getFile(), { extension }))
                found.add (makeItem (entry.getFile()));

        // The list is built aside and swapped in whole, in the order the folder iterator gave.
        // Subfolders are not searched.
        items.swapWith (found);
    }

    bool applyItem (ContentItem* item, juce::String&) override
    {
        // A missing file still counts as loaded, with empty content.
        lastLoaded = currentContent = contentOf (item->name);
        return true;
    }

    bool restoreSnapshot (const juce::String& snapshot) override
    {
        // Leaves lastLoaded alone, so a restored snapshot can be told from a loaded item.
        currentContent = snapshot;
        return true;
    }

    bool writeItemTags (const juce::String& itemName, const juce::StringArray& tags) override
    {
        const auto file = fileFor (itemName);

        if (! file.existsAsFile())
            return false;

        // The old content is read as an argument, before the file is overwritten.
        writeItemFile (file, tags.joinIntoString ("|"), contentOf (itemName));
        return true;
    }

    bool writeItemAuthor (const juce::String& itemName, const juce::String& author) override
    {
        return writeSideText (authors, itemName, author);
    }

    bool writeItemDescription (const juce::String& itemName, const juce::String& description) override
    {
        return writeSideText (descriptions, itemName, description);
    }

    bool renameItemData (const juce::String& oldName, const juce::String& newName) override
    {
        const auto oldFile = fileFor (oldName);

        if (oldName == newName || ! oldFile.existsAsFile())
            return false;

        // A change of case alone, "pad" to "Pad", skips this check, as the lookup may find the
        // item's own old file.
        if (! LetterCase::isSameIgnoringCase (oldName, newName) && fileFor (newName).exists())
            return false;

        return FileRename::withoutReplacing (oldFile, folder.getChildFile (newName + extension));
    }

    bool writeItem (const juce::String& itemName, const juce::String& content, const std::optional<ItemAttributes>&,
                    bool isNew, const ItemWriteStart&) override
    {
        const auto file = fileFor (itemName);

        // Refuses both a new item whose file exists and an update of one whose file is gone.
        if (isNew == file.exists())
            return false;

        // An update keeps the tag line: "Bass\nold" becomes "Bass\nnew". A new item starts with an
        // empty one, "\nnew".
        writeItemFile (
            file, isNew ? juce::String() : file.loadFileAsString().upToFirstOccurrenceOf ("\n", false, false), content);
        return true;
    }

    bool writeImportedItem (const juce::File& source, const juce::String& itemName, juce::String&) override
    {
        const auto target = fileFor (itemName);
        // An existing target is refused, because copyFileTo would replace it.
        return source.existsAsFile() && ! target.exists() && source.copyFileTo (target);
    }

    // JUCE's deleteFile also returns true when there was no file.
    bool removeItemFile (const juce::String& itemName) override { return fileFor (itemName).deleteFile(); }

    bool deleteItemData (ContentItem*) override { return true; }

    void createItem (const juce::String& itemName) override { items.add (makeItem (fileFor (itemName))); }

    void importItem (const juce::File&, const juce::String& itemName) override
    {
        items.add (makeItem (fileFor (itemName)));
    }

    juce::String getItemText (const juce::String& itemName) override { return contentOf (itemName); }
    juce::String takeSnapshot (const std::optional<ItemAttributes>&) override { return currentContent; }

private:
    // Keyed by item name, ignoring case as StringPairArray does by default; a name without an
    // entry reads as empty.
    juce::StringPairArray authors, descriptions;

    bool writeSideText (juce::StringPairArray& texts, const juce::String& itemName, const juce::String& text)
    {
        if (! options.keepsAuthorAndDescription || ! fileFor (itemName).existsAsFile())
            return false;

        texts.set (itemName, text);
        return true;
    }

    ContentItem makeItem (const juce::File& file)
    {
        const auto itemName = file.getFileNameWithoutExtension();
        // Without a line break the whole text is the tag line.
        const auto tagLine = file.loadFileAsString().upToFirstOccurrenceOf ("\n", false, false);
        return { this, itemName,
                 ItemAttributes (ItemAttributes::parseTags (tagLine), authors[itemName], descriptions[itemName],
                                 file.getFullPathName()) };
    }
};
