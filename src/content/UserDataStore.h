#pragma once

#include <functional>
#include <map>

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

/** Names of the user-data files' elements and attributes, spelled once. */
namespace UserDataFormat
{
inline const juce::Identifier userTaggingTag { "UserTagging" }, userAttributesTag { "UserAttributes" },
    userDescTag { "UserDesc" }, userAuthorTag { "UserAuthor" }, itemTag { "item" }, nameAttribute { "name" },
    tagsAttribute { "tags" }, descAttribute { "desc" }, authorAttribute { "author" };
} // namespace UserDataFormat

/** What a content source keeps about its items beside the content itself (user tags, favourite or pinned
    marks, authors, descriptions): one value per item name (exact, case-sensitive keys), saved as a small XML
    file. Each change schedules one save on the message thread; a load drops the entries of items that no
    longer exist; a take-over copies the entries of the store of an overlapping folder.

    Several plug-in instances, in one process or in several, may keep a store over one file. So the store
    remembers the changes it made since it last read the file (set, removed, moved, dropped), and a save takes
    the file's update lock, reads the file again, applies only those changes to what it holds now and replaces
    it atomically; tags are merged tag by tag. A store without changes of its own writes nothing. When the
    lock or the write fails, the changes stay and go with the next save.

    File: the root element with one "item" child per entry, sorted naturally ignoring case, each with "name"
    and, unless the store only marks names, the value attribute. Marks (bool) are stored as present names.

    The store guards its entries with no lock of its own: it is used on the message thread, or by a worker
    thread that holds the message-manager lock.
*/
template <typename Value>
class UserDataStore : public juce::AsyncUpdater
{
public:
    /** rootType names the file's root element; valueAttribute the item attribute that holds the value (unused
        for marks); a non-empty storeName is written as the root's "name". A store that is not kept neither
        loads nor saves: its owner keeps no such data.
    */
    UserDataStore (const juce::Identifier& rootType, const juce::Identifier& valueAttribute,
                   const juce::String& storeName, bool isKept);

    /** Saves the changes of a still pending update, without calling onUpdate: the owner is being destroyed. */
    ~UserDataStore() override;

    //==============================================================================
    /** Message thread; called after each asynchronous update, also when that update wrote nothing. */
    std::function<void()> onUpdate;

    /** Asked before every write: while it answers true, nothing is written (the entries stay). The owner holds
        its writes this way once the user data on disk were replaced from a backup.
    */
    std::function<bool()> isWriteHeld;

    /** Message thread; called before onUpdate when an asynchronous update could not write this store's changes
        (the file's lock could not be had, or the write failed). The changes stay for the next save.
    */
    std::function<void()> onWriteFailed;

    /** An empty File means the store has no file and writes nothing. The new file is read before the next
        change at the latest; changes not yet written to another file are forgotten.
    */
    void setFile (const juce::File& newFile);
    const juce::File& getFile() const noexcept { return file; }
    bool isKept() const noexcept { return kept; }

    //==============================================================================
    /** The value for the name, or the empty value (no tags, false, "") when there is none. */
    Value get (const juce::String& name) const;
    bool contains (const juce::String& name) const { return map.contains (name); }

    /** All names, in map order. */
    juce::StringArray getNames() const;

    /** Stores a non-empty value under the name, removes the entry for an empty one, then schedules a save. */
    void set (const juce::String& name, const Value& value);

    /** Removes the name's entry; schedules a save when there was one. */
    void remove (const juce::String& name);

    /** When the store is kept and holds oldName: moves its value to newName and schedules a save. */
    void move (const juce::String& oldName, const juce::String& newName);

    //==============================================================================
    /** Writes this store's changes now: under the file's update lock, applied to what the file holds now, through
        a temporary file, so a failed write leaves the old file whole; the entries then are the file's. Returns
        false, writing nothing, when there is no file, the store is not kept, it has no changes of its own, writes
        are held, the lock cannot be had or the write fails; the changes then stay and go with the next save.
    */
    bool save();

    bool hasUnsavedChanges() const noexcept { return ! changes.empty(); }

    /** Forgets the changes not yet written and cancels their save: what the file holds is to stay. */
    void discardChanges();

    /** Replaces the entries with those of the file (a missing or empty file gives none), with this store's unsaved
        changes applied on top; without a file the entries stay as they are. The file is read at every load, so a
        load shows what other instances wrote meanwhile. A file that cannot be read as this store (damaged, not
        strict UTF-8, too large, another root element) gives none too, but is first moved to "<its name>.damaged"
        beside it ("<its name>(2).damaged" and so on when taken) and the reason logged; while it cannot be moved,
        nothing is written over it. Then drops every name that namesToKeep lacks, unless it is empty, and
        schedules a save when it dropped any. Nothing at all when the store is not kept. Returns whether the
        entries changed.
    */
    bool load (const juce::StringArray& namesToKeep);

    /** The tree form of the file. */
    juce::ValueTree toTree() const;

    /** load() from a tree instead of the file; returns whether names were dropped, and schedules nothing.
        Nothing (false) when the store is not kept.
    */
    bool fromTree (const juce::ValueTree& tree, const juce::StringArray& namesToKeep);

    /** Brings the entries of files that lie under both root folders in step with the other store: its
        entries are copied here, re-keyed relative to this root, and entries of this store that the other lacks
        are dropped. Nothing happens unless one root lies inside the other (a folder is not inside itself).
        Saves what that changed at once and does not call onUpdate.
    */
    void takeOver (const juce::File& root, const UserDataStore& other, const juce::File& otherRoot);

    /** Performs a pending update now, on the calling thread (save, then onUpdate). */
    void flush();

    void handleAsyncUpdate() override;

private:
    /** One name's change since the file was last read: its value then and the value this store gave it (the empty
        value for a removal). */
    struct Change
    {
        Value before, after;
    };

    const juce::Identifier rootType, valueAttribute;
    const juce::String storeName;
    const bool kept;
    juce::File file;
    bool fileRead = false; // the entries reflect the file: loaded, or read before the first change
    juce::HashMap<juce::String, Value> map { 101 }; // the file as last read, with the changes applied
    std::map<juce::String, Change> changes;         // not yet written; only for a kept store with a file

    static juce::String toText (const Value& value);
    static Value fromText (const juce::String& text);
    static bool isEmptyValue (const Value& value);
    /** The value a change gives a name whose file value is current. */
    static Value merge (const Value& current, const Change& own);

    /** Gives the name the value (the empty value removes it) and records that as this store's change. */
    void change (const juce::String& name, const Value& value);
    /** Applies the unsaved changes to entries just read. */
    void applyChanges();
    /** Sets the entry, or removes it for the empty value. */
    void put (const juce::String& name, const Value& value);
    bool isHeld() const;

    void readTree (const juce::ValueTree& tree);
    void readFile();
    void readFileOnce();
    bool dropNamesNotIn (const juce::StringArray& namesToKeep);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UserDataStore)
};
