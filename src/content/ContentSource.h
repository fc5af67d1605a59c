#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <utility>

#include <juce_gui_basics/juce_gui_basics.h>

#include "browser/FilterDesign.h"
#include "content/ContentItem.h"
#include "content/SaveTarget.h"
#include "content/UserDataStore.h"
#include "content/WriteReports.h"
#include "core/FileUpdateLock.h"
#include "core/FileWrittenNotice.h"
#include "core/FolderListingCache.h"
#include "ui/AsyncNotification.h"

class ContentHost;

/** Base of every browsable collection of content items: a folder of preset files, the entries of a content
    package, a folder the user added. Owns the item list and rebuilds it from the kind's scan, merging in the
    user data kept beside the content (user tags, favourites, pins); answers searches; carries out item
    operations through virtual operations that the kinds implement.

    Every change that alters what the list should show schedules one rebuild on the message thread; changes
    that come before it runs share it, and a ScopedNotificationHold keeps them back until it ends. So does a write
    of its user-data files or its items' folder by another part of the process (another editor's source): the
    source tells its own writes (FileWrittenNotice), and hears of the others'.

    Message thread, except saveItem, importFile, deleteItem and rewriteAllItems, which progress jobs call from
    their worker threads: these take the items' lock first and then hold the message thread off
    (juce::MessageManagerLock bound to the calling thread) only to look at the list and to change it, never while they
    write or delete a file (writeItem, writeImportedItem and removeItemFile run with it free), and give up when that
    thread is asked to stop. A job that writes many items takes the items' lock once for all of them
    (ScopedItemsLock).
*/
class ContentSource : private FileWrittenNotice::Listener
{
public:
    /** User tags per item name. */
    using UserTagging = UserDataStore<juce::StringArray>;
    /** The names of marked items: favourites or pins. */
    using UserAttributes = UserDataStore<bool>;
    /** What the list shows of an item, made from what its file holds. */
    using AttributesAsShown = std::function<ItemAttributes (const ItemAttributes&)>;

    /** name: the display name, the key of the source's state and the stem of its user-data file names.
        kind: the content type served (0 = presets); it picks the settings folder.
        readOnly: items cannot be written, renamed, deleted or imported.
        keepsUserTags: user tags are kept per item. keepsAttributes: favourites and pins are kept per item.
    */
    ContentSource (ContentHost& host, const juce::String& name, int kind, bool readOnly, bool keepsUserTags,
                   bool keepsAttributes);

    /** Writes the changes this instance made to the favourites and user tags and not yet saved, unless the kind did
        so already (saveUserDataAtClose) or user data were restored from a backup meanwhile; then nothing pending is
        written over the restored files. After such a restore the source also refuses every item write (save, import,
        rename, delete, attributes).
    */
    ~ContentSource() override;

    //==============================================================================
    /** Called at the end of every rebuild. */
    std::function<void()> onItemsChanged;
    /** Called at once, on the thread that changed the list (the message thread, or a job's thread while it holds the
        message thread off), when a rebuild, save, import or delete added items to the list, took some from it or
        read it anew: every pointer into the list taken before is invalid from then on. Whoever holds one lets go of
        it or takes a fresh one here, before any other message can run. At the end of a rebuild it comes before
        onItemsChanged.
    */
    std::function<void()> onItemsReplaced;
    /** Called when a user folder was remapped to another folder. */
    std::function<void()> onLocationChanged;
    /** Called after a successful rename. */
    std::function<void (const juce::String& oldName, const juce::String& newName)> onItemRenamed;
    /** Lets the source add entries to its context menu in the sources pane. */
    std::function<void (juce::PopupMenu&)> onSourceMenu;
    /** Called after the tagging store saved asynchronously. */
    std::function<void (ContentSource*)> onUserTagsSaved;
    /** Called after the pin store's asynchronous update, once the items' pinned marks were refreshed. */
    std::function<void (ContentSource*)> onPinsChanged;
    /** Called after the favourites store saved asynchronously. */
    std::function<void (ContentSource*)> onFavouritesSaved;
    /** Message thread, once per kind of data for the changes of one message-loop pass: changes of the user's data
        could not be written now (the lock is busy or cannot be opened, the folder is read-only, the disk is full...).
        They stay as set, are told once, and are written with a later write or when the source is destroyed.
        itemNames: the items of itemChanges.
    */
    std::function<void (ContentSource*, UserDataKind, const juce::StringArray& itemNames, const WriteProblem&)>
        onUserDataNotSaved;
    /** Message thread, once for the refusals of one message-loop pass: changes of these items' marks, tags, authors or
        descriptions were not written, because the items were renamed or deleted meanwhile (no reason; a rescan then
        shows the folder as it is) or their files cannot be read (the reason, one sentence).
    */
    std::function<void (ContentSource*, const juce::StringArray& itemNames, const juce::String& reason)>
        onItemChangesRefused;
    /** Message thread, once for the refusals of one message-loop pass: as onItemChangesRefused, for changes made the
        last time the plug-in ran or in another instance that closed, which were kept for a later write.
    */
    std::function<void (ContentSource*, const juce::StringArray& itemNames, const juce::String& reason)>
        onKeptChangesRefused;

    //==============================================================================
    /** Tree "ContentSource" with the source name and the pins. */
    virtual juce::ValueTree getState() const;
    /** Restores the pins from a tree of getState() with the same source name; other trees change nothing. */
    virtual void setState (const juce::ValueTree& state);
    /** 1 package, 2 preset folder, 3 user folder; orders items of equal names. */
    virtual int getSourceType() const = 0;
    virtual bool isAvailable() const;
    virtual juce::String getUnavailableMessage() const;
    virtual bool canRenameItems() const;
    virtual bool canDeleteItems() const;
    virtual bool canExportItems() const;
    /** True when tags, author and description are written into the items themselves. */
    virtual bool canWriteItemAttributes() const;
    virtual bool canReload() const;
    virtual bool canRemove() const;
    virtual bool canImportFiles() const;
    /** The extensions of importable files, joined with ";". */
    virtual juce::String getFileExtensions() const;
    /** Shown for items without a description. */
    virtual juce::String getDefaultDescription() const;
    virtual juce::String getDisplayName() const;
    /** Called by setActive when the value changes. */
    virtual void activeChanged (bool isNowActive);
    /** Tags that the content itself carries; never stored as user tags. */
    virtual juce::StringArray getContentTags() const;
    /** Pointers into the item list, valid until the list changes next (see onItemsChanged). */
    virtual juce::Array<ContentItem*> getItems();
    /** The items that pass the tag groups, contain the text in their name (ignoring case) and carry the marks
        asked for; nothing while the source is inactive.
    */
    virtual juce::Array<ContentItem*> findItems (const FilterDesign& design, const juce::String& text,
                                                 bool favouritesOnly, bool pinnedOnly);
    /** The item of that name: the one spelled so, else the first whose name equals it ignoring case; nullptr when
        there is none. Names that differ only in letter case are items of their own. */
    ContentItem* findItem (const juce::String& name);
    /** The item whose name is spelled so; nullptr when there is none. What an action the user chose on an item acts
        on: never an item of the name in other letters. */
    ContentItem* findItemSpelledSo (const juce::String& name);
    /** Any thread. Whether the item's content is there under exactly that name now, whatever the list shows: for items
        that are files, a file spelled so. Marks and tags are written only for items that are there. */
    virtual bool isItemThere (const juce::String& itemName) const;
    virtual bool ownsItem (const ContentItem* item) const;
    virtual juce::StringArray getItemNames() const;
    /** User data of other names are dropped at the next load; an empty list drops nothing. */
    virtual juce::StringArray getNamesToKeep() const;
    /** Asked before the source is removed; empty when no question is needed. */
    virtual juce::String getRemoveQuestion() const;

    //==============================================================================
    /** Rescans at once, merges the user data into the items and calls onItemsChanged. Message thread, or a host's
        thread that builds the editor while it holds the message thread off. */
    void rebuildItems (bool force);
    /** Schedules a rebuild; force is kept until it runs. A kind whose folder may hold thousands of items reads it off
        the message thread then (scanLater), and the rebuild ends when the list it read is handed over. */
    void requestRescan (bool force);
    /** A rebuild now, or, for a kind that reads its folder off the message thread, once that read ends: what a
        scheduled rebuild does, without waiting for the next turn of the loop. Message thread, or a host's thread that
        builds the editor while it holds the message thread off. */
    void rebuildSoon (bool force);
    /** Whether the source shows no list yet because its first read is still going on. */
    virtual bool isFirstListPending() const;
    /** Whether the list (getItems) is in the results' order now (ContentItem::compare): no item of it comes before
        one ahead of it there, which a sort of a hundred thousand results then knows without comparing their names. */
    virtual bool isListInItemOrder() const;

    /** The items' own tags followed by the user tags they lack, each once, as of the last rebuild. */
    juce::StringArray getAllTags() const;
    /** The author tags (ItemTagTally::authorTagOf) of the items that have an author, each once, in natural order
        (ItemTagTally::isBefore), as of the last rebuild. */
    const juce::StringArray& getAuthorTags() const noexcept { return authorTags; }
    juce::StringArray getAllItemNames() const;

    const juce::String& getName() const noexcept { return name; }
    int getKind() const noexcept { return kind; }
    bool isActive() const noexcept { return active; }
    void setActive (bool shouldBeActive);
    bool isReadOnly() const noexcept { return readOnly; }
    bool keepsUserTags() const noexcept { return userTagsKept; }
    bool keepsAttributes() const noexcept { return attributesKept; }

    //==============================================================================
    /** Loads the item into the plug-in; false when the source holds no such item or could not load it, with the
        reason in error when the item was there but could not be read.
    */
    bool loadItem (const juce::String& itemName, juce::String& error);
    /** The same, for callers that have no one to tell the reason. */
    bool loadItem (const juce::String& itemName);

    /** Any thread. Stores the plug-in's current content under the name, over an item of that name (ignoring
        case; a save that changes only the letter case gives the item the new spelling, with its pin and
        favourite mark) or as a new item: the content given (takeContent's, taken when the user confirmed), else the
        plug-in's at the moment of the write. Over an item that is no longer there (isItemThere) nothing is written and
       a rescan shows the folder as it is. Over an item, its tags, author and description are those it holds at the
        moment of the write, with the user's edit applied: what changed from editedFrom to the attributes the
        plug-in's content carries (no edit without editedFrom); another instance's edits of the others stay. False
        for a name that cannot be a file name, and when the items' files could not be written (getWriteProblem).
    */
    bool saveItem (const juce::String& itemName, const std::optional<ItemAttributes>& editedFrom = std::nullopt,
                   const std::optional<juce::String>& content = std::nullopt);

    /** Message thread. The plug-in's current content as saveItem writes it, carrying the tags, author and description
        given (its own without): what a save the user confirms now writes, handed to saveItem or handOverSave as
        content, however late the write comes. Empty for a source whose items take no content. */
    juce::String takeContent (const std::optional<ItemAttributes>& attributes);

    /** Message thread, as the user confirms a save of that name: what it may replace (SaveTarget), handed to
        handOverSave with it, however late the save is made. Nothing for a source whose saves are not handed over. */
    virtual SaveTarget takeSaveTarget (const juce::String& itemName);

    /** Any thread. Imports the file as a new item named after it, numbered when the name is in use ignoring case
        ("Bass (1)"): by an item of the list, or by anything the items' store holds now, whatever other instances
        added since the list was read. Only a file that reads as an item is imported. Returns the item's name, or ""
        when nothing was imported (getImportFailureReason says why). An item written while its job was being stopped
        is the list's at the next rescan.
    */
    juce::String importFile (const juce::File& file);

    /** Gives an item a new name, also one that differs only in letter case; refused when another item already
        has the new name (ignoring case) or the name cannot be a file name, and, with a rescan that shows the folder
        as it is, when the item is no longer there (isItemThere). Moves the pin and favourite mark.
        The item takes its new name itself (ContentItem::rename). The name it has already is no change, and true.
    */
    bool renameItem (const juce::String& oldName, const juce::String& newName);

    /** Any thread. Deletes the content of the item spelled so, removes it from the list and drops its pin and
        favourite mark. False, deleting nothing, when the list has no item spelled so, and, with a rescan that shows
        the folder as it is, when nothing of its name spelled so is left to delete. */
    bool deleteItem (const juce::String& itemName);

    /** Message thread, or a host's thread that deletes the plug-in while it holds the message thread off; while the
        plug-in lives. A save as saveItem makes it, which waited for the items' folder and can wait no longer where it
        was asked (its browser closes), handed to the process's writer (HandedOverWrites): content (takeContent's) is
        written once the folder is free, needing nothing of this source or the plug-in then, over what target
        (takeSaveTarget's) allows replacing, else under a free name. False, handing nothing over, where the source
        cannot, or content does not read as an item. */
    virtual bool handOverSave (const juce::String& itemName, const SaveTarget& target,
                               const std::optional<ItemAttributes>& editedFrom, const juce::String& content);

    /** The same for a rename as renameItem makes it; onRenamed runs on the message thread once it is made. */
    virtual bool handOverRename (const juce::String& oldName, const juce::String& newName,
                                 std::function<void()> onRenamed);

    /** The process's writer (HandedOverWrites), with the items' lock held and the message thread held off throughout:
        makes a save handed over (handOverSave) as saveItem makes it, of the content taken then (takenMs), so that the
        list, the marks of a change of letter case and the edits not written yet follow as they do at once. */
    juce::Result makeHandedOverSave (const juce::String& itemName, const std::optional<ItemAttributes>& editedFrom,
                                     const juce::String& content, juce::int64 takenMs);
    /** The same for a rename handed over (handOverRename), as renameItem makes it. */
    juce::Result makeHandedOverRename (const juce::String& oldName, const juce::String& newName);

    /** Any thread. Moves the favourite mark of an item of a source that is gone, in its favourites file (none:
       nothing): written under the file's lock, or kept beside it for the next writer, as the source's own store would.
       isThere answers whether an item's content is there, as isItemThere does. */
    static void moveFavourite (const juce::File& favouritesFile, const juce::String& oldName,
                               const juce::String& newName, const std::function<bool (const juce::String&)>& isThere);

    /** Any thread. Changes of these items kept from an earlier run or by another instance that closed were not
        written: they are gone (no reason; a rescan then shows the folder as it is) or could not be made (why). Told
        once per message-loop pass (onKeptChangesRefused). */
    void refuseKeptChanges (const juce::StringArray& itemNames, const juce::String& reason = {});

    /** Message thread. Why the last save, import, rename or delete of an item could not write its file, when the
        lock or the file system was to blame; none when it worked or failed for another reason. */
    WriteProblem getWriteProblem() const;

    /** Message thread. What of the changes of that kind of the user's data (favourites, tags; a user folder's authors
        and descriptions) waits to be written now, or whether a write of them runs: a failure told a while after it
        came may have been mended by a later write. Nothing for other kinds. */
    virtual UnsavedChanges findUnsavedChanges (UserDataKind what);

    /** Any thread. The thread of a job of this process (another's than the caller) that holds the items' lock
        (ScopedItemsLock) now, or none: until it lets go, a save, import, rename or delete of an item fails at once on
        the message thread, and its worker's wait may run out. */
    juce::Thread::ThreadID findItemsJobHolder() const;

    /** Why the last import failed, for a list of skipped files: why the file was refused (it does not read as an
        item, its name cannot be an item name...), else "couldn't import", with the write problem when there is one.
        Message thread, or the thread of the job that imported. */
    juce::String getImportFailureReason() const;

    /** Writes the tags into the item, or keeps them as its user tags when the item cannot be written (tags the
        content itself carries are not kept). False when the source keeps no user tags, and, with the refusal told,
        when the item is no longer there (isItemThere); so for the author and the description.
    */
    bool setItemTags (const juce::String& itemName, const juce::StringArray& tags);
    bool setItemAuthor (const juce::String& itemName, const juce::String& author);
    bool setItemDescription (const juce::String& itemName, const juce::String& description);
    /** Renames the tag in every item that carries it; a source that keeps tags beside its items renames none when
        either tag is one that its content carries. */
    void renameTag (const juce::String& oldTag, const juce::String& newTag);

    /** The mark operations set the mark in the store and on the item. False, changing nothing, when the source keeps
        no favourites and pins, or when the item is no longer there (isItemThere): that refusal is told
        (onItemChangesRefused), and a rescan shows the folder as it is.
    */
    bool setItemPinned (ContentItem& item, bool shouldBePinned);
    bool toggleItemPinned (ContentItem& item);
    bool setItemFavourite (ContentItem& item, bool shouldBeFavourite);
    bool toggleItemFavourite (ContentItem& item);

    juce::String getItemTextByName (const juce::String& itemName);
    /** The written file, or an empty File when nothing was written. */
    juce::File exportItemByName (const juce::String& itemName, const juce::File& folder);

    /** Worker thread of a progress job. Loads every item into the plug-in and writes it back in the current
        form, restoring the plug-in's content after each; stops between items when stop is set.
    */
    void rewriteAllItems (juce::Atomic<float>& progress, std::atomic<bool>& stop);

    //==============================================================================
    /** Holds the source's change notifications back while it lives, then sends one if any came meanwhile, and spaces
        the saves of its favourites and user tags out meanwhile (UserDataStore::setSavesSpaced). Any thread.
        A plain flag, not a count: the end of an inner hold ends an outer one too. On a job's thread that does not
        hold the message thread, its end first writes what the job changed in those stores from that thread.
    */
    class ScopedNotificationHold
    {
    public:
        explicit ScopedNotificationHold (ContentSource& sourceToHold);
        ~ScopedNotificationHold();

        /** A job's thread between its steps, not holding the message thread: writes the changes of the favourites and
            user tags when a spaced save is due (UserDataStore::writeFromJob). */
        void writeDueUserData();

    private:
        ContentSource& source;

        JUCE_DECLARE_NON_COPYABLE (ScopedNotificationHold)
    };

    /** Worker thread of a job that writes many items (an import, a delete of several items, a rewrite). Takes the
        items' lock once, before the job holds the message thread off, waiting at most timeoutMs. While it lives,
        the source's item writes on this thread take no lock of their own: they run under this one, or, when it
        could not be had, fail at once with its problem (getWriteProblem). So the job waits once, whatever the
        number of items, and never with the message thread held off; and, under that lock, its look-ups of the
        items' files list each folder once (FolderListingCache). One at a time per source.
    */
    class ScopedItemsLock
    {
    public:
        explicit ScopedItemsLock (ContentSource& sourceToLock, int timeoutMs = FileUpdateLock::defaultTimeoutMs);
        ~ScopedItemsLock();

        /** False when the items have a lock and it could not be had; getProblem() says why. */
        bool isLocked() const noexcept { return ! problem.isProblem(); }
        const WriteProblem& getProblem() const noexcept { return problem; }

    private:
        ContentSource& source;
        std::optional<FileUpdateLock> lock;
        WriteProblem problem;
        FolderListingCache::Scope oneListing;

        JUCE_DECLARE_NON_COPYABLE (ScopedItemsLock)
    };

protected:
    //==============================================================================
    /** Refills the item list. */
    virtual void scan (bool force) = 0;
    /** Message thread, for a scheduled rebuild: starts a scan off the message thread, whose list the kind hands over
        later with rebuildWith, or answers false, and the rebuild scans at once (scan). */
    virtual bool scanLater (bool force);
    /** Message thread: refill swaps the new list in (or changes nothing), then the user data are merged into the items
        and onItemsReplaced and onItemsChanged are called, as at the end of every rebuild. */
    void rebuildWith (const std::function<void()>& refill);
    /** The names whose favourites, user tags and pins a rebuild or a restored state keeps (UserDataStore::loadKeeping):
        the base's are those getNamesToKeep lists. */
    virtual UserAttributes::NameTest getNameTestToKeep();
    /** Sets each item's mark (favourite or pinned) as the store holds its name; the base looks each item up. */
    virtual void markItems (const UserAttributes& store, bool ContentItem::*mark);
    /** Sets allTags and authorTags at each rebuild; the base walks the list. */
    virtual void updateTagLists();
    /** Adds the item where it belongs in the results' order (ContentItem::compare), into a list kept so. On the thread
        of a job's items lock (ScopedItemsLock) the job's items form a run of their own after the others, each run in
        that order, and the job's end merges them: an insert into the list would move half of it at every step. */
    void addItemInOrder (const ContentItem& item);
    /** Where the run of a job's added items begins: the size of the list when there is none. The items before it and
        those from it on are each in the results' order, to be searched apart. */
    int getFirstAddedIndex() const noexcept
    {
        return firstAdded < 0 ? items.size() : juce::jmin (firstAdded, items.size());
    }
    /** Any thread. How many times the source took its items' lock for a write (lockItems) or told that it wrote into
        its items' files (tellItemsWritten): a list read while this changed may be older than the one it shows. */
    int getNumItemWrites() const noexcept { return numItemWrites.load(); }
    /** The first item whose name is spelled so (exactly) or equals it ignoring case; nullptr when there is none. */
    virtual ContentItem* findItemNamed (const juce::String& itemName, bool exactly);
    /** Loads the item into the plug-in; on failure, error says why when the item could not be read. */
    virtual bool applyItem (ContentItem* item, juce::String& error);
    virtual bool restoreSnapshot (const juce::String& snapshot);
    virtual bool writeItemTags (const juce::String& itemName, const juce::StringArray& tags);
    virtual bool writeItemAuthor (const juce::String& itemName, const juce::String& author);
    virtual bool writeItemDescription (const juce::String& itemName, const juce::String& description);
    virtual bool renameItemData (const juce::String& oldName, const juce::String& newName);

    /** What a save or rewrite takes of the item with its content, with the message thread held off, for its write. */
    struct ItemWriteStart
    {
        /** What the list shows of the item from what its file holds; nullptr when it shows that as it is, and for a
            new item. Runs on any thread. */
        AttributesAsShown shown;
        /** When the content was taken: the edits of the item made before then are over once it is written. */
        juce::int64 timeMs = 0;
    };

    /** Called with the message thread held off as the content of a save (isNew: a new item) or rewrite of the item
        is taken. */
    virtual ItemWriteStart takeItemWriteStart (const juce::String& itemName, bool isNew);

    /** The writes of saves, imports and deletes: any thread, with the items' lock held and the message thread free.
        Each is followed by its part of the list's (createItem, overwriteItem, importItem, deleteItemData), with the
        message thread held off. False, with the write problem set when the file system was to blame, when nothing was
        written; the list is left as it is then.
        writeItem writes content (takeSnapshot's text) as the item's file: a new one (isNew), or over the one spelled
        so, with the attributes saveItem describes, starting from the file's as start.shown makes them (as they are
        without it); the item's edits made before start.timeMs are over once it is written.
        writeImportedItem writes the file as the new item of that name; refusal says why when it does not read as an
        item or its name was taken meanwhile.
        removeItemFile deletes the item's content; false too, with a rescan asked for, when it is gone.
    */
    virtual bool writeItem (const juce::String& itemName, const juce::String& content,
                            const std::optional<ItemAttributes>& editedFrom, bool isNew, const ItemWriteStart& start);
    virtual bool writeImportedItem (const juce::File& file, const juce::String& itemName, juce::String& refusal);
    virtual bool removeItemFile (const juce::String& itemName);

    /** The list's part of a save or import, after its write: the list takes the new item, or the item what its file
        holds now. A rebuild meanwhile may have read the folder already: the new item is listed once. */
    virtual void createItem (const juce::String& itemName);
    virtual void overwriteItem (const juce::String& itemName, const std::optional<ItemAttributes>& editedFrom);
    virtual void importItem (const juce::File& file, const juce::String& itemName);
    /** What the kind keeps of a deleted item goes; the base takes the item from the list when this returns true. */
    virtual bool deleteItemData (ContentItem* item);
    virtual juce::File exportItem (const juce::String& itemName, const juce::File& folder);
    virtual juce::String getItemText (const juce::String& itemName);
    /** The plug-in's current content as text, carrying the tags, author and description given (its own without). */
    virtual juce::String takeSnapshot (const std::optional<ItemAttributes>& attributes);
    /** Removes a modified marker from a stored item. Any thread, with the items' lock held. */
    virtual bool cleanItem (const juce::String& itemName);

    /** The file whose update lock (FileUpdateLock) guards the items' own files: saves, imports, renames and deletes
        take it, before the message thread is held off, and call the operations above with it held. None for a
        source whose items are not files of its own. */
    virtual juce::File getItemsLockTarget() const;
    /** Called with the items' lock just taken: the kind writes what it kept for the next write. */
    virtual void itemsLocked();
    /** Called with the items' lock held: whether a new item may not take the name, ignoring case. An item of the
        list has it; kinds whose items are files add those their folder holds now. */
    virtual bool isNameInUse (const juce::String& itemName);

    /** Any thread. The changes of these items were not written: they are gone (no reason), and a rescan shows the
        folder as it is, or they cannot be read (why). Tells so once per message-loop pass (onItemChangesRefused). */
    void refuseChanges (const juce::StringArray& itemNames, const juce::String& reason = {});
    /** True, with the refusal told, when the item is no longer there. */
    bool refuseIfGone (const juce::String& itemName);
    /** True, with a rescan asked for that shows the folder as it is, when the item is no longer there (isItemThere):
        an action on it changes nothing, and whoever asked for the action tells the user. Any thread. */
    bool isGoneMeanwhile (const juce::String& itemName);

    /** Any thread. Tells the other sources of the process that show the same folder that its files changed
        (FileWrittenNotice), so they rescan: call it after every write into the items' files, which this base does
        for its own operations. Nothing for a source whose items are not files of its own. */
    void tellItemsWritten();

    /** Kinds that answer isItemThere themselves call this in their destructor, while that answer is still theirs: the
        favourites and user tags changed and not yet saved are written, each checked under the lock as a write while
        open is. The base destructor then writes nothing more; there, a virtual call reaches the base's answer only.
    */
    void saveUserDataAtClose();

    //==============================================================================
    /** Its lock guards each add, remove, clear and swap, not a walk over the list. A scan that reads the list anew
        fills a new list and swaps it in, so that the items' new place shows as one (see onItemsReplaced); a scan that
        finds the same items may assign them in place.
    */
    using ItemList = juce::Array<ContentItem, juce::CriticalSection>;

    ContentHost& host;
    ItemList items;
    juce::StringArray allTags;
    juce::StringArray authorTags;
    juce::StringArray userTags;
    UserTagging userTagging;
    UserAttributes favourites;
    UserAttributes pins;       // never has a file: travels in the source's state
    WriteReports writeReports; // why item writes failed, and the unwritten changes onUserDataNotSaved hears of

private:
    const juce::String name;
    const int kind;
    bool active = true;
    const bool readOnly, userTagsKept, attributesKept;
    std::atomic<bool> pendingForce { false };
    AsyncNotification rebuildNotification;
    std::atomic<bool> held { false }, pendingWhileHeld { false };
    std::atomic<juce::Thread::ThreadID> jobLockThread { nullptr }; // the thread of the job's items lock, or none
    std::atomic<const ScopedItemsLock*> jobLock { nullptr };       // read only on that thread
    std::atomic<int> numItemWrites { 0 };                          // see getNumItemWrites
    int firstAdded = -1; // the index of the run of a job's added items; -1 when there is none (addItemInOrder)
    bool userDataSavedAtClose = false;
    juce::String importRefusal;      // why the last import refused its file; empty when it did not
    juce::Array<juce::File> watched; // as of the last rebuild: the files whose writes elsewhere call for a rescan

    /** Rescans for a write elsewhere in the process at once, then at most once an interval while writes go on: another
        editor's job writes thousands of files, and a rescan after each of its steps would read the whole folder as
        often, slowing that job several times over. */
    class OthersWritesRescan : private juce::Timer
    {
    public:
        explicit OthersWritesRescan (ContentSource& owner) : source (owner) {}

        void request();

    private:
        static constexpr int intervalMs = 500;
        ContentSource& source;
        bool isPending = false;

        void timerCallback() override;
    };

    OthersWritesRescan othersWritesRescan { *this };

    /** The items' lock, taken before the message thread is held off; none for a source without one, or on the
        thread of a job that holds it already. Then, with the message thread held off, what the kind kept for the next
        write goes (itemsLocked) and check runs, for the action's look at the list in the same hold. False, with the
        write problem set, when the lock could not be had; false too when check says so. */
    bool lockItems (std::optional<FileUpdateLock>& lock, const std::function<bool()>& check = nullptr);
    /** With the items' lock just taken and the message thread held off. */
    void itemsLockTaken();

    /** One save of an item, from what it is asked with to what it wrote. */
    struct ItemSave
    {
        juce::String itemName;
        std::optional<ItemAttributes> editedFrom;
        std::optional<juce::String> content; // taken with the item when none is given
        std::optional<juce::int64> takenMs;  // when the given content was taken
        bool isNew = false, isRenamed = false;
        ItemWriteStart start;
    };

    /** With the items' lock held and the message thread held off: the item the name means, a change of its letter case
        (made first, with its marks), and what the write takes. False when nothing is to be written. */
    bool takeSave (ItemSave& save);
    /** With the message thread held off, as a new item takes the name: the marks of an item of that name that went
        (its delete was cut short before it dropped them, or another instance's was) are not the new one's. */
    void forgetMarksOf (const juce::String& itemName);
    /** With the items' lock held: writes what takeSave took, with the message thread free, and the list takes it. */
    bool writeSave (const ItemSave& save);
    /** With the items' lock held and the message thread held off: the rename of the item's file and its marks. */
    bool renameLocked (const juce::String& oldName, const juce::String& newName);
    /** Why a save or rename handed over was not made, as one line. */
    juce::String describeHandedOverFailure() const;

    void notify();
    /** The file is not imported, for that reason (one line for the user), not for a write problem. */
    void refuseImport (const juce::String& reason);
    /** Message thread. Another source or store of the process wrote a file this one shows: it rescans. */
    void fileWritten (const juce::File& file, const void* writer) override;
    void refuse (const juce::StringArray& itemNames, const juce::String& reason, bool wereKept);
    /** Where the list keeps its items: every add, remove and swap in of a new list changes it. */
    using ItemsPlace = std::pair<const ContentItem*, int>;
    ItemsPlace getItemsPlace() const noexcept { return { items.begin(), items.size() }; }
    /** Calls onItemsReplaced when the items are no longer where they were. */
    void tellIfItemsMoved (ItemsPlace placeBefore);
    /** With the message thread held off: merges the run of a job's added items into the list, in one pass. */
    void mergeAddedItems();
    void refreshPinnedMarks();
    /** False for a read-only source, and for every source once the user data were restored from a backup: the
        restored files must stay as they are until the plug-in is loaded again.
    */
    bool canWrite() const;
    bool isNameTakenByOtherItem (const juce::String& newName, const juce::String& oldName) const;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ContentSource)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContentSource)
};
