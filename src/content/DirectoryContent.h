#pragma once

#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "content/ContentSource.h"
#include "content/DirectoryListReader.h"
#include "content/DirectoryListing.h"
#include "content/FolderItemFiles.h"
#include "content/HandedOverItemWrites.h"
#include "content/KeptEditsSeries.h"
#include "content/KeptItemEdits.h"
#include "core/BackgroundRelease.h"
#include "core/FileStamp.h"
#include "core/HandedOverWrites.h"
#include "ui/AsyncNotification.h"

/**
    A writable content source over one folder of item files with one extension, not looking into sub-folders.
    An item named N is the file N plus the extension; its location is "dir/", the folder's name, "/" and N.
    The extension of an item's file matches ignoring case; names that differ only in letter case are items of their
    own, and a load, export, save, rename, delete or attribute change acts only on the file spelled so: when that one
    is gone, nothing is read or changed, and the list is read again.
    Only regular files (RegularFile) are items: a pipe or a device is never listed or opened. What an item file holds
    is left to the kind (PresetsDirectoryContent). A rebuild reads the folder again when its modification time moved,
    so files other instances added, renamed or deleted show then: a scheduled one on a thread of its own
    (DirectoryListReader), which looks at each file and reads only those that changed, and the message thread swaps
    the finished list in. The list is kept in the results' order (ContentItem::compare).

    Other instances change the same files, so every write into the folder (a save, import, rename or delete, and a
    change of an item's tags, author or description) happens under the folder's update lock. An attribute change
    is applied to what the file holds at the moment it is written. One that cannot be written when it is made (the
    lock is busy, the folder read-only, the disk full) is told once (onUserDataNotSaved) and kept beside the folder at
    once (KeptChangesFiles), as is one made while changes kept there by other instances are not written yet, so that
    whoever writes next applies all of them in the order they were made; the items show them meanwhile. The kept
    changes are written by a series of short steps (KeptEditsSeries) that this or another instance runs, and renames
    reach them wherever they wait. A change of a file that another instance renamed or deleted meanwhile is dropped
    rather than bringing the file back.
    Message thread, except where ContentSource says otherwise.
*/
class DirectoryContent : public ContentSource, private KeptEditsSeries::Owner
{
public:
    DirectoryContent (ContentHost& host, const juce::String& sourceName, int contentType, const juce::File& folder,
                      const juce::String& itemExtension);
    /** Writes the marks and user tags not yet saved, each checked as a write while open is. */
    ~DirectoryContent() override;

    const juce::File& getFolder() const noexcept { return folder; }
    /** With its dot. */
    const juce::String& getItemExtension() const noexcept { return itemExtension; }

    /** The folder's file of the item's name in any letter case, the one spelled so first; may not exist. Whether a
        name is taken on the disk; what is read, written or exported is findItemFileSpelledSo's. An empty File for a
        name of no file in the folder (one with a separator, or an absolute path). */
    juce::File getItemFile (const juce::String& itemName) const;

    /** The item's file as the folder spells it, the name spelled so (the extension in any letter case); an empty File
        when there is none. What a load, export, change or removal acts on: never another spelling. Any thread. */
    juce::File findItemFileSpelledSo (const juce::String& itemName) const;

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
    /** A regular file of the item's name, spelled so (the extension in any letter case). */
    bool isItemThere (const juce::String& itemName) const override;

    /** The file of the item the name means, as it is now; nothing for a name no item has. */
    SaveTarget takeSaveTarget (const juce::String& itemName) override;
    bool handOverSave (const juce::String& itemName, const SaveTarget& target,
                       const std::optional<ItemAttributes>& editedFrom, const juce::String& content) override;
    bool handOverRename (const juce::String& oldName, const juce::String& newName,
                         std::function<void()> onRenamed) override;

    /** Whether the edits of these items that are not written yet are kept beside the folder, for the next writer even
        after this instance: none waits only in memory. */
    bool areEditsKept (const juce::StringArray& itemNames) const;
    bool isFirstListPending() const override;
    /** Kept so, but while an item renamed in place stands where its old name sorted and while a job's items form a run
        of their own. */
    bool isListInItemOrder() const override;

    /** Any thread. Whether the content (getCurrentStateText's, or what a file of kept work holds) reads whole as an
        item, as an item file is read; error says why not. Only such content is written as an item. */
    virtual bool readsAsItem (const juce::String& content, juce::String& error) = 0;

protected:
    void scan (bool force) override;
    bool scanLater (bool force) override;
    /** The tags and authors of the last read, with those of the items that show edits not written yet; the tags in
        natural order too. Looked up per edited item, never a walk over the list. */
    void updateTagLists() override;
    /** The list is in the results' order: each name is found by a search, nothing is built of thousands of names. */
    UserAttributes::NameTest getNameTestToKeep() override;
    /** Each marked name is found by a search: no look-up in the store for each of a hundred thousand items. */
    void markItems (const UserAttributes& store, bool ContentItem::*mark) override;
    bool applyItem (ContentItem* item, juce::String& error) override;
    bool restoreSnapshot (const juce::String& snapshot) override;
    bool writeItemTags (const juce::String& itemName, const juce::StringArray& tags) override;
    bool writeItemAuthor (const juce::String& itemName, const juce::String& author) override;
    bool writeItemDescription (const juce::String& itemName, const juce::String& description) override;
    bool renameItemData (const juce::String& oldName, const juce::String& newName) override;
    /** The moment is after this instance's edits before it, before those after it. */
    ItemWriteStart takeItemWriteStart (const juce::String& itemName, bool isNew) override;
    bool writeItem (const juce::String& itemName, const juce::String& content,
                    const std::optional<ItemAttributes>& editedFrom, bool isNew, const ItemWriteStart& start) override;
    bool writeImportedItem (const juce::File& file, const juce::String& itemName, juce::String& refusal) override;
    bool removeItemFile (const juce::String& itemName) override;
    bool deleteItemData (ContentItem* item) override;
    void createItem (const juce::String& itemName) override;
    void overwriteItem (const juce::String& itemName, const std::optional<ItemAttributes>& editedFrom) override;
    void importItem (const juce::File& file, const juce::String& itemName) override;
    juce::File exportItem (const juce::String& itemName, const juce::File& destination) override;
    juce::String getItemText (const juce::String& itemName) override;
    juce::String takeSnapshot (const std::optional<ItemAttributes>& attributes) override;
    bool cleanItem (const juce::String& itemName) override;
    juce::File getItemsLockTarget() const override { return folder; }
    void itemsLocked() override;
    bool isNameInUse (const juce::String& itemName) override;
    ContentItem* findItemNamed (const juce::String& itemName, bool exactly) override;

    //==================================================================================================================
    /** How a write into an item's file ended. */
    enum class FileWrite
    {
        written,
        refused, // the file cannot be read, or not as an item: it is left alone
        failed   // it could not be written; errno says why
    };

    /** The item for a file of the folder, read from the file's header. */
    virtual ContentItem makeItem (const juce::File& file) = 0;
    /** The plug-in's current content as an item file's text, carrying the tags, author and description given (its
        own without). */
    virtual juce::String getCurrentStateText (const std::optional<ItemAttributes>& attributes) = 0;
    /** Writes an item file; false, with errno, when it could not. Needs nothing of the plug-in or the source: any
        thread, also once they are gone. */
    using ItemFileWrite = std::function<bool (const juce::File& file)>;

    /** Any thread. The content (getCurrentStateText's) made ready to be written into an item file. Over a file that
        reads as an item, the tags, author and description are the file's as shown makes them (as they are without
        shown), with the edit from editedFrom to the content's attributes applied (none without editedFrom); into a new
        file go the content's own. */
    virtual ItemFileWrite prepareState (const juce::String& content, const std::optional<ItemAttributes>& editedFrom,
                                        const AttributesAsShown& shown) = 0;
    /** What a save's target takes of an item file (SaveTarget::Digest); it needs nothing of the source. */
    virtual SaveTarget::Digest getItemDigest() const = 0;
    /** Any thread. Reads a foreign item file as loadFile reads it and writes it as the new file target in this
        product's form. refused, with the reader's own error, when the source does not read as an item; failed, with
        errno, when the target could not be written. */
    virtual FileWrite importFileAs (const juce::File& source, const juce::File& target, juce::String& error) = 0;
    /** Loads the file into the plug-in; error says why it could not. */
    virtual bool loadFile (const juce::File& file, juce::String& error) = 0;
    /** Puts the plug-in back to content taken with getCurrentStateText. */
    virtual bool restoreStateText (const juce::String& text) = 0;
    /** Reads the file, hands its attributes to change and writes the file back with what change returns, keeping
        everything else in it; error says why when the file was refused. Called with the folder's update lock held. */
    virtual FileWrite rewriteAttributes (const juce::File& file,
                                         const std::function<ItemAttributes (const ItemAttributes&)>& change,
                                         juce::String& error) = 0;

    /** Kinds call this in their destructor, while they can still write: keeps beside the folder the attribute changes
        not written yet, unless user data were restored from a backup meanwhile. */
    void writeKeptEditsAtClose();
    /** Kinds call this first in their destructor: a read of the folder in progress calls makeItem. */
    void stopReading();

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
    std::shared_ptr<const DirectoryListing> listing; // the last read: the list shows it, or one older; none at first

    /** The attributes a series wrote into an item's file, and the number of that write: a read that looked at the file
        before may show older ones. */
    struct EditWrite
    {
        ItemAttributes attributes;
        int number;
    };

    std::unordered_map<juce::String, EditWrite> editWrites; // by item name, until a read that began after them shows
    int numEditWrites = 0;
    int numReads = 0, shownRead = 0; // the reads begun; the one the list shows
    bool isRenamedInPlace = false;   // an item took a new name since the list shown was read
    bool isListAsRead = false;       // the list holds the items of listing's read, each where the read put it
    bool isKeptWorkTaken = false;    // the first list looked for work an earlier run kept (KeptItemWork)

    /** The read that runs off the message thread: its number, and the writes made when it began. */
    struct LaterRead
    {
        int number = 0, itemWrites = 0, editWrites = 0;
        bool isAskedAgain = false, isForced = false; // a rebuild asked for meanwhile
    };

    LaterRead laterRead;

    /** Edits this instance kept beside the folder, that no series of its own has read yet. */
    struct KeptHere
    {
        juce::Array<juce::File> files;
        KeptItemEdits edits;
    };

    const HandedOverItemWrites::SourceWhileAlive sourceWhileAlive =
        std::make_shared<std::atomic<DirectoryContent*>> (this);      // until this source starts to go
    juce::SharedResourcePointer<HandedOverWrites> handedOverWrites;   // makes what closing browsers hand over
    juce::SharedResourcePointer<BackgroundRelease> backgroundRelease; // lets go of the lists shown before
    KeptEditsSeries series { folder, *this };                         // writes what is kept beside the folder
    KeptItemEdits unkept;               // own edits to keep beside the folder, or that could not be
    std::vector<KeptHere> keptHere;     // for what the items show until the files are read or gone
    AsyncNotification keepNotification; // keeps unkept at the end of the message-loop pass
    juce::int64 lastEditMs = 0;         // when this instance's last edit or file change was made

    /** Keeps the change of the item's attributes and writes it, under the folder's lock, or keeps it beside the
        folder. False, with the refusal told, when the item's file is gone or cannot be read as an item; true when
        written or kept. */
    bool editItem (const juce::String& itemName, const std::function<void (ItemAttributes&)>& change);
    /** With the folder's lock held: writes this instance's unkept edits after the kept ones of their items, when the
        series holds all that is kept; else they are kept beside the folder at the end of the pass. What is not written
        is told. */
    KeptEditsSeries::Report writeUnkept();
    /** Keeps the unkept edits beside the folder; they stay unkept when that fails. */
    void keepUnkept();
    /** The time of a rename, delete or replacement of an item file: after this instance's edits before it, before
        those after it. */
    juce::int64 takeFileChangeTime();
    /** With the folder's lock held: the item's file was deleted, or another took its name, now. The edits of it not
        written yet are over, wherever they wait. */
    void endEditsOf (const juce::String& itemName);
    /** With the folder's lock held: item files were renamed, deleted or replaced (changes: renames and ends): the
        edits not written yet that were made before follow, wherever they wait. */
    void followFileChanges (const KeptItemEdits& changes);
    /** The same for the edits held here and in the series, the changes kept beside the folder already where needed
        (KeptEditsSeries::keepChanges). */
    void followInMemory (const KeptItemEdits& changes);
    /** Forgets the edits this instance kept in files none of which is among keptFiles (the kept files there now):
        another writer wrote or ended them. True when any went: the list is read again at the next scan. */
    bool forgetEndedKeptEdits (const juce::Array<juce::File>& keptFiles);
    /** The attributes the item shows: what its file holds with the edits not written yet applied. */
    /** The edits not written yet, in the order they apply: the series', those kept here, this instance's own. */
    void visitEditsNotWritten (const std::function<void (const KeptItemEdits&)>& visit) const;
    ItemAttributes withEditsApplied (const juce::String& itemName, ItemAttributes attributes) const;

    /** Before every scan: the series starts when something is kept, and what this instance kept is forgotten once its
        files are gone. */
    void prepareScan();
    bool isShownAsItIs() const;
    DirectoryListing::Request makeRequest();
    void startLaterRead();
    /** Message thread: the reader's list, swapped in unless the list shown is newer. */
    void laterReadDone (DirectoryListing::Read read);
    /** Swaps the list read in, the edits not written yet applied; editWritesBefore: the series' writes when the read
        began, which it saw. */
    void show (DirectoryListing::Read read, int readNumber, int editWritesBefore);
    /** The names of the items that show other attributes than their files held when they were read: those with edits
        not written yet, and those a series wrote since. */
    std::unordered_set<juce::String> getNamesShownOtherwise() const;
    /** What the item shows, from what its file held when it was read. */
    ItemAttributes getShownAttributes (const juce::String& itemName, const ItemAttributes& inFile) const;
    void tell (const KeptEditsSeries::Report& report);

    // KeptEditsSeries::Owner
    KeptEditsSeries::ItemWrite writeEdits (const juce::String& itemName, const KeptItemEdits& edits) override;
    void editsWritten (const KeptEditsSeries::Report& report) override;
    void seriesEnded() override;
    void editsRead() override;
    void takeOwnKeptFiles (const juce::Array<juce::File>& files, KeptItemEdits& edits) override;
    bool mayWrite() override;
    void keptFilesListed (const juce::Array<juce::File>& files) override;

    bool isInFolder (const juce::String& itemName) const;
    /** The file steps of saves and renames, the edits not written yet following them here and in the series. Any
        thread: a job's thread holds the message thread off for what the edits need. */
    FolderItemFiles getItemFiles();
    HandedOverItemWrites::Origin getHandedOverOrigin() const;
    /** The first item of the list of that name, spelled so or ignoring case, found by a search of the ordered list;
        nullptr when there is none. */
    ContentItem* findListed (const juce::String& itemName, bool exactly);
    /** While the list is as read (isListAsRead): the first item of that name spelled so, found through the read's index
        (DirectoryListing::findIndex); nullptr when there is none; nothing when the list no longer holds it where the
        read put it. */
    std::optional<ContentItem*> findAsRead (const juce::String& itemName);
    /** The list takes the new item of the name, in its place; it is no longer as read. */
    void addItem (const juce::String& itemName);
    /** The reason a rename failed; where the file was left under another name, that name too. */
    WriteProblem describeFailedRename (int errorNumber, const juce::File& oldFile, const juce::File& newFile,
                                       const juce::File& strayName);

    // Last: stopped before anything its reads hand over is gone.
    DirectoryListReader listReader { [this] (DirectoryListing::Read read) { laterReadDone (std::move (read)); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DirectoryContent)
};
