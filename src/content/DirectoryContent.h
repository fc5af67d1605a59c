#pragma once

#include <optional>

#include "content/ContentSource.h"
#include "core/FileStamp.h"

/**
    A writable content source over one folder of item files with one extension, not looking into sub-folders.
    An item named N is the file N plus the extension; its location is "dir/", the folder's name, "/" and N.
    Lookups of an item's file find it whatever the letter case of its name on disk, and the extension matches
    ignoring case. Only regular files (RegularFile) are items: a pipe or a device is never listed or opened. What
    an item file holds is left to the kind (PresetsDirectoryContent). A rebuild reads the folder again when its
    modification time moved, so files other instances added, renamed or deleted show then. Message thread, except
    where ContentSource says otherwise.
*/
class DirectoryContent : public ContentSource
{
public:
    DirectoryContent (ContentHost& host, const juce::String& sourceName, int contentType, const juce::File& folder,
                      const juce::String& itemExtension);
    ~DirectoryContent() override;

    const juce::File& getFolder() const noexcept { return folder; }
    /** With its dot. */
    const juce::String& getItemExtension() const noexcept { return itemExtension; }

    /** The item's file, found ignoring the letter case of its name; may not exist. */
    juce::File getItemFile (const juce::String& itemName) const;

    /** The id that finds the item again through the plug-in: "dir/", the folder's name, "/" and the item name. */
    juce::String getLocation (const juce::String& itemName) const;

    //==================================================================================================================
    int getSourceType() const override { return 2; }
    bool canRenameItems() const override { return true; }
    bool canDeleteItems() const override { return true; }
    bool canExportItems() const override { return true; }
    bool canWriteItemAttributes() const override { return true; }
    bool canImportFiles() const override { return true; }
    juce::String getFileExtensions() const override;

protected:
    void scan (bool force) override;
    bool applyItem (ContentItem* item, juce::String& error) override;
    bool restoreSnapshot (const juce::String& snapshot) override;
    bool writeItemTags (const juce::String& itemName, const juce::StringArray& tags) override;
    bool writeItemAuthor (const juce::String& itemName, const juce::String& author) override;
    bool writeItemDescription (const juce::String& itemName, const juce::String& description) override;
    bool renameItemData (const juce::String& oldName, const juce::String& newName) override;
    bool deleteItemData (ContentItem* item) override;
    bool createItem (const juce::String& itemName) override;
    bool overwriteItem (const juce::String& itemName) override;
    bool importItem (const juce::File& file, const juce::String& itemName) override;
    juce::File exportItem (const juce::String& itemName, const juce::File& destination) override;
    juce::String getItemText (const juce::String& itemName) override;
    juce::String takeSnapshot() override;
    bool cleanItem (const juce::String& itemName) override;

    //==================================================================================================================
    /** The item for a file of the folder, read from the file's header. */
    virtual ContentItem makeItem (const juce::File& file) = 0;
    /** The plug-in's current content as an item file's text. */
    virtual juce::String getCurrentStateText() = 0;
    /** Writes the plug-in's current content into the file. */
    virtual bool writeCurrentState (const juce::File& file) = 0;
    /** Rewrites a foreign item file as the target in this product's form; the new item, or none on failure. */
    virtual std::optional<ContentItem> importFileAs (const juce::File& source, const juce::File& target) = 0;
    /** Loads the file into the plug-in; error says why it could not. */
    virtual bool loadFile (const juce::File& file, juce::String& error) = 0;
    /** Puts the plug-in back to content taken with getCurrentStateText. */
    virtual bool restoreStateText (const juce::String& text) = 0;
    /** Applies the tag edit that turned before into after to the tags the file holds now (ItemAttributes::
        applyTagEdit), keeping the tags another instance gave it. */
    virtual bool writeTagEditToFile (const juce::File& file, const juce::StringArray& before,
                                     const juce::StringArray& after) = 0;
    virtual bool writeAuthorToFile (const juce::File& file, const juce::String& author) = 0;
    virtual bool writeDescriptionToFile (const juce::File& file, const juce::String& description) = 0;

    /** The file a new item of that name gets, spelled as given; an empty File for a name that is not a valid
        item name.
    */
    juce::File getNewItemFile (const juce::String& itemName) const;

    const juce::File folder;
    const juce::String itemExtension; // with its dot
    juce::StringArray extraExtensions;

private:
    static constexpr juce::int64 recentChangeMs = 2000;

    FileStamp scannedStamp; // the folder as the last scan found it; empty when it is to be read again

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DirectoryContent)
};
