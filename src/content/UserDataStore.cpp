#include "content/UserDataStore.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "content/ItemAttributes.h"
#include "core/AtomicFileWriter.h"
#include "core/DamagedFile.h"
#include "core/EditOrder.h"
#include "core/FileUpdateLock.h"
#include "core/FileWrittenNotice.h"
#include "core/FolderListingCache.h"
#include "core/OutsideXmlReader.h"
#include "core/RandomNameNumber.h"
#include "core/RecentChangesFile.h"
#include "core/WorkerMessageLock.h"
#include "ui/TextHelpers.h"

namespace
{
const juce::Identifier newNameAttribute { "newName" }, beforeAttribute { "before" }, afterAttribute { "after" },
    timeAttribute { "time" }, keeperAttribute { "keeper" };
const juce::String changeTypeNames[] = { "set", "remove", "move" }; // in the order of Change::Type

// A log line names this many items at most, however many a save drops.
constexpr int maxLoggedNames = 10;

// A message names the items of a kept file that is set aside, each shortened to so many characters.
constexpr int maxQuotedLength = 100;

// Another instance holds a file for one write at a time; what it kept is tried again this much later.
constexpr int keptRetryMs = 250;

juce::String quoted (const juce::String& name)
{
    return "\"" + abbreviateEnd (showControlCharacters (name), maxQuotedLength) + "\"";
}

juce::String relativeKey (const juce::File& file, const juce::File& root)
{
    return toForwardSlashes (file.getRelativePathFrom (root));
}
} // namespace

//==============================================================================
template <>
juce::String UserDataStore<juce::StringArray>::toText (const juce::StringArray& tags)
{
    return tags.joinIntoString ("|");
}

template <>
juce::StringArray UserDataStore<juce::StringArray>::fromText (const juce::String& text)
{
    return ItemAttributes::parseTags (text);
}

template <>
bool UserDataStore<juce::StringArray>::isEmptyValue (const juce::StringArray& tags)
{
    return tags.isEmpty();
}

template <>
bool UserDataStore<juce::StringArray>::holdsControlCharacters (const juce::StringArray& tags)
{
    return std::any_of (tags.begin(), tags.end(),
                        [] (const juce::String& tag) { return showControlCharacters (tag) != tag; });
}

template <>
juce::StringArray UserDataStore<juce::StringArray>::merge (const juce::StringArray& current, const Change& own)
{
    // Tag by tag, so tags another instance gave the item meanwhile stay beside this one's.
    return ItemAttributes::applyTagEdit (current, own.before, own.after);
}

template <>
bool UserDataStore<juce::StringArray>::normalise (Change& change)
{
    // Only the tags the edit took off and those it gave: an edit made from a view older than the file still acts on
    // those tags alone.
    juce::StringArray removed, added;

    for (const auto& tag : change.before)
        if (! change.after.contains (tag))
            removed.addIfNotAlreadyThere (tag);

    for (const auto& tag : change.after)
        if (! change.before.contains (tag))
            added.addIfNotAlreadyThere (tag);

    change.before = removed;
    change.after = added;
    return ! removed.isEmpty() || ! added.isEmpty();
}

template <>
bool UserDataStore<juce::StringArray>::continueWith (Change&, const Change&)
{
    // Each action on a tag keeps its own time, so another instance's action on the tag made between them falls
    // between them too.
    return false;
}

template <>
juce::String UserDataStore<bool>::toText (const bool&)
{
    return {};
}

template <>
bool UserDataStore<bool>::fromText (const juce::String&)
{
    return true;
}

template <>
bool UserDataStore<bool>::isEmptyValue (const bool& isMarked)
{
    return ! isMarked;
}

template <>
bool UserDataStore<bool>::holdsControlCharacters (const bool&)
{
    return false;
}

template <>
juce::String UserDataStore<juce::String>::toText (const juce::String& text)
{
    return text;
}

template <>
juce::String UserDataStore<juce::String>::fromText (const juce::String& text)
{
    return text;
}

template <>
bool UserDataStore<juce::String>::isEmptyValue (const juce::String& text)
{
    return text.isEmpty();
}

template <>
bool UserDataStore<juce::String>::holdsControlCharacters (const juce::String&)
{
    // A description may hold line breaks; a value is held to its length (setMaxValueLength).
    return false;
}

// Marks and texts: a set gives the value the user named, whatever this store showed before.
template <typename Value>
Value UserDataStore<Value>::merge (const Value&, const Change& own)
{
    return own.after;
}

template <typename Value>
bool UserDataStore<Value>::normalise (Change&)
{
    return true;
}

template <typename Value>
bool UserDataStore<Value>::continueWith (Change& earlier, const Change& later)
{
    earlier.after = later.after;
    return true;
}

//==============================================================================
template <typename Value>
UserDataStore<Value>::UserDataStore (const juce::Identifier& rootTypeToUse, const juce::Identifier& valueAttributeToUse,
                                     const juce::String& storeNameToUse, bool isKept)
    : rootType (rootTypeToUse), valueAttribute (valueAttributeToUse), storeName (storeNameToUse), kept (isKept),
      keeperId (RandomNameNumber::draw()), writer (this)
{
}

template <typename Value>
UserDataStore<Value>::UserDataStore (const UserDataStore& store, ForJobWrite)
    : isItemThere (store.isItemThere), isValidName (store.isValidName), rootType (store.rootType),
      valueAttribute (store.valueAttribute), storeName (store.storeName), kept (store.kept), keeperId (store.keeperId),
      writer (store.writer), file (store.file), readOrder (store.readOrder), fileCopy (store.fileCopy),
      changes (store.changes), hasUntoldChanges (store.hasUntoldChanges), maxValueLength (store.maxValueLength),
      keptChangesFound (store.keptChangesFound)
{
}

template <typename Value>
UserDataStore<Value>::~UserDataStore()
{
    // A job's write asks the owner whether items are there: it ends before the owner goes.
    takeBackJobWrite (true);

    // The owner is half destroyed by now, so its callback must not run; only the data are kept.
    if (isUpdatePending() || isSaveAsked.load())
    {
        cancelPendingUpdate();
        saveAtClose();
    }
}

template <typename Value>
void UserDataStore<Value>::setFile (const juce::File& newFile)
{
    takeBackJobWrite (true);

    if (newFile != file)
    {
        changes.clear();
        lastSetOf.clear();
        keptChangesLookedFor = keptChangesFound = false;
        fileCopy = std::make_shared<FileCopy>();
        recent = {};
        latestSeen = {};
    }

    file = newFile;
    fileRead = false;
}

template <typename Value>
Value UserDataStore<Value>::get (const juce::String& name) const
{
    return map.contains (name) ? map[name] : Value();
}

template <typename Value>
juce::StringArray UserDataStore<Value>::getNames() const
{
    juce::StringArray names;

    for (auto it = map.begin(); it != map.end(); ++it)
        names.add (it.getKey());

    return names;
}

template <typename Value>
void UserDataStore<Value>::set (const juce::String& name, const Value& value)
{
    readFileOnce();
    change (name, value);
    askForSave();
}

template <typename Value>
void UserDataStore<Value>::remove (const juce::String& name)
{
    readFileOnce();

    // Only a name the store holds has a value to remove: anything else would be a write, and a failure, for nothing.
    if (! holds (name))
        return;

    if (recordsChanges())
        record ({ Change::Type::remove, name, {}, {}, {} });

    map.remove (name);
    shownStamp = {};
    askForSave();
}

template <typename Value>
void UserDataStore<Value>::move (const juce::String& oldName, const juce::String& newName)
{
    readFileOnce();

    if (! kept || ! holds (oldName))
        return;

    if (recordsChanges())
        record ({ Change::Type::move, oldName, newName, {}, {} });

    if (map.contains (oldName))
    {
        const auto value = map[oldName];
        map.remove (oldName);
        put (newName, value);
    }

    askForSave();
}

//==============================================================================
template <typename Value>
bool UserDataStore<Value>::save()
{
    // A job's write of the same changes ends first: a change is written once, at its own time.
    takeBackJobWrite (true);
    problem = {};

    // An empty File stands for "/" here, so it must never be written to.
    if (file == juce::File() || ! kept || (changes.empty() && ! keptChangesFound) || isHeld())
        return false;

    // Only what other instances kept waits: it is no reason to hold the loop while another instance writes.
    if (! writeChanges (changes.empty() ? 0 : FileUpdateLock::defaultTimeoutMs))
    {
        juce::Logger::writeToLog ("The changes to \"" + file.getFullPathName() + "\" are not written now. " +
                                  problem.describe());

        // Kept beside the file, a change waits for whichever instance writes next, which applies it in the order it
        // was made: a newer change another instance writes meanwhile is not undone by this one at its next write.
        keepOwnChanges();
        return false;
    }

    changes.clear();
    lastSetOf.clear();
    hasUntoldChanges = false;

    // Nothing of this store waits now for what was written there; a job's write leaves that to its store, whose
    // changes made meanwhile may.
    if (! isJobWriteCopy())
        recent.changes.clear();

    return true;
}

template <typename Value>
bool UserDataStore<Value>::writeChanges (int lockTimeoutMs)
{
    // A job of this process that holds the file writes again soon: a write for the message thread does not wait for
    // it, which could keep the message thread waiting for this write in turn.
    if (givesWayToJobs && FileUpdateLock::findJobHolder (file) != nullptr)
    {
        problem = WriteProblem::busyWithJob (file);
        return false;
    }

    // Another instance may have written since this one read: its entries are applied to, not written over.
    const FileUpdateLock lock (file, lockTimeoutMs);

    if (! lock.isLocked())
    {
        problem = lock.getProblem();
        return false;
    }

    AtomicFileWriter::removeLeftovers (file);

    // What this store kept beside the file comes back from there, unless another writer applied it meanwhile.
    eraseChanges (Change::Origin::keptHere);
    const auto keptFiles =
        KeptChangesFiles::read (file, [this] (const juce::XmlElement& keptChanges) { return checkKept (keptChanges); });
    const auto tookOthers = takeKeptChanges (keptFiles);
    readFile (true);
    isReadForSave = true;
    takeWrittenChanges();
    dropChangesOfGoneItems();
    Entries onDisk; // what the file held for the names the changes touch
    applyChanges (&onDisk);

    if (fileRead)
    {
        // Changes that leave the file as it is (a mark another instance set too, a move of a name the file lacks)
        // write nothing.
        const auto isSame = holdsAsBefore (onDisk);

        const auto names = isSame ? juce::StringArray() : getSortedNames();

        if (isSame || AtomicFileWriter::replaceWithText (file, createXml (names)->toString(), false, false, nullptr))
        {
            KeptChangesFiles::remove (keptFiles);
            keptChangesFound = false;
            shownStamp = FileStamp::of (file);

            if (! isSame)
            {
                readOrder = names;
                copyFile (shownStamp);
            }

            // Also a change that found the file as it makes it is the latest edit of its name, for the writers whose
            // older changes wait.
            if (std::any_of (changes.begin(), changes.end(),
                             [] (const Change& c) { return c.origin != Change::Origin::written; }))
                writeRecentChanges();
            keptChangesWritten = keptChangesWritten || tookOthers;

            if (! isSame || ! keptFiles.empty())
                FileWrittenNotice::tell (file, writer);

            return true;
        }

        problem = WriteProblem::fromErrorNumber (errno, file);
    }

    // The changes kept beside the file stay there until they are written; this store's own still show here.
    eraseChanges (Change::Origin::keptElsewhere);
    eraseChanges (Change::Origin::written);
    return false;
}

template <typename Value>
void UserDataStore<Value>::saveAtClose()
{
    // This is the update the closing owner has pending.
    cancelPendingUpdate();
    isSaveAsked = false;

    if (save() || ! recordsChanges() || isHeld())
        return;

    if (std::any_of (changes.begin(), changes.end(), [] (const Change& c) { return c.origin == Change::Origin::own; }))
        juce::Logger::writeToLog ("The changes to \"" + file.getFullPathName() +
                                  "\" could not be kept for later either, and are lost.");
}

template <typename Value>
void UserDataStore<Value>::keepOwnChanges()
{
    juce::XmlElement list ("changes");

    for (const auto& own : changes)
        if (own.origin == Change::Origin::own)
            list.addChildElement (toXml (own).release());

    if (list.getNumChildElements() == 0)
        return;

    if (! KeptChangesFiles::keep (file, list))
    {
        juce::Logger::writeToLog ("The changes to \"" + file.getFullPathName() +
                                  "\" could not be kept beside it either: " + juce::String (std::strerror (errno)));
        return;
    }

    for (auto& own : changes)
        if (own.origin == Change::Origin::own)
            own.origin = Change::Origin::keptHere;

    // On disk, a change is no longer continued: a later one of the name is a change of its own, at its own time.
    lastSetOf.clear();
}

template <typename Value>
UnsavedChanges UserDataStore<Value>::findUnsavedChanges()
{
    if (! takeBackJobWrite (false) || isSaveAsked.load() || isUpdatePending() || isTimerRunning())
        return UnsavedChanges::writing;

    forgetAppliedKeptChanges();

    if (changes.empty())
        return UnsavedChanges::none;

    const auto isKeptHere = [] (const Change& c) { return c.origin == Change::Origin::keptHere; };
    return std::all_of (changes.begin(), changes.end(), isKeptHere) ? UnsavedChanges::kept : UnsavedChanges::inMemory;
}

template <typename Value>
void UserDataStore<Value>::forgetAppliedKeptChanges()
{
    const auto isKeptHere = [] (const Change& c) { return c.origin == Change::Origin::keptHere; };

    if (std::any_of (changes.begin(), changes.end(), isKeptHere) && ! KeptChangesFiles::hasAny (file))
        eraseChanges (Change::Origin::keptHere);
}

template <typename Value>
void UserDataStore<Value>::eraseChanges (typename Change::Origin origin)
{
    changes.erase (
        std::remove_if (changes.begin(), changes.end(), [origin] (const Change& c) { return c.origin == origin; }),
        changes.end());
    lastSetOf.clear();
}

template <typename Value>
bool UserDataStore<Value>::takeKeptChanges (const std::vector<KeptChangesFiles::Kept>& keptElsewhere)
{
    std::vector<Change> taken;
    bool tookOthers = false;

    for (const auto& keptFile : keptElsewhere)
    {
        for (const auto* element : keptFile.changes->getChildIterator())
        {
            auto change = fromXml (*element);

            // What another process left is outside input: a change without a name or of no known kind is no change.
            if (isComplete (change))
            {
                tookOthers = tookOthers || change.origin == Change::Origin::keptElsewhere;
                EditOrder::seen (change.order);
                taken.push_back (std::move (change));
            }
        }
    }

    // The user's last edit wins whichever instance made it: each list is in the order its changes were made, and a
    // stable merge by place keeps that order, a kept change first where the places are equal.
    changes.insert (changes.begin(), taken.begin(), taken.end());
    sortByOrder (changes);
    lastSetOf.clear();
    return tookOthers;
}

template <typename Value>
void UserDataStore<Value>::takeWrittenChanges()
{
    if (changes.empty())
        return;

    // Only what was written since this store last read there: what it read before that it still holds, as far as a
    // change of its own that waits may need it.
    for (const auto& element : RecentChangesFile::readOn (file, recent.position, recent.latest))
    {
        // What another process left is outside input: a change of a name no user can give is not applied.
        if (auto change = fromXml (*element); isComplete (change) && findUnfit (change).isEmpty())
        {
            change.origin = Change::Origin::written;
            recent.changes.push_back (std::move (change));
        }
    }

    // Each of this save's changes comes no earlier than those written before it was made, and a written change comes
    // first where the places are equal, as a kept one does: only those that come later need applying again, after it.
    // One that comes no later than the oldest change here is needed by no change of this store again.
    forgetRecentChangesUpTo (getOldestOrder());

    if (recent.changes.empty())
        return;

    changes.insert (changes.begin(), recent.changes.begin(), recent.changes.end());
    sortByOrder (changes);
    lastSetOf.clear();
}

template <typename Value>
void UserDataStore<Value>::writeRecentChanges()
{
    // This save's own and kept changes: what it read there is there already.
    std::vector<std::unique_ptr<juce::XmlElement>> written;

    for (const auto& change : changes)
    {
        if (change.origin != Change::Origin::written)
        {
            recent.latest = juce::jmax (recent.latest, change.order);
            written.push_back (toXml (change, false));
        }
    }

    // Only a help against writers whose changes wait: the file itself is written.
    if (! RecentChangesFile::append (file, written, recent.latest, recent.position))
        juce::Logger::writeToLog ("The recent changes beside \"" + file.getFullPathName() +
                                  "\" could not be written: " + juce::String (std::strerror (errno)));
}

template <typename Value>
juce::int64 UserDataStore<Value>::getOldestOrder() const
{
    auto oldest = std::numeric_limits<juce::int64>::max();

    for (const auto& change : changes)
        if (change.origin != Change::Origin::written)
            oldest = juce::jmin (oldest, change.order);

    return oldest;
}

template <typename Value>
void UserDataStore<Value>::forgetRecentChangesUpTo (juce::int64 order)
{
    auto& read = recent.changes;
    read.erase (std::remove_if (read.begin(), read.end(), [order] (const Change& c) { return c.order <= order; }),
                read.end());
}

template <typename Value>
void UserDataStore<Value>::sortByOrder (std::vector<Change>& list)
{
    std::stable_sort (list.begin(), list.end(), [] (const Change& a, const Change& b) { return a.order < b.order; });
}

template <typename Value>
bool UserDataStore<Value>::isComplete (const Change& change)
{
    return change.name.isNotEmpty() && (change.type != Change::Type::move || change.newName.isNotEmpty());
}

template <typename Value>
juce::String UserDataStore<Value>::findUnfit (const Change& change) const
{
    for (const auto& name : { change.name, change.newName })
        if (name.isNotEmpty() && isValidName != nullptr && ! isValidName (name))
            return quoted (name) + " is not a valid name";

    // Only the value a change makes is judged: the one it replaces is only compared, whatever the file held.
    if (maxValueLength > 0 && toText (change.after).length() > maxValueLength)
        return "the value for " + quoted (change.name) + " is longer than " + juce::String (maxValueLength) +
               " characters";

    if (holdsControlCharacters (change.after))
        return "the value for " + quoted (change.name) + " holds a control character";

    return {};
}

template <typename Value>
juce::String UserDataStore<Value>::checkKept (const juce::XmlElement& keptChanges) const
{
    juce::String why;
    juce::StringArray names;

    for (const auto* element : keptChanges.getChildIterator())
    {
        const auto change = fromXml (*element);

        if (change.name.isEmpty())
            continue;

        for (const auto& name : { change.name, change.newName })
            if (name.isNotEmpty())
                names.add (name);

        if (why.isEmpty())
            why = findUnfit (change);
    }

    if (why.isEmpty())
        return {};

    // None of the file is applied: the sentence says whose changes are lost, to stand alone where it is told.
    juce::StringArray items;
    addNewNames (items, names);
    return "The changes kept for \"" + file.getFileName() + "\" of " + listQuotedNames (items, maxQuotedLength) +
           " are lost: " + why + ".";
}

template <typename Value>
std::unique_ptr<juce::XmlElement> UserDataStore<Value>::toXml (const Change& own, bool withKeeper) const
{
    auto element = std::make_unique<juce::XmlElement> (changeTypeNames[(int) own.type]);
    element->setAttribute (UserDataFormat::nameAttribute, own.name);

    if (own.type == Change::Type::move)
        element->setAttribute (newNameAttribute, own.newName);

    // An empty value is no attribute at all: the text of a mark is empty, and its presence says it is set.
    if (own.type == Change::Type::set && ! isEmptyValue (own.before))
        element->setAttribute (beforeAttribute, toText (own.before));

    if (own.type == Change::Type::set && ! isEmptyValue (own.after))
        element->setAttribute (afterAttribute, toText (own.after));

    element->setAttribute (timeAttribute, juce::String (own.order));

    if (withKeeper)
        element->setAttribute (keeperAttribute, keeperId);

    return element;
}

template <typename Value>
typename UserDataStore<Value>::Change UserDataStore<Value>::fromXml (const juce::XmlElement& element) const
{
    Change change { Change::Type::set, {}, {}, {}, {}, Change::Origin::keptElsewhere };
    const auto type = std::find (std::begin (changeTypeNames), std::end (changeTypeNames), element.getTagName());

    if (type == std::end (changeTypeNames))
        return change;

    change.type = (typename Change::Type) std::distance (std::begin (changeTypeNames), type);
    change.name = element.getStringAttribute (UserDataFormat::nameAttribute);
    change.newName = element.getStringAttribute (newNameAttribute);

    if (element.hasAttribute (beforeAttribute.toString()))
        change.before = fromText (element.getStringAttribute (beforeAttribute));

    if (element.hasAttribute (afterAttribute.toString()))
        change.after = fromText (element.getStringAttribute (afterAttribute));

    // Whatever clock it came from: once read and written, every edit made after it comes after it (EditOrder).
    change.order = element.getStringAttribute (timeAttribute).getLargeIntValue();

    if (element.getStringAttribute (keeperAttribute) == keeperId)
        change.origin = Change::Origin::keptHere;

    return change;
}

template <typename Value>
void UserDataStore<Value>::discardChanges()
{
    takeBackJobWrite (true);
    cancelPendingUpdate();
    isSaveAsked = false;
    changes.clear();
    lastSetOf.clear();
}

template <typename Value>
bool UserDataStore<Value>::load (const juce::StringArray& namesToKeep)
{
    return loadKeeping (makeNameTest (namesToKeep));
}

template <typename Value>
bool UserDataStore<Value>::loadKeeping (const NameTest& isNameKept)
{
    if (! kept)
        return false;

    // Changes kept beside the file by another instance or an earlier run are written at the first chance; when they
    // cannot be, the user hears why once.
    if (recordsChanges() && ! std::exchange (keptChangesLookedFor, true) && KeptChangesFiles::hasAny (file))
    {
        keptChangesFound = hasUntoldChanges = true;
        askForSave();
    }

    // The changes a job writes stay as they are until it gives them back; what they are is shown all the same.
    if (takeBackJobWrite (false))
        forgetAppliedKeptChanges();

    // Rebuilds follow every save: a file this store holds as it is, unchanged since, need not be read again.
    if (changes.empty() && shownStamp != FileStamp() && FileStamp::of (file) == shownStamp)
        return hideNamesNotIn (isNameKept);

    const auto before = getEntries();
    readFile (false);
    applyChanges();
    hideNamesNotIn (isNameKept);
    return ! hasEntries (before);
}

template <typename Value>
juce::ValueTree UserDataStore<Value>::toTree() const
{
    return juce::ValueTree::fromXml (*createXml (getSortedNames()));
}

template <typename Value>
std::unique_ptr<juce::XmlElement> UserDataStore<Value>::createXml (const juce::StringArray& names) const
{
    auto root = std::make_unique<juce::XmlElement> (rootType);

    if (storeName.isNotEmpty())
        root->setAttribute (UserDataFormat::nameAttribute, storeName);

    // Children go in last to first: each is put first, where adding one last would walk past all the others.
    for (auto i = names.size(); --i >= 0;)
    {
        auto item = std::make_unique<juce::XmlElement> (UserDataFormat::itemTag);
        item->setAttribute (UserDataFormat::nameAttribute, names[i]);

        if (valueAttribute.isValid())
            item->setAttribute (valueAttribute, toText (map[names[i]]));

        root->prependChildElement (item.release());
    }

    return root;
}

template <typename Value>
bool UserDataStore<Value>::fromTree (const juce::ValueTree& tree, const NameTest& isNameKept)
{
    if (! kept)
        return false;

    readTree (tree);
    fileRead = true;
    return hideNamesNotIn (isNameKept);
}

template <typename Value>
void UserDataStore<Value>::readFile (bool isLockHeld)
{
    // An empty File stands for "/": the store has no file, and its entries stay.
    if (file == juce::File())
    {
        fileRead = true;
        return;
    }

    // Taken first: a file replaced while it is read is read again next time.
    const auto stamp = FileStamp::of (file);

    // Every write gives the file a new stamp; one the user may no longer read is left to the full read, which keeps it.
    if (stamp != FileStamp() && stamp == fileCopy->stamp && ! DamagedFile::isUnreadable (file))
    {
        map.clear();

        for (const auto& [name, value] : fileCopy->entries)
            map.set (name, value);

        readOrder = fileCopy->order;
        shownStamp = stamp;
        fileRead = true;
        return;
    }

    juce::ValueTree tree;
    fileRead = DamagedFile::read (
        file, isLockHeld, [this, &tree] (juce::String& error) { return readFileTree (tree, error); }, problem);
    readTree (tree);
    shownStamp = fileRead ? stamp : FileStamp();
    copyFile (shownStamp);
}

template <typename Value>
void UserDataStore<Value>::copyFile (const FileStamp& stamp)
{
    // A new one: a job's write may still read the last.
    auto copy = std::make_shared<FileCopy>();
    copy->stamp = stamp;
    copy->order = readOrder;

    if (stamp != FileStamp())
    {
        copy->entries.reserve ((size_t) map.size());

        // As a read gives them back: tags written as text may come back otherwise.
        for (auto it = map.begin(); it != map.end(); ++it)
            copy->entries.emplace_back (it.getKey(), fromText (toText (it.getValue())));
    }

    fileCopy = std::move (copy);
}

template <typename Value>
bool UserDataStore<Value>::readFileTree (juce::ValueTree& tree, juce::String& error) const
{
    // A missing or empty file is the normal empty start.
    if (! file.exists() || (file.existsAsFile() && file.getSize() == 0))
        return true;

    std::unique_ptr<juce::XmlElement> xml;

    if (! OutsideXmlReader::parseFile (file, xml, error))
        return false;

    auto read = juce::ValueTree::fromXml (*xml);

    if (! read.hasType (rootType))
    {
        error = "\"" + file.getFileName() + "\" is not a " + rootType.toString() + " file.";
        return false;
    }

    tree = read;
    return true;
}

template <typename Value>
void UserDataStore<Value>::readFileOnce()
{
    // A change starts from the file's entries, so that what the store shows after it is the file's too.
    if (! fileRead && kept)
    {
        readFile (false);
        applyChanges();
    }
}

template <typename Value>
void UserDataStore<Value>::readTree (const juce::ValueTree& tree)
{
    map.clear();
    readOrder.clearQuick();
    shownStamp = {};

    if (! tree.hasType (rootType))
        return;

    for (const auto& item : tree)
    {
        if (item.hasType (UserDataFormat::itemTag))
        {
            if (const auto name = item[UserDataFormat::nameAttribute].toString(); name.isNotEmpty())
            {
                map.set (name, fromText (valueAttribute.isValid() ? item[valueAttribute].toString() : juce::String()));
                readOrder.add (name);
            }
        }
    }

    // Written by this product, the names are in order already; in any other order they are sorted anew when written.
    for (int i = 1; i < readOrder.size(); ++i)
    {
        if (readOrder[i - 1].compareNatural (readOrder[i]) > 0)
        {
            readOrder.clearQuick();
            break;
        }
    }
}

template <typename Value>
juce::StringArray UserDataStore<Value>::getSortedNames() const
{
    // A file of thousands is written again and again: the names it listed in order stay so, and only those added
    // since are sorted and merged in.
    std::unordered_set<juce::String> listed;
    std::vector<juce::String> inOrder, added;

    for (const auto& name : readOrder)
        if (map.contains (name) && listed.insert (name).second)
            inOrder.push_back (name);

    for (auto it = map.begin(); it != map.end(); ++it)
        if (listed.count (it.getKey()) == 0)
            added.push_back (it.getKey());

    const auto isBefore = [] (const juce::String& a, const juce::String& b) { return a.compareNatural (b) < 0; };
    std::sort (added.begin(), added.end(), isBefore);

    std::vector<juce::String> names (inOrder.size() + added.size());
    std::merge (inOrder.begin(), inOrder.end(), added.begin(), added.end(), names.begin(), isBefore);
    return { names.data(), (int) names.size() };
}

template <typename Value>
typename UserDataStore<Value>::NameTest UserDataStore<Value>::makeNameTest (const juce::StringArray& names)
{
    if (names.isEmpty())
        return nullptr;

    // A set: a store and a list of thousands each.
    auto set = std::make_shared<const std::unordered_set<juce::String>> (names.begin(), names.end());
    return [set] (const juce::String& name) { return set->count (name) > 0; };
}

template <typename Value>
bool UserDataStore<Value>::hideNamesNotIn (const NameTest& isNameKept)
{
    if (isNameKept == nullptr)
        return false;

    bool hidden = false;

    // In memory only: the list may be older than another instance's new item, whose entry must stay in the file.
    for (const auto& name : getNames())
    {
        if (! isNameKept (name))
        {
            map.remove (name);
            shownStamp = {};
            hidden = true;
        }
    }

    return hidden;
}

template <typename Value>
typename UserDataStore<Value>::Entries UserDataStore<Value>::getEntries() const
{
    Entries entries;

    for (auto it = map.begin(); it != map.end(); ++it)
        entries.emplace (it.getKey(), it.getValue());

    return entries;
}

template <typename Value>
bool UserDataStore<Value>::hasEntries (const Entries& entries) const
{
    if ((size_t) map.size() != entries.size())
        return false;

    for (auto it = map.begin(); it != map.end(); ++it)
        if (const auto found = entries.find (it.getKey()); found == entries.end() || ! (found->second == it.getValue()))
            return false;

    return true;
}

template <typename Value>
void UserDataStore<Value>::takeOver (const juce::File& root, const UserDataStore& other, const juce::File& otherRoot)
{
    if (! root.isAChildOf (otherRoot) && ! otherRoot.isAChildOf (root))
        return;

    readFileOnce();

    // Every file is checked against both roots, so a stored name holding ".." cannot reach outside them.
    for (auto it = other.map.begin(); it != other.map.end(); ++it)
        if (const auto f = otherRoot.getChildFile (it.getKey()); f.isAChildOf (root) && f.isAChildOf (otherRoot))
            if (const auto key = relativeKey (f, root); ! map.contains (key) || ! (map[key] == it.getValue()))
                change (key, it.getValue());

    for (const auto& name : getNames())
    {
        const auto f = root.getChildFile (name);

        if (f.isAChildOf (otherRoot) && f.isAChildOf (root) && ! other.map.contains (relativeKey (f, otherRoot)))
            change (name, Value());
    }

    save();

    // What another store held for files that are gone meanwhile simply goes: nobody asked for it here.
    refusedNames.clear();
    refusedKeptNames.clear();
}

template <typename Value>
void UserDataStore<Value>::flush()
{
    if (! isUpdatePending() && ! isSaveAsked.load() && jobWrite == nullptr)
        return;

    cancelPendingUpdate();
    takeBackJobWrite (true);
    jobWriteToTell.reset();
    isSaveAsked = false;
    tell (save());
}

template <typename Value>
void UserDataStore<Value>::setSavesSpaced (bool shouldBeSpaced)
{
    // A job's first changes wait for the spacing too; those made while the saves were spaced get their save at its end.
    if (shouldBeSpaced)
    {
        lastSpacedSaveTime = juce::Time::getMillisecondCounter();
        numChangesUnwritten = 0;
    }

    if (savesSpaced.exchange (shouldBeSpaced) && ! shouldBeSpaced && saveSkipped.exchange (false))
        triggerAsyncUpdate();
}

template <typename Value>
void UserDataStore<Value>::writeFromJob (bool onlyWhenDue)
{
    jassert (! juce::MessageManager::existsAndIsLockedByCurrentThread());

    const auto isDue = [this]
    {
        const auto numChanges = numChangesUnwritten.load();
        return savesSpaced.load() && numChanges > 0 &&
               (juce::Time::getMillisecondCounter() - lastSpacedSaveTime >= (juce::uint32) spacedSaveIntervalMs ||
                numChanges >= maxSpacedChanges);
    };

    if (onlyWhenDue && ! isDue())
        return;

    std::shared_ptr<JobWrite> write;

    if (! WorkerMessageLock::run (
            [this, &write]
            {
                write = takeJobWrite();
                return true;
            }))
    {
        // Stopped: the message thread saves what waits.
        askForSave();
        return;
    }

    if (write == nullptr)
        return;

    write->isSaved = write->copy->save();
    write->done.signal();
    handBack (write);
}

template <typename Value>
void UserDataStore<Value>::handBack (const std::shared_ptr<JobWrite>& write)
{
    // From here on the store may take the write back and be destroyed at any moment: it is reached only while it
    // holds still, the message thread held off and the store's pointer read under its lock.
    const auto giveBackToStore = [&write]
    {
        const std::lock_guard<std::mutex> lock (write->storeLock);

        if (write->store != nullptr)
            write->store->giveBack (*write);

        return true;
    };

    if (WorkerMessageLock::run (giveBackToStore))
        return;

    // Stopped meanwhile: the message thread takes it back at its next update.
    const std::lock_guard<std::mutex> lock (write->storeLock);

    if (write->store != nullptr)
        write->store->triggerAsyncUpdate();
}

template <typename Value>
std::shared_ptr<typename UserDataStore<Value>::JobWrite> UserDataStore<Value>::takeJobWrite()
{
    lastSpacedSaveTime = juce::Time::getMillisecondCounter();
    numChangesUnwritten = 0;

    if (jobWrite != nullptr || file == juce::File() || ! kept || (changes.empty() && ! keptChangesFound) || isHeld())
        return nullptr;

    jobWrite = std::make_shared<JobWrite>();
    jobWrite->store = this;
    jobWrite->copy.reset (new UserDataStore (*this, ForJobWrite()));
    jobWrite->numChanges = changes.size();
    jobWrite->copy->recent = std::exchange (recent, {});

    // Those changes stay as they are while the job writes them: a value set again meanwhile is a change of its own.
    lastSetOf.clear();
    return jobWrite;
}

template <typename Value>
void UserDataStore<Value>::giveBack (JobWrite& write)
{
    if (jobWrite.get() != &write)
        return;

    const auto taken = std::exchange (jobWrite, nullptr);
    write.store = nullptr;
    write.unfinished.reset();
    auto& copy = *write.copy;

    // Only changes were added meanwhile (whatever else changes them waits for the write first).
    jassert (write.numChanges <= changes.size());
    const auto numLeft = copy.changes.size();
    copy.changes.insert (copy.changes.end(), std::make_move_iterator (changes.begin() + (long) write.numChanges),
                         std::make_move_iterator (changes.end()));
    const auto hasNewChanges = copy.changes.size() > numLeft;
    changes = std::move (copy.changes);
    lastSetOf.clear();

    // A write that could not read the file (the lock was busy...) leaves the entries as they are, as a save does.
    if (copy.isReadForSave)
    {
        map.swapWith (copy.map);
        readOrder.swapWith (copy.readOrder);
        fileCopy = copy.fileCopy;
        shownStamp = copy.shownStamp;
        fileRead = copy.fileRead;
    }

    // What the write read there may still go after the changes made meanwhile, and only after those.
    recent = std::move (copy.recent);
    forgetRecentChangesUpTo (getOldestOrder());

    problem = copy.problem;
    keptChangesFound = copy.keptChangesFound;
    keptChangesWritten = keptChangesWritten || copy.keptChangesWritten;
    hasUntoldChanges = copy.hasUntoldChanges || hasNewChanges;
    addNewNames (refusedNames, copy.refusedNames);
    addNewNames (refusedKeptNames, copy.refusedKeptNames);
    applyChanges (nullptr, numLeft);

    // The owner hears of it on the message thread.
    jobWriteToTell = write.isSaved;
    triggerAsyncUpdate();
}

template <typename Value>
bool UserDataStore<Value>::takeBackJobWrite (bool shouldWait)
{
    if (jobWrite == nullptr)
        return true;

    if (! jobWrite->done.wait (shouldWait ? -1.0 : 0.0))
        return false;

    const auto write = jobWrite;
    const std::lock_guard<std::mutex> lock (write->storeLock);
    giveBack (*write);
    return true;
}

template <typename Value>
void UserDataStore<Value>::handleAsyncUpdate()
{
    // A write whose thread was stopped before it could give it back is taken back here.
    takeBackJobWrite (false);

    // What a write that ended came to is told first; what waits now is written next.
    if (jobWriteToTell.has_value())
        tell (*std::exchange (jobWriteToTell, std::nullopt));

    if (! isSaveAsked.load())
        return;

    if (savesSpaced.load())
    {
        // A job writes its changes as it goes (writeFromJob); what a job that does not write leaves is saved now and
        // then. The end of the spacing asks for the last save.
        const auto now = juce::Time::getMillisecondCounter();

        if (jobWrite != nullptr || now - lastSpacedSaveTime < (juce::uint32) unwrittenSpacingMs)
        {
            saveSkipped = true;

            // The spacing may have ended on another thread meanwhile, without seeing this.
            if (! savesSpaced.load() && saveSkipped.exchange (false))
                triggerAsyncUpdate();

            return;
        }

        lastSpacedSaveTime = now;
        numChangesUnwritten = 0;
    }

    writeInBackground();
}

template <typename Value>
void UserDataStore<Value>::timerCallback()
{
    stopTimer();
    isSaveAsked = true;
    writeInBackground();
}

template <typename Value>
void UserDataStore<Value>::askForSave()
{
    isSaveAsked = true;
    triggerAsyncUpdate();
}

template <typename Value>
void UserDataStore<Value>::writeInBackground()
{
    // One write at a time: the one that runs asks for this again as it is given back.
    if (jobWrite != nullptr)
        return;

    isSaveAsked = false;
    const auto write = takeJobWrite();

    // Nothing to write (no file, no changes, writes held): told at once, as every update is.
    if (write == nullptr)
    {
        tell (save());
        return;
    }

    write->copy->givesWayToJobs = true;
    write->unfinished.emplace();

    if (! writerThread.has_value())
        writerThread.emplace();

    writerThread->get().add (
        [write]
        {
            write->isSaved = write->copy->save();
            write->done.signal();

            // The store takes it back on the message thread: the writer never waits for that thread, which may wait
            // for a write of another store behind this one.
            const std::lock_guard<std::mutex> lock (write->storeLock);

            if (write->store != nullptr)
                write->store->triggerAsyncUpdate();
        });
}

template <typename Value>
void UserDataStore<Value>::tell (bool isSaved)
{
    // A job of this process holds the file for one write, or only what other instances kept waits and another holds
    // the file for a moment: neither is the user's failure, and the next try writes it.
    if (! isSaved &&
        (problem.kind == WriteProblem::Kind::busyWithJob || (changes.empty() && keptChangesFound && problem.isBusy())))
    {
        startTimer (keptRetryMs);
    }
    else if (! isSaved && problem.isProblem() && hasUntoldChanges)
    {
        hasUntoldChanges = false;

        if (onWriteFailed != nullptr)
            onWriteFailed (problem);
    }

    // Also after a save that wrote nothing else.
    if (! refusedNames.isEmpty() && onChangesRefused != nullptr)
        onChangesRefused (std::exchange (refusedNames, {}));

    if (! refusedKeptNames.isEmpty() && onKeptChangesRefused != nullptr)
        onKeptChangesRefused (std::exchange (refusedKeptNames, {}));

    if (std::exchange (keptChangesWritten, false) && onKeptChangesWritten != nullptr)
        onKeptChangesWritten();

    if (onUpdate != nullptr)
        onUpdate();
}

template <typename Value>
void UserDataStore<Value>::change (const juce::String& name, const Value& value)
{
    // Only a file takes changes; the entries of a store without one (the pins) are all there is.
    if (recordsChanges())
        record ({ Change::Type::set, name, {}, get (name), value });

    put (name, value);
}

template <typename Value>
void UserDataStore<Value>::record (Change newChange)
{
    hasUntoldChanges = true;
    ++numChangesUnwritten;

    // After every change written before it, whatever the clocks: the latest written beside the file is looked at, at
    // most once a millisecond, which a job's thousands of changes would otherwise repeat for each.
    if (const auto now = juce::Time::getMillisecondCounterHiRes(); now - lastLookMs >= 1.0)
    {
        lastLookMs = now;
        RecentChangesFile::readLatest (file, latestSeen);
    }

    newChange.order = EditOrder::next();

    if (newChange.type != Change::Type::set)
    {
        // A value set after a move or a removal of the name acts on what that left: it continues nothing before.
        lastSetOf.erase (newChange.name);
        lastSetOf.erase (newChange.newName);
        changes.push_back (std::move (newChange));
        return;
    }

    const auto changesSomething = normalise (newChange);

    // A value set again replaces the set before it and takes its later time; the changes of other names between
    // them do not touch this name, so it may stay where it is.
    if (const auto earlier = lastSetOf.find (newChange.name);
        earlier != lastSetOf.end() && continueWith (changes[earlier->second], newChange))
    {
        changes[earlier->second].order = newChange.order;
        return;
    }

    if (! changesSomething)
        return;

    lastSetOf[newChange.name] = changes.size();
    changes.push_back (std::move (newChange));
}

template <typename Value>
bool UserDataStore<Value>::holds (const juce::String& name)
{
    if (map.contains (name) || ! recordsChanges())
        return map.contains (name);

    // A change kept at another instance's close may give the name a value at the next save.
    if (KeptChangesFiles::hasAny (file))
        return true;

    // The file this store read or wrote, unchanged since: a delete job asks this for each of thousands of names.
    const auto stamp = FileStamp::of (file);

    if (stamp == fileCopy->stamp || stamp == FileStamp())
        return stamp != FileStamp() && fileCopy->holds (name);

    // Written elsewhere since: it may hold the name. The save finds out under the lock, rather than a read of a file of
    // thousands here.
    return true;
}

template <typename Value>
void UserDataStore<Value>::dropChangesOfGoneItems()
{
    if (isItemThere == nullptr)
        return;

    // The checks of many names read each folder once, as it is now, also on a job's thread that listed it before.
    const FolderListingCache::Scope oneListing (true);

    // One pass from the last change back, knowing for each name where a value it has at that point ends up after the
    // later moves: at another name, or nowhere when a later change removes it (then it needs no look).
    std::unordered_map<juce::String, std::optional<juce::String>> goesTo;
    std::unordered_map<juce::String, bool> isThere;
    const auto destination = [&goesTo] (const juce::String& name)
    {
        const auto found = goesTo.find (name);
        return found != goesTo.end() ? found->second : std::optional<juce::String> (name);
    };

    std::vector<Change> remaining;
    juce::StringArray gone, goneKept;

    for (auto it = changes.rbegin(); it != changes.rend(); ++it)
    {
        if (it->type == Change::Type::remove)
        {
            goesTo[it->name] = std::nullopt;
        }
        else if (it->type == Change::Type::move)
        {
            goesTo[it->name] = destination (it->newName);
        }
        else if (const auto to = destination (it->name); to.has_value())
        {
            auto there = isThere.find (*to);

            if (there == isThere.end())
                there = isThere.emplace (*to, isItemThere (*to)).first;

            if (! there->second)
            {
                // A change written before went with its item then; it is nobody's to hear of now.
                if (it->origin != Change::Origin::written)
                    (it->origin == Change::Origin::keptElsewhere ? goneKept : gone).add (it->name);

                continue;
            }
        }

        remaining.push_back (std::move (*it));
    }

    std::reverse (remaining.begin(), remaining.end());
    changes = std::move (remaining);
    lastSetOf.clear();

    if (gone.isEmpty() && goneKept.isEmpty())
        return;

    // Backwards, as found: the earliest change first.
    std::reverse (gone.begin(), gone.end());
    std::reverse (goneKept.begin(), goneKept.end());
    addNewNames (refusedNames, gone);
    addNewNames (refusedKeptNames, goneKept);

    // One line per save, however many changes it drops.
    auto names = gone;
    names.addArray (goneKept);
    const auto numNames = names.size();
    names.removeRange (maxLoggedNames, numNames);
    juce::Logger::writeToLog (juce::String (numNames) + " changes to \"" + file.getFullPathName() +
                              "\" are not written: their items were renamed or deleted meanwhile (\"" +
                              names.joinIntoString ("\", \"") + "\"" + (numNames > maxLoggedNames ? ", ...)." : ")."));
}

template <typename Value>
void UserDataStore<Value>::applyChanges (Entries* before, size_t firstChange)
{
    if (changes.size() > firstChange)
        shownStamp = {};

    // The empty value stands for an entry that was not there.
    const auto remember = [this, before] (const juce::String& name)
    {
        if (before != nullptr)
            before->try_emplace (name, get (name));
    };

    for (auto i = firstChange; i < changes.size(); ++i)
    {
        const auto& own = changes[i];
        remember (own.name);

        if (own.type == Change::Type::set)
        {
            put (own.name, merge (get (own.name), own));
        }
        else if (map.contains (own.name))
        {
            const auto value = map[own.name];
            map.remove (own.name);

            if (own.type == Change::Type::move)
            {
                remember (own.newName);
                put (own.newName, value);
            }
        }
    }
}

template <typename Value>
bool UserDataStore<Value>::holdsAsBefore (const Entries& before) const
{
    return std::all_of (before.begin(), before.end(),
                        [this] (const auto& entry) { return get (entry.first) == entry.second; });
}

template <typename Value>
void UserDataStore<Value>::put (const juce::String& name, const Value& value)
{
    shownStamp = {};

    if (isEmptyValue (value))
        map.remove (name);
    else
        map.set (name, value);
}

template <typename Value>
bool UserDataStore<Value>::isHeld() const
{
    return isWriteHeld != nullptr && isWriteHeld();
}

template class UserDataStore<juce::StringArray>;
template class UserDataStore<bool>;
template class UserDataStore<juce::String>;
