#pragma once

#include "content/ContentSource.h"
#include "content/SamplesContent.h"

struct SampleDesc;

/** A folder the user chose, browsed as a content source: the current sub-folder with its sub-folders and the
    regular files (RegularFile) whose extension is one of the patterns, a search over the whole tree, and tags,
    authors, descriptions, favourites and pins per file, keyed by the file's path relative to the root ("/"
    separators). Applying a file hands it to the owner's sample loader. A missing root gives an unavailable
    source that can be remapped to another folder.

    Tags, authors and descriptions live in ".tagging", ".author" and ".desc" inside the root when such a file
    is there, else in the settings folder under the source's name; favourites always live in the settings
    folder. Message thread; see ContentSource for the calls a worker thread may make.
*/
class UserPathContent : public ContentSource, public SamplesContent
{
public:
    using UserAuthor = UserDataStore<juce::String>;
    using UserDesc = UserDataStore<juce::String>;

    /** What the source needs of the plug-in that registered it. */
    class Owner
    {
    public:
        virtual ~Owner() = default;

        /** Records a new folder for the source; false when the folder is refused. */
        virtual bool relocateUserPath (const juce::String& sourceId, const juce::File& newFolder) = 0;

        /** Loads a sample file into a sample slot (-1: the current one). */
        virtual void loadSampleWithAutoLoad (int sampleSlot, const ItemAttributes& attributes,
                                             const SampleDesc& desc) = 0;
    };

    /** name: the source id (a UUID text), also the stem of its side files. patterns: extensions with their
        dot, such as ".wav".
    */
    UserPathContent (ContentHost& host, Owner& owner, const juce::String& name, const juce::File& root, int kind,
                     const juce::StringArray& patterns);

    /** Saves the unsaved changes to tags, favourites, authors and descriptions, each checked as a write while open
        is. */
    ~UserPathContent() override;

    //==============================================================================
    /** Called after the author store saved asynchronously. */
    std::function<void (ContentSource*)> onAuthorsSaved;
    /** Called after the description store saved asynchronously. */
    std::function<void (ContentSource*)> onDescriptionsSaved;

    //==============================================================================
    /** Tree of the base with "curDir": the current folder relative to the root ("." for the root). */
    juce::ValueTree getState() const override;
    /** "curDir" outside the root (or a missing one) shows the root. */
    void setState (const juce::ValueTree& state) override;
    int getSourceType() const override { return 3; }
    bool isAvailable() const override;
    juce::String getUnavailableMessage() const override;
    bool canRenameItems() const override { return false; }
    bool canDeleteItems() const override { return false; }
    bool canExportItems() const override { return true; }
    bool canWriteItemAttributes() const override { return false; }
    bool canReload() const override { return isAvailable(); }
    bool canRemove() const override { return true; }
    juce::String getDisplayName() const override { return displayName; }
    void activeChanged (bool isNowActive) override;
    juce::StringArray getContentTags() const override { return {}; }
    juce::Array<ContentItem*> getItems() override;
    /** Without text or marks: the list. Otherwise the files under the current folder whose own name contains
        the text and that carry the marks, at most maxSearchResults; the tag design is not applied.
    */
    juce::Array<ContentItem*> findItems (const FilterDesign& design, const juce::String& text, bool favouritesOnly,
                                         bool pinnedOnly) override;
    /** The file or folder of the key is there, inside the root. */
    bool isItemThere (const juce::String& key) const override;
    bool ownsItem (const ContentItem* item) const override;
    juce::StringArray getItemNames() const override { return allKeys; }
    /** All keys right after a search of the whole folder, else none, so user data are pruned only then. */
    juce::StringArray getNamesToKeep() const override;
    juce::String getRemoveQuestion() const override;

    ItemAttributes getSampleAttributes (const juce::String& key) override;

    //==============================================================================
    /** Shows that folder (a sub-folder of the root) at the next rebuild. */
    void setCurrentDirectory (const juce::File& folder);
    /** Shows the root's child at the relative path; a path that leads outside the root shows the root. */
    void openSubfolder (const juce::String& relativePath);

    const juce::File& getRootFolder() const noexcept { return root; }
    const juce::File& getCurrentFolder() const noexcept { return currentFolder; }
    const juce::StringArray& getPatterns() const noexcept { return patterns; }

    /** The key of a file under the root, or "" for one outside it. */
    juce::String getKey (const juce::File& file) const;

    //==============================================================================
    /** Per-file user data for archive export and import; a file outside the root is refused. Called from a
        worker thread only while it holds the message-manager lock.
    */
    juce::StringArray getUserTags (const juce::File& file);
    juce::String getUserAuthor (const juce::File& file);
    bool setUserTags (const juce::File& file, const juce::StringArray& tags);
    bool setUserAuthor (const juce::File& file, const juce::String& author);
    /** Performs the pending saves of tags and authors now, on the calling thread. */
    void flushUserData();

    static juce::ValueTree tagsToTree (const juce::StringPairArray& tagsByKey);
    static juce::ValueTree authorsToTree (const juce::StringPairArray& authorsByKey);
    /** Reads "UserTagging" (or "UserAuthor") text into key -> text pairs; other texts add nothing. */
    static void tagsFromXml (const juce::String& xml, juce::StringPairArray& tagsByKey);
    static void authorsFromXml (const juce::String& xml, juce::StringPairArray& authorsByKey);

    /** Deletes the side files this source wrote in the settings folder (never files inside the user's folder)
        and detaches all stores from their files, so nothing is written for the source again.
    */
    void deleteUserDataFiles();

    /** Take over another user folder's data for the files both folders contain (see UserDataStore::takeOver). */
    void takeUserTagsFrom (const UserPathContent& other);
    void takePinnedFrom (const UserPathContent& other);
    void takeFavouritesFrom (const UserPathContent& other);
    void takeAuthorsFrom (const UserPathContent& other);
    void takeDescriptionsFrom (const UserPathContent& other);

    /** Points the source at another folder once the owner accepted it; false, changing nothing, for a missing
        folder, the same folder or a refusal. The "Remap" menu item calls it with the folder the user chose.
    */
    bool remapTo (const juce::File& newRoot);

    static constexpr int maxSearchResults = 1000;

protected:
    void scan (bool force) override;
    ContentItem* findItemNamed (const juce::String& itemName, bool exactly) override;
    bool applyItem (ContentItem* item, juce::String& error) override;
    UnsavedChanges findUnsavedChanges (UserDataKind what) override;
    bool writeItemAuthor (const juce::String& itemName, const juce::String& author) override;
    bool writeItemDescription (const juce::String& itemName, const juce::String& description) override;

private:
    Owner& owner;
    juce::File root, currentFolder;
    juce::String displayName;
    bool keysCollected = false, dirty = false, keysCollectedThisScan = false;
    const juce::StringArray patterns;
    juce::StringArray allKeys;
    UserAuthor authorStore;
    UserDesc descStore;
    juce::File fileBase;
    juce::Array<ContentItem> searchResults;

    void assignSideFiles();
    juce::File sideFile (const juce::String& extension) const;
    bool isInsideRoot (const juce::File& file) const;
    ContentItem makeFileItem (const juce::String& key, const juce::File& file) const;
    void collectKeys();
    void listCurrentFolder();
    void listKeysWithUserData();
    void chooseNewFolder();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UserPathContent)
};
