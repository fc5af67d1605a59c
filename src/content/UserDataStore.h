#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include "content/UserDataWriter.h"
#include "core/FileStamp.h"
#include "core/KeptChangesFiles.h"
#include "core/RecentChangesFile.h"
#include "core/WriteProblem.h"

/** Names of the user-data files' elements and attributes, spelled once. */
namespace UserDataFormat
{
inline const juce::Identifier userTaggingTag { "UserTagging" }, userAttributesTag { "UserAttributes" },
    userDescTag { "UserDesc" }, userAuthorTag { "UserAuthor" }, itemTag { "item" }, nameAttribute { "name" },
    tagsAttribute { "tags" }, descAttribute { "desc" }, authorAttribute { "author" };
} // namespace UserDataFormat

/** What of a store's changes waits to be written. */
enum class UnsavedChanges
{
    none,
    writing, // a write of them runs or is about to: what it leaves is known once it ends
    kept,    // beside the file, for whichever writer comes next, or the next start
    inMemory // at least some of them: lost if they still cannot be written when the store goes
};

/** What a content source keeps about its items beside the content itself (user tags, favourite or pinned
    marks, authors, descriptions): one value per item name (exact, case-sensitive keys), saved as a small XML
    file. Each change schedules one save, which the message thread hands to the process's writer thread
    (UserDataWriter) and hears the end of; a load hides the entries of items that are not
    listed (in memory only: the file keeps them, for instances that list more); a take-over copies the entries of
    the store of an overlapping folder.

    Several plug-in instances, in one process or in several, may keep a store over one file. So the store
    remembers, in order, the changes it made since it last wrote the file (values set, items removed or moved), and
    a save takes the file's update lock, reads the file again, applies only those changes to what it holds now, in
    the order they were made, and replaces it atomically. A value set is the value the user named, whatever the
    store showed before (another instance may have changed it unseen); tags are merged tag by tag, the last action
    on each tag winning; a removal or a move acts on whatever the file holds for the name. A value set and set back
    is a change too, at the place of its last edit. A store without changes of its own writes nothing, and neither
    does a save whose changes leave the file as it is (but for the recent changes beside it, below); a save that
    writes tells the process (FileWrittenNotice).

    What a save cannot write (the lock is busy, the folder read-only...) is kept beside the file at once
    (KeptChangesFiles), for the next writer of any instance, and still shows here until a write applied it; the
    owner hears of it once (onWriteFailed). Only what cannot be kept either stays in memory, for the next save and
    the owner's close. Every save applies the changes kept beside the file with its own, under the lock and checked
    as its own are, each change at its place among the edits (EditOrder), so the edit made last wins across instances,
    whichever of them writes first; a store looks for kept changes when it first loads. So may a change wait in memory
    for a moment (a job's thread writes it up to spacedSaveIntervalMs after it was made, a save may wait for the lock):
    every write leaves the changes it applied beside the file for a while (RecentChangesFile), and a save applies those
    that come after its oldest change again after it, in their order, whichever thread or instance wrote them. A change
    is made after the latest one written there, as far as it can be read then: one written before it never wins over
    it, whatever the clocks of the instances that wrote them.

    File: the root element with one "item" child per entry, sorted naturally ignoring case, each with "name"
    and, unless the store only marks names, the value attribute. Marks (bool) are stored as present names.

    The store guards its entries with no lock of its own: it is used on the message thread, or by a worker
    thread that holds the message-manager lock; a write works on a copy of what it needs, and gives the entries it
    leaves back on the message thread. A job that changes thousands of items writes their changes from its own thread
    (writeFromJob). The file work of a store of thousands would otherwise hold the host's thread, which runs the
    plug-in's messages in some hosts, for as long as the file is big.
*/
template <typename Value>
class UserDataStore : public juce::AsyncUpdater, private juce::Timer
{
public:
    /** rootType names the file's root element; valueAttribute the item attribute that holds the value (unused
        for marks); a non-empty storeName is written as the root's "name". A store that is not kept neither
        loads nor saves: its owner keeps no such data.
    */
    UserDataStore (const juce::Identifier& rootType, const juce::Identifier& valueAttribute,
                   const juce::String& storeName, bool isKept);

    /** Saves the changes of a still pending update as saveAtClose does, without calling onUpdate: the owner is being
        destroyed. */
    ~UserDataStore() override;

    //==============================================================================
    /** Message thread; called after each asynchronous update, also when that update wrote nothing. */
    std::function<void()> onUpdate;

    /** Asked before every write: while it answers true, nothing is written (the entries stay). The owner holds
        its writes this way once the user data on disk were replaced from a backup.
    */
    std::function<bool()> isWriteHeld;

    /** Message thread; called before onUpdate when an asynchronous update could not write changes that the owner
        has not heard of yet, with the reason (the lock is busy or cannot be opened, the folder is read-only, the
        disk is full...). The changes stay for the next save; a later failure of the same changes is not told again.
        A job of this process that holds the file for its write is no failure: the update is made again shortly,
        until the job has let go.
    */
    std::function<void (const WriteProblem&)> onWriteFailed;

    /** Asked under the file's lock, before a save writes the value this store gave a name (followed through the moves
        it made since): the name of an item another instance renamed or deleted meanwhile gets nothing written, and
        the change goes. Without it every name counts as there.
    */
    std::function<bool (const juce::String& name)> isItemThere;

    /** Message thread; called before onUpdate with the names whose changes a save dropped because their items were
        not there (isItemThere).
    */
    std::function<void (const juce::StringArray& names)> onChangesRefused;

    /** Message thread; called before onUpdate with the names whose changes a save dropped because their items were
        not there, where those changes were kept beside the file by another instance or an earlier run: told apart
        from this store's own (onChangesRefused).
    */
    std::function<void (const juce::StringArray& names)> onKeptChangesRefused;

    /** Asked of every name read from a file of kept changes, as a typed name is checked: a file that holds one it
        refuses is set aside whole (KeptChangesFiles), nothing of it is applied, and the reason it is set aside with
        says which items' changes are lost and why (the set-aside files are told by whoever shows them, DamagedFile).
        Without it every name passes. Tags that hold control characters are refused alike.
    */
    std::function<bool (const juce::String& name)> isValidName;

    /** The longest value text (in characters) a kept change may hold, as a typed value is held; a file of kept changes
        with a longer one is set aside whole, as one with a name that is not valid. Zero: no limit. */
    void setMaxValueLength (int numCharacters) noexcept { maxValueLength = numCharacters; }

    /** Message thread; called before onUpdate when an asynchronous update wrote changes that were kept at an owner's
        close (saveAtClose): the entries changed. */
    std::function<void()> onKeptChangesWritten;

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
    int getNumNames() const noexcept { return map.size(); }

    /** All names, in map order. */
    juce::StringArray getNames() const;

    /** Stores a non-empty value under the name, removes the entry for an empty one, then schedules a save. */
    void set (const juce::String& name, const Value& value);

    /** The item of that name is gone: removes its entry, here and at the next save whatever the file holds for it
        then, and schedules that save. Nothing when neither the store, its file nor a file of kept changes can hold
        the name.
    */
    void remove (const juce::String& name);

    /** The item was renamed: moves its value to newName, here and at the next save whatever the file holds for
        oldName then (a value kept beside the file goes along), and schedules that save. Nothing for a store that is
        not kept, or when neither the store, its file nor a file of kept changes can hold oldName.
    */
    void move (const juce::String& oldName, const juce::String& newName);

    //==============================================================================
    /** Writes this store's changes now: under the file's update lock, applied to what the file holds now, through
        a temporary file, so a failed write leaves the old file whole; the entries then are the file's. Returns
        false, writing nothing, when there is no file, the store is not kept, it has no changes of its own, writes
        are held, the lock cannot be had, the file cannot be read or the write fails; getProblem() then says why, and
        the changes are kept beside the file for whichever instance writes it next (in memory, for the next save,
        when they cannot be kept either).
    */
    bool save();

    /** For an owner that closes: save(), which keeps what it could not write beside the file for its next writer,
        in this process or another, or for the plug-in's next start, which write it under the lock as a save does,
        dropping the changes of items that are no longer there (isItemThere). What cannot be kept either is lost, and
        logged. Nothing is kept while writes are held. Cancels a pending update: this is its save.
    */
    void saveAtClose();

    /** Why the last save wrote nothing, when the lock, the file or the write was to blame; none otherwise. */
    const WriteProblem& getProblem() const noexcept { return problem; }

    /** Whether changes of this store wait to be written: in memory, or kept beside the file and not yet applied. */
    bool hasUnsavedChanges() const noexcept { return ! changes.empty(); }

    /** Message thread. Whether changes of this store still wait to be written now (a write of another instance may
        have applied those it kept beside the file meanwhile), or a write of them runs or is asked for, and, when they
        wait, whether all of them are kept beside the file, for whichever instance writes next or the next start. */
    UnsavedChanges findUnsavedChanges();

    /** Forgets the changes not yet written and cancels their save: what the file holds is to stay. */
    void discardChanges();

    /** Replaces the entries with those of the file (a missing or empty file gives none), with this store's unsaved
        changes applied on top (those it kept beside the file, until another writer applied them); without a file the
        entries stay as they are. The file is read again whenever it changed since it was last read or written, so a
        load shows what other instances wrote meanwhile. A file that cannot be read as this store (damaged, not
        strict UTF-8, too large, another root element) gives none too, but is first moved to "<its name>.damaged"
        beside it ("<its name>(2).damaged" and so on when taken) and the reason logged; while it cannot be moved,
        nothing is written over it. A file the user may not read stays where it is and is never written over.
        Then hides every name that namesToKeep lacks, unless it is empty; the file keeps them. Nothing at all when
        the store is not kept. The first load schedules a save when changes were kept beside the file by another
        instance or an earlier run; one that cannot write them tells the owner once (onWriteFailed). Returns whether
        the entries changed.
    */
    bool load (const juce::StringArray& namesToKeep);

    /** Whether a load keeps the entry of a name; none keeps every entry. */
    using NameTest = std::function<bool (const juce::String& name)>;
    /** load, hiding every name the test refuses: for an owner that looks its thousands of names up already, so that
        nothing is built of them. */
    bool loadKeeping (const NameTest& isNameKept);
    /** The test of the names among those, as load keeps them; none for an empty list. */
    static NameTest makeNameTest (const juce::StringArray& names);

    /** The tree form of the file. */
    juce::ValueTree toTree() const;

    /** loadKeeping() from a tree instead of the file; returns whether names were hidden, and schedules nothing.
        Nothing (false) when the store is not kept.
    */
    bool fromTree (const juce::ValueTree& tree, const NameTest& isNameKept);

    /** Brings the entries of files that lie under both root folders in step with the other store: its
        entries are copied here, re-keyed relative to this root, and entries of this store that the other lacks
        are dropped. Nothing happens unless one root lies inside the other (a folder is not inside itself).
        Saves what that changed at once and does not call onUpdate.
    */
    void takeOver (const juce::File& root, const UserDataStore& other, const juce::File& otherRoot);

    /** Performs a pending update now, on the calling thread (save, then onUpdate), spaced or not, once a write that
        runs has ended. */
    void flush();

    /** Any thread. While a job changes many items, its owner spaces the saves out: each reads and writes the whole
        file, however few changes it carries, so the job writes them from its thread only every spacedSaveIntervalMs
        or once maxSpacedChanges wait (writeFromJob; in memory meanwhile, shown as made; each is checked under the
        lock, so a write of many takes long), and once more as the spacing ends. */
    void setSavesSpaced (bool shouldBeSpaced);
    static constexpr int spacedSaveIntervalMs = 250, maxSpacedChanges = 5000;

    /** A job's thread that does not hold the message thread: writes the changes as a save does, holding the message
        thread off only to take them and to give back the entries the write leaves, so the message thread does none of
        the file's work; the owner hears of it on the message thread as of a save. With onlyWhenDue, only while the
        saves are spaced and one is due. Nothing when writes are held or the job is stopped: the message thread saves
        the changes then. While the saves are spaced the message thread saves only every unwrittenSpacingMs, for the
        changes of a job that does not write them.
    */
    void writeFromJob (bool onlyWhenDue);
    static constexpr int unwrittenSpacingMs = 4 * spacedSaveIntervalMs;

    /** Message thread: waits for a write of a job's thread to end, and takes back what it gave. */
    void finishJobWrite() { takeBackJobWrite (true); }

    void handleAsyncUpdate() override;
    /** Writes the changes another instance kept again, after a busy lock: quietly, as nothing here is the user's. */
    void timerCallback() override;

private:
    /** One change this store made since it last wrote its file. */
    struct Change
    {
        enum class Type
        {
            set,    // the user gave the name a value: after is the value; before the value it had, which only tags use
            remove, // the item is gone
            move    // the item was renamed to newName
        };

        enum class Origin
        {
            own,           // made here, in memory only
            keptHere,      // made here and kept beside the file, until a write of any instance applies it
            keptElsewhere, // read from a file of kept changes of another instance or run, for this save only
            written        // written lately by any writer (RecentChangesFile), applied again in this save only
        };

        Type type;
        juce::String name, newName;
        Value before, after;
        Origin origin = Origin::own;
        juce::int64 order = 0; // its place among the edits (EditOrder); a kept change without one is older than any
    };

    const juce::Identifier rootType, valueAttribute;
    const juce::String storeName;
    const bool kept;
    const juce::String keeperId; // marks the changes this store keeps beside the file, to know them when read back
    const void* const writer;    // as this store tells its writes (FileWrittenNotice): a job's write tells as its store
    juce::File file;
    bool fileRead = false; // the entries reflect the file: loaded, or read before the first change
    juce::HashMap<juce::String, Value> map { 101 }; // the file as last read, with the changes applied
    juce::StringArray readOrder;                    // the names the file listed, when in the order it is written
    FileStamp shownStamp;                           // of the file when the entries are exactly what it holds
    /** The file's entries as this store last read or wrote them: while the file is still that one, they stand for
        a read, which a job's saves of a file of thousands would otherwise repeat again and again. */
    struct FileCopy
    {
        FileStamp stamp; // empty when there is no copy
        std::vector<std::pair<juce::String, Value>> entries;
        juce::StringArray order;                // readOrder then
        std::unordered_set<juce::String> names; // of the entries, made at the first look-up

        bool holds (const juce::String& name)
        {
            if (names.empty())
                for (const auto& entry : entries)
                    names.insert (entry.first);

            return names.count (name) > 0;
        }
    };
    std::shared_ptr<FileCopy> fileCopy = std::make_shared<FileCopy>(); // shared with a job's write, which replaces it
    /** The changes written lately beside the file (RecentChangesFile), as far as this store read them: those that may
        still go after a change of its own that waits. Moves to a job's write and back. */
    struct Recent
    {
        RecentChangesFile::Position position;
        juce::int64 latest = 0;      // the latest place read there
        std::vector<Change> changes; // read, and later than a change of this store that waits
    };
    Recent recent;
    RecentChangesFile::Latest latestSeen;               // of the recent changes, as a change made here last looked
    double lastLookMs = 0.0;                            // when it looked (juce::Time::getMillisecondCounterHiRes)
    std::vector<Change> changes;                        // in order, not yet written; only for a kept store with a file
    std::unordered_map<juce::String, size_t> lastSetOf; // per name, the own set in changes that a new one continues
    bool hasUntoldChanges = false;                      // changes made since the owner last heard of a failed write
    juce::StringArray refusedNames;                     // of the changes saves dropped, until the owner hears of them
    juce::StringArray refusedKeptNames;                 // the same, of changes kept by another instance or run
    int maxValueLength = 0;
    WriteProblem problem;
    bool keptChangesLookedFor = false; // the first load looked for changes kept beside the file
    bool keptChangesFound = false;     // changes are kept beside the file: a save writes them even without own ones
    bool keptChangesWritten = false;   // the last save wrote others' kept changes: the owner hears of it
    std::atomic<bool> savesSpaced { false }, saveSkipped { false };
    std::atomic<juce::uint32> lastSpacedSaveTime { 0 }; // when the spacing began, or a spaced save last ran
    std::atomic<int> numChangesUnwritten { 0 };         // made since the last spaced save began, for a job to read

    /** A job's write: a copy of the store's file side, with the changes it had, written on the job's thread. */
    struct JobWrite
    {
        std::unique_ptr<UserDataStore> copy;
        size_t numChanges = 0; // the store's changes it took: those made meanwhile follow them
        bool isSaved = false;
        juce::WaitableEvent done { true };

        /** The store, until it has taken the write back: once done is signalled the store may take it back and go
            at any moment, so the job's thread reaches it only through this. */
        UserDataStore* store = nullptr;
        std::mutex storeLock;

        std::optional<UserDataWriter::Unfinished> unfinished; // of a write on the writer thread, until it is given back
    };
    /** The job's thread, after its write: gives it back to the store unless the store took it back already. */
    static void handBack (const std::shared_ptr<JobWrite>& write);
    std::shared_ptr<JobWrite> jobWrite;      // taken and not yet given back
    std::atomic<bool> isSaveAsked { false }; // a change or a retry asks for a write, not yet begun
    bool givesWayToJobs = false; // a write for the message thread: a job of this process holding the file goes first
    std::optional<juce::SharedResourcePointer<UserDataWriter>> writerThread; // once this store wrote in the background
    bool isReadForSave = false;         // a save read the file under its lock: a job's write gives back what it read
    std::optional<bool> jobWriteToTell; // given back, and the owner not told yet: whether it wrote

    struct ForJobWrite
    {
    };
    /** What a save of that store reads and asks: its file, its changes, its copy of the file, its checks. */
    UserDataStore (const UserDataStore& store, ForJobWrite);
    /** Message thread or lock held: the write of this store's changes, for a job's thread; none when nothing waits, a
        write is held or one is taken already. */
    std::shared_ptr<JobWrite> takeJobWrite();
    /** Message thread or lock held, and the write's storeLock: the entries and changes the write left, with the
        changes made meanwhile on top; nothing when it was given back already. */
    void giveBack (JobWrite& write);
    /** Message thread or lock held: gives back a job's write that ended, after waiting for its end when asked; false
        while one still runs. */
    bool takeBackJobWrite (bool shouldWait);

    static juce::String toText (const Value& value);
    static Value fromText (const juce::String& text);
    static bool isEmptyValue (const Value& value);
    /** Whether a kept value holds what no user can type into such a field (only tags are held to it). */
    static bool holdsControlCharacters (const Value& value);
    /** The value a change of the name gives it while the file holds current. */
    static Value merge (const Value& current, const Change& own);
    /** The change in the form its merges need (tags: only those removed, and those added); false when it changes
        nothing. */
    static bool normalise (Change& change);
    /** A set made again replaces the earlier one of the name, when the value is one whole (not tags); false when
        it is to be a change of its own. */
    static bool continueWith (Change& earlier, const Change& later);

    bool recordsChanges() const noexcept { return kept && file != juce::File(); }
    /** Whether this is the copy a job's write saves from. */
    bool isJobWriteCopy() const noexcept { return writer != this; }
    /** Gives the name the value (the empty value removes it) and records that as this store's change. */
    void change (const juce::String& name, const Value& value);
    void record (Change newChange);
    /** Removes the changes of that origin, keeping the order of the others. */
    void eraseChanges (typename Change::Origin origin);
    /** After a failed write: the changes only this store holds are kept beside the file, for whichever instance writes
        next, and from then on are not continued here; those that cannot be kept stay in memory. */
    void keepOwnChanges();
    /** Forgets the changes this store kept beside the file once no file of kept changes is left: a write of another
        instance applied them. */
    void forgetAppliedKeptChanges();
    /** Whether the store holds the name, or else its file does now: another instance may have given it a value since
        the store read it. A file that cannot be read may hold it. */
    bool holds (const juce::String& name);
    /** Drops the value changes of names whose items are not there (isItemThere), each looked up once at the name it
        has after the later moves. Called with the file's lock held. */
    void dropChangesOfGoneItems();
    /** The entries as they are now, to tell later whether anything changed; the empty value for a name not there. */
    using Entries = std::unordered_map<juce::String, Value>;
    /** Applies the unsaved changes from firstChange on, in order, to entries just read; before, when given, takes the
        value each name they touch had (the empty value for none). */
    void applyChanges (Entries* before = nullptr, size_t firstChange = 0);
    /** Whether each of those names has that value again. */
    bool holdsAsBefore (const Entries& before) const;
    /** Sets the entry, or removes it for the empty value. */
    void put (const juce::String& name, const Value& value);
    bool isHeld() const;
    /** Begins a write of the changes on the process's writer thread (UserDataWriter), which tells the owner once it is
        given back; tells at once when nothing is to be written. After the write that runs, when one does. */
    void writeInBackground();
    /** Any thread: a write is to follow, on the message thread. */
    void askForSave();
    /** Tells the owner what came of the last save (onWriteFailed, the refusals, onUpdate). */
    void tell (bool isSaved);

    void readTree (const juce::ValueTree& tree);
    /** The names in the order of the file: naturally, ignoring case. */
    juce::StringArray getSortedNames() const;
    /** The file's document, of the entries of those names (getSortedNames()). */
    std::unique_ptr<juce::XmlElement> createXml (const juce::StringArray& sortedNames) const;
    /** Reads the file's entries, without the changes; isLockHeld: the caller holds the file's update lock. The file
        this store last read or wrote, unchanged since, is not parsed again. */
    void readFile (bool isLockHeld);
    /** Keeps the entries as the file holds them now, which has that stamp (fileCopy). */
    void copyFile (const FileStamp& stamp);
    void readFileOnce();
    /** save() under the file's lock; false with the problem set. */
    bool writeChanges (int lockTimeoutMs);
    /** The kept changes, read under the file's lock, join this store's own for one save, all in the order they were
        made; true when some are another instance's or run's. */
    bool takeKeptChanges (const std::vector<KeptChangesFiles::Kept>& kept);
    /** Under the file's lock: the changes written lately (RecentChangesFile) that come after the oldest of this save's
        join them, all in their order, so that this save's older ones do not undo them. */
    void takeWrittenChanges();
    /** Under the file's lock, once the file holds this save's changes: they join the recent ones beside it. */
    void writeRecentChanges();
    /** The place of the oldest change of this store that waits (not one written lately); the largest there is when
        none waits. */
    juce::int64 getOldestOrder() const;
    /** Lets go of the recent changes read that come no later than that place: no change of this store needs them. */
    void forgetRecentChangesUpTo (juce::int64 order);
    static void sortByOrder (std::vector<Change>& list);
    /** Whether the change names what it acts on: one read from a file may not. */
    static bool isComplete (const Change& change);
    /** What makes a change read from a file unfit to apply (a name that is not valid, a value beyond the limit), as
        the end of a sentence; empty when nothing. */
    juce::String findUnfit (const Change& change) const;
    /** What makes a file of kept changes unfit to apply, as a sentence that says which items' changes are lost; empty
        when nothing. */
    juce::String checkKept (const juce::XmlElement& keptChanges) const;
    /** A change with its time and, unless it is for the recent changes beside the file, this store's mark. */
    std::unique_ptr<juce::XmlElement> toXml (const Change& own, bool withKeeper = true) const;
    /** A change of no known kind comes back without a name. */
    Change fromXml (const juce::XmlElement& element) const;
    bool readFileTree (juce::ValueTree& tree, juce::String& error) const;
    bool hideNamesNotIn (const NameTest& isNameKept);

    Entries getEntries() const;
    /** Whether the entries are exactly those (the same names, the same values: tags in the same order). */
    bool hasEntries (const Entries& entries) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UserDataStore)
};
