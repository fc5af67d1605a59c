#include "content/DirectoryContent.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <utility>

#include "content/ContentHost.h"
#include "content/ItemAttributes.h"
#include "content/ItemFiles.h"
#include "content/KeptItemWork.h"
#include "core/AtomicFileWriter.h"
#include "core/DamagedFile.h"
#include "core/EditOrder.h"
#include "core/FileRename.h"
#include "core/FileUpdateLock.h"
#include "core/FolderListingCache.h"
#include "core/KeptChangesFiles.h"
#include "core/LetterCase.h"
#include "core/OutsideXmlReader.h"
#include "core/RegularFile.h"
#include "core/SafeFileName.h"
#include "core/WorkerMessageLock.h"

namespace
{
constexpr juce::int64 nanosecondsPerMillisecond = 1000000;

/** A file that this process may read but that nobody may write, or this process may not: whoever runs the host (also
    root) leaves it as it is. One it may not read is refused when it is read. */
bool isReadOnlyFile (const juce::File& file)
{
    struct stat info;
    const auto pathName = file.getFullPathName();
    const auto* path = pathName.toRawUTF8();
    return ::stat (path, &info) == 0 && ::faccessat (AT_FDCWD, path, R_OK, AT_EACCESS) == 0 &&
           ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::faccessat (AT_FDCWD, path, W_OK, AT_EACCESS) != 0);
}
} // namespace

DirectoryContent::DirectoryContent (ContentHost& hostToUse, const juce::String& sourceName, int contentType,
                                    const juce::File& folderToUse, const juce::String& extension)
    : ContentSource (hostToUse, sourceName, contentType, false, true, true), folder (folderToUse),
      itemExtension (extension)
{
    keepNotification.onNotify = [this] { keepUnkept(); };
}

DirectoryContent::~DirectoryContent()
{
    // The work handed over is made without this source from now on, also by the writer's end among this source's
    // members.
    sourceWhileAlive->store (nullptr);

    // Here isItemThere still answers for this folder, so the marks and tags kept for gone names are not written.
    saveUserDataAtClose();
}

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
    return isInFolder (itemName) ? ItemFiles::findChildFile (folder, itemName + itemExtension) : juce::File();
}

bool DirectoryContent::isItemThere (const juce::String& itemName) const
{
    return isInFolder (itemName) && ItemFiles::isRegularFileSpelledSo (folder, itemName, itemExtension);
}

SaveTarget DirectoryContent::takeSaveTarget (const juce::String& itemName)
{
    JUCE_ASSERT_MESSAGE_THREAD

    // The item the name means, as a save takes it: the one spelled so, else one of the name in other letters.
    const auto* existing = findItem (itemName);
    return existing != nullptr ? SaveTarget::of (folder, existing->name, itemExtension, getItemDigest()) : SaveTarget();
}

bool DirectoryContent::handOverSave (const juce::String& itemName, const SaveTarget& target,
                                     const std::optional<ItemAttributes>& editedFrom, const juce::String& content)
{
    // A host's thread that deletes the plug-in hands over what its browser held, with the message thread held off.
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

    juce::String error;

    if (host.isRestoredFromBackup() || ! ItemFiles::isValidItemName (itemName) || ! readsAsItem (content, error))
        return false;

    // Made ready to be written over the item confirmed, also once this source is gone.
    const auto start = takeItemWriteStart (target.isNothing() ? itemName : target.itemName, target.isNothing());
    handedOverWrites->add (HandedOverItemWrites::save (getHandedOverOrigin(),
                                                       { itemName, target, editedFrom, content, start.timeMs },
                                                       prepareState (content, editedFrom, start.shown)));
    return true;
}

bool DirectoryContent::handOverRename (const juce::String& oldName, const juce::String& newName,
                                       std::function<void()> onRenamed)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

    if (host.isRestoredFromBackup() || oldName == newName || ! ItemFiles::isValidItemName (newName))
        return false;

    handedOverWrites->add (
        HandedOverItemWrites::rename (getHandedOverOrigin(), oldName, newName, std::move (onRenamed)));
    return true;
}

HandedOverItemWrites::Origin DirectoryContent::getHandedOverOrigin() const
{
    return { sourceWhileAlive, folder, itemExtension, favourites.getFile(), getItemDigest() };
}

bool DirectoryContent::areEditsKept (const juce::StringArray& itemNames) const
{
    return std::none_of (itemNames.begin(), itemNames.end(),
                         [this] (const juce::String& name) { return unkept.contains (name); });
}

juce::File DirectoryContent::findItemFileSpelledSo (const juce::String& itemName) const
{
    return isInFolder (itemName) ? ItemFiles::findChildFileSpelledSo (folder, itemName, itemExtension) : juce::File();
}

bool DirectoryContent::isInFolder (const juce::String& itemName) const
{
    // Names come from other files too: one with a separator or "..", or an absolute path, names no file of the folder.
    const auto fileName = itemName + itemExtension;
    const auto child = folder.getChildFile (fileName);
    return itemName.isNotEmpty() && child.getParentDirectory() == folder && child.getFileName() == fileName;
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
    prepareScan();

    if (! force && isShownAsItIs())
        return;

    const auto readNumber = ++numReads;
    show (DirectoryListing::read (makeRequest(), [] { return false; }), readNumber, numEditWrites);
}

bool DirectoryContent::isFirstListPending() const
{
    return shownRead == 0 && numReads > 0;
}

bool DirectoryContent::isListInItemOrder() const
{
    return ! isRenamedInPlace && getFirstAddedIndex() == items.size();
}

bool DirectoryContent::scanLater (bool force)
{
    prepareScan();

    // The rebuild waits for the read that runs: one more follows it, as what changed meanwhile may need it.
    if (listReader.isReading())
    {
        laterRead.isAskedAgain = true;
        laterRead.isForced = laterRead.isForced || force;
        return true;
    }

    if (! force && isShownAsItIs())
        return false;

    startLaterRead();
    return true;
}

void DirectoryContent::prepareScan()
{
    // Changes kept beside the folder are written by a series of short steps, this instance's or another's, and a scan
    // shows them as they will be. Not while the editor that asked for this list is built and shown: a moment later.
    if (KeptChangesFiles::hasAny (folder))
        series.start (true);

    if (! keptHere.empty())
        forgetEndedKeptEdits (KeptChangesFiles::findAll (folder));
}

bool DirectoryContent::forgetEndedKeptEdits (const juce::Array<juce::File>& keptFiles)
{
    const auto sizeBefore = keptHere.size();
    keptHere.erase (std::remove_if (keptHere.begin(), keptHere.end(),
                                    [&keptFiles] (const KeptHere& kept)
                                    {
                                        return std::none_of (kept.files.begin(), kept.files.end(),
                                                             [&keptFiles] (const juce::File& file)
                                                             { return keptFiles.contains (file); });
                                    }),
                    keptHere.end());

    if (keptHere.size() == sizeBefore)
        return false;

    // Written or ended by whoever took them: the items show what their files hold now, read again whatever the
    // folder's time says, as will the save dialog and the next save over them.
    scannedStamp = {};
    return true;
}

void DirectoryContent::keptFilesListed (const juce::Array<juce::File>& files)
{
    if (forgetEndedKeptEdits (files))
        requestRescan (false);
}

bool DirectoryContent::isShownAsItIs() const
{
    // Other instances add, rename and delete files too: a folder that changed since the last scan is read again.
    return FileStamp::of (folder) == scannedStamp;
}

DirectoryListing::Request DirectoryContent::makeRequest()
{
    return { folder, itemExtension, listing, [this] (const juce::File& file) { return makeItem (file); } };
}

void DirectoryContent::startLaterRead()
{
    laterRead.number = ++numReads;
    laterRead.itemWrites = getNumItemWrites();
    laterRead.editWrites = numEditWrites;
    listReader.start (makeRequest());
}

void DirectoryContent::laterReadDone (DirectoryListing::Read read)
{
    const auto done = std::exchange (laterRead, {});

    // What this source wrote into the folder while it was read shows already, and the read may have missed it: the
    // list is read again, by a rebuild that a job's hold keeps back until the job ends. What was read stays for it.
    if (getNumItemWrites() != done.itemWrites)
    {
        backgroundRelease->add (std::exchange (listing, std::move (read.listing)));
        backgroundRelease->add (std::make_shared<ItemList> (std::move (read.items)));
        isListAsRead = false;
        requestRescan (true);
        return;
    }

    // A rebuild that read the folder at once after this read began shows a newer list already.
    if (done.number > shownRead)
        rebuildWith ([&] { show (std::move (read), done.number, done.editWrites); });

    if (done.isAskedAgain && ! scanLater (done.isForced))
        rebuildItems (done.isForced);
}

void DirectoryContent::show (DirectoryListing::Read read, int readNumber, int editWritesBefore)
{
    // What writers killed mid-write left goes as soon as it is seen, not only with the next write into the folder.
    // Tried once: a writer that holds the folder may still be writing its own.
    if (! read.leftovers.isEmpty())
        if (const FileUpdateLock lock (folder, 0); lock.isLocked())
            AtomicFileWriter::removeLeftovers (read.leftovers);

    // The listing and the list shown before go on another thread: a hundred thousand items take long to free.
    backgroundRelease->add (std::exchange (listing, std::move (read.listing)));
    shownRead = readNumber;
    isRenamedInPlace = false;
    auto& found = read.items;

    // What a series wrote before the read began, the read saw.
    for (auto written = editWrites.begin(); written != editWrites.end();)
        written = written->second.number <= editWritesBefore ? editWrites.erase (written) : std::next (written);

    // Changes not written yet show as they will be once written: one look-up per item, and only the items that have
    // them take their attributes anew.
    if (const auto shownOtherwise = getNamesShownOtherwise(); ! shownOtherwise.empty())
        for (auto& item : found)
            if (shownOtherwise.count (item.name) > 0)
                item.attributes = getShownAttributes (item.name, item.attributes);

    // The results pane points into the list until its next search: while the folder holds the same files in the same
    // order, the items stay where they are and only take what their files hold now, each swapped with its read.
    const auto isSameFileList =
        std::equal (found.begin(), found.end(), items.begin(), items.end(),
                    [] (const ContentItem& read, const ContentItem& listed) { return read.name == listed.name; });

    if (isSameFileList)
    {
        const juce::ScopedLock lock (items.getLock());
        std::swap_ranges (found.begin(), found.end(), items.begin());
    }
    else
    {
        items.swapWith (found);
    }

    backgroundRelease->add (std::make_shared<ItemList> (std::move (found)));
    isListAsRead = true;

    // File times advance in clock ticks of a few milliseconds, so a change in the tick of this read would leave the
    // time as it is: while the time is that recent, the next scan reads the folder again.
    const auto& stamp = listing->getFolderStamp();
    const auto ageMs = juce::Time::currentTimeMillis() - stamp.modifiedNs / nanosecondsPerMillisecond;
    scannedStamp = ageMs > recentChangeMs ? stamp : FileStamp();

    // Work handed over that an earlier run could not make waits for the first list: a save takes the preset it means
    // from it, as it would have then.
    if (! std::exchange (isKeptWorkTaken, true) && ! host.isRestoredFromBackup() && KeptItemWork::isAnyKept (folder))
        handedOverWrites->add (KeptItemWork::make (getHandedOverOrigin()));
}

std::unordered_set<juce::String> DirectoryContent::getNamesShownOtherwise() const
{
    std::unordered_set<juce::String> names;
    visitEditsNotWritten (
        [&names] (const KeptItemEdits& edits)
        {
            for (const auto& itemName : edits.getItemNames())
                names.insert (itemName);
        });

    for (const auto& [itemName, written] : editWrites)
        names.insert (itemName);

    return names;
}

ItemAttributes DirectoryContent::getShownAttributes (const juce::String& itemName, const ItemAttributes& inFile) const
{
    const auto written = editWrites.find (itemName);
    return withEditsApplied (itemName, written != editWrites.end() ? written->second.attributes : inFile);
}

void DirectoryContent::updateTagLists()
{
    if (listing == nullptr)
    {
        ContentSource::updateTagLists();
        return;
    }

    const auto shownOtherwise = getNamesShownOtherwise();

    if (shownOtherwise.empty())
    {
        allTags = listing->getTally().getTags();
        authorTags = listing->getTally().getAuthorTags();
        return;
    }

    auto tally = listing->getTally();

    for (const auto& itemName : shownOtherwise)
    {
        if (const auto* inFile = listing->findAttributes (itemName))
        {
            tally.remove (*inFile);
            tally.add (getShownAttributes (itemName, *inFile));
        }
    }

    allTags = tally.getTags();
    authorTags = tally.getAuthorTags();
}

ContentSource::UserAttributes::NameTest DirectoryContent::getNameTestToKeep()
{
    // An item renamed in place is found by a walk over the list (findListed): the base's set then, built once.
    if (isRenamedInPlace || items.isEmpty())
        return ContentSource::getNameTestToKeep();

    return [this] (const juce::String& itemName) { return findListed (itemName, true) != nullptr; };
}

void DirectoryContent::markItems (const UserAttributes& store, bool ContentItem::*mark)
{
    // An item renamed in place is found by a walk over the list (findListed), and, unless the list is as read, a
    // search costs a few dozen comparisons: the base's look-ups then, and for a store of more than a few names per
    // thousand items.
    constexpr int itemsPerSoughtName = 256;

    if (isRenamedInPlace || (! isListAsRead && store.getNumNames() > items.size() / itemsPerSoughtName))
    {
        ContentSource::markItems (store, mark);
        return;
    }

    for (auto& item : items)
        item.*mark = false;

    // A name means one file: the one item spelled so.
    for (const auto& itemName : store.getNames())
        if (auto* item = findListed (itemName, true))
            item->*mark = true;
}

void DirectoryContent::stopReading()
{
    listReader.stop();
}

bool DirectoryContent::applyItem (ContentItem* item, juce::String& error)
{
    const auto file = findItemFileSpelledSo (item->name);

    // Gone meanwhile: no other spelling of the name is loaded instead, and the list shows the folder as it is.
    if (! RegularFile::exists (file))
    {
        requestRescan (true);
        return false;
    }

    return loadFile (file, error);
}

bool DirectoryContent::restoreSnapshot (const juce::String& snapshot)
{
    return restoreStateText (snapshot);
}

bool DirectoryContent::writeItemTags (const juce::String& itemName, const juce::StringArray& tags)
{
    return editItem (itemName, [&tags] (ItemAttributes& attributes) { attributes.tags = tags; });
}

bool DirectoryContent::writeItemAuthor (const juce::String& itemName, const juce::String& author)
{
    return editItem (itemName, [&author] (ItemAttributes& attributes) { attributes.author = author; });
}

bool DirectoryContent::writeItemDescription (const juce::String& itemName, const juce::String& description)
{
    return editItem (itemName, [&description] (ItemAttributes& attributes) { attributes.desc = description; });
}

bool DirectoryContent::renameItemData (const juce::String& oldName, const juce::String& newName)
{
    if (! isInFolder (oldName))
        return false;

    const auto step = getItemFiles().rename (oldName, newName, takeFileChangeTime());

    if (step.outcome == FolderItemFiles::Step::Outcome::failed)
        writeReports.setProblem (
            describeFailedRename (step.errorNumber, findItemFileSpelledSo (oldName), step.file, step.strayName));

    if (! step.isMade())
        return false;

    // The item takes the new name where it stands; the list is read again to put it in its place.
    isRenamedInPlace = true;
    isListAsRead = false;
    requestRescan (true);
    return true;
}

WriteProblem DirectoryContent::describeFailedRename (int errorNumber, const juce::File& oldFile,
                                                     const juce::File& newFile, const juce::File& strayName)
{
    if (strayName == juce::File())
        return WriteProblem::fromErrorNumber (errorNumber, newFile);

    // The step back failed too: the list shows the file where it is, and the user learns how it came there.
    requestRescan (true);
    const auto where = juce::String (oldFile.existsAsFile() ? "It also has the name \"" : "It now has the name \"") +
                       strayName.getFileName() + "\".";
    return { WriteProblem::Kind::refused, folder, juce::String (std::strerror (errorNumber)) + ". " + where };
}

ContentSource::ItemWriteStart DirectoryContent::takeItemWriteStart (const juce::String& itemName, bool isNew)
{
    const auto timeMs = takeFileChangeTime();

    if (isNew)
        return { nullptr, timeMs };

    // Edits another writer ended meanwhile are not written back over what ended them.
    if (! keptHere.empty() && forgetEndedKeptEdits (KeptChangesFiles::findAll (folder)))
        requestRescan (false);

    // Copies: the write that applies them runs on another thread while this instance may edit on.
    auto edits = std::make_shared<std::vector<KeptItemEdits>>();
    visitEditsNotWritten ([&] (const KeptItemEdits& waiting) { edits->push_back (waiting.copyItem (itemName)); });

    const auto shown = [edits, itemName] (ItemAttributes attributes)
    {
        for (const auto& itemEdits : *edits)
            attributes = itemEdits.applyTo (itemName, attributes);

        return attributes;
    };

    return { shown, timeMs };
}

bool DirectoryContent::writeItem (const juce::String& itemName, const juce::String& content,
                                  const std::optional<ItemAttributes>& editedFrom, bool isNew,
                                  const ItemWriteStart& start)
{
    if (! isInFolder (itemName))
        return false;

    const auto step =
        getItemFiles().write (itemName, isNew, prepareState (content, editedFrom, start.shown), start.timeMs);

    if (step.outcome == FolderItemFiles::Step::Outcome::failed)
        writeReports.setProblem (WriteProblem::fromErrorNumber (step.errorNumber, step.file));

    return step.isMade();
}

FolderItemFiles DirectoryContent::getItemFiles()
{
    // A job's thread holds the message thread off for what waits here; a job stopped meanwhile makes no write, and
    // leaves the end of what it made to the kept end, which its series reads with the files it applies.
    const auto keep = [this] (const KeptItemEdits& changes) -> std::optional<juce::Array<juce::File>>
    {
        juce::Array<juce::File> kept;

        if (! WorkerMessageLock::run (
                [this, &changes, &kept]
                {
                    kept = series.keepChanges (changes);
                    return true;
                }))
            return std::nullopt;

        return kept;
    };

    const auto follow = [this] (const KeptItemEdits& changes)
    {
        WorkerMessageLock::run (
            [this, &changes]
            {
                followInMemory (changes);
                return true;
            });
    };

    return { folder, itemExtension, { keep, follow } };
}

bool DirectoryContent::writeImportedItem (const juce::File& source, const juce::String& itemName, juce::String& refusal)
{
    const auto target = getNewItemFile (itemName);

    if (target == juce::File())
        return false;

    if (! folder.createDirectory())
    {
        writeReports.setProblem (WriteProblem::ofFolder (folder));
        return false;
    }

    // Written beside the target, then given its name without replacing anything: a file that took the name meanwhile,
    // from a program that does not take the folder's lock, stays as it is.
    const auto staged = AtomicFileWriter::makeTemporarySibling (target);
    const auto written = importFileAs (source, staged, refusal);

    if (written == FileWrite::refused)
        return false;

    if (written == FileWrite::failed || ! FileRename::withoutReplacing (staged, target))
    {
        const auto errorNumber = errno;
        staged.deleteFile();
        refusal = {};

        if (errorNumber != EEXIST)
        {
            writeReports.setProblem (WriteProblem::fromErrorNumber (errorNumber, target));
            return false;
        }

        requestRescan (true);
        refusal = "Another program added a file named \"" + target.getFileName() +
                  "\" to the folder while this one was written; that file is left as it is.";
        return false;
    }

    FolderListingCache::fileAdded (target);
    return true;
}

bool DirectoryContent::removeItemFile (const juce::String& itemName)
{
    const auto file = findItemFileSpelledSo (itemName);

    // Gone meanwhile: nothing is deleted, not another spelling of the name either, and the list shows the folder as it
    // is. (A missing file counts as deleted for juce::File::deleteFile.)
    if (file == juce::File())
    {
        requestRescan (true);
        return false;
    }

    if (! file.deleteFile())
    {
        writeReports.setProblem (WriteProblem::fromErrorNumber (errno, file));
        return false;
    }

    FolderListingCache::fileRemoved (file);
    return true;
}

bool DirectoryContent::deleteItemData (ContentItem* item)
{
    // The base takes the item from the list.
    isListAsRead = false;
    endEditsOf (item->name);
    return true;
}

void DirectoryContent::createItem (const juce::String& itemName)
{
    if (findItemSpelledSo (itemName) == nullptr)
        addItem (itemName);
}

void DirectoryContent::overwriteItem (const juce::String& itemName, const std::optional<ItemAttributes>&)
{
    // The file's edits not written yet went into it, and its write ended them (writeItem).
    if (auto* item = findItemSpelledSo (itemName))
    {
        const auto fresh = makeItem (findItemFileSpelledSo (itemName));
        item->name = fresh.name;
        item->attributes = fresh.attributes;
    }
}

void DirectoryContent::importItem (const juce::File&, const juce::String& itemName)
{
    endEditsOf (itemName);

    if (findItemSpelledSo (itemName) != nullptr)
        return;

    addItem (itemName);
}

void DirectoryContent::addItem (const juce::String& itemName)
{
    isListAsRead = false;
    addItemInOrder (makeItem (getNewItemFile (itemName)));
}

juce::File DirectoryContent::exportItem (const juce::String& itemName, const juce::File& destination)
{
    const auto file = findItemFileSpelledSo (itemName);
    const auto target =
        ItemFiles::isValidItemName (itemName)
            ? SafeFileName::getChild (SafeFileName::getChild (destination, getName()), itemName + itemExtension, true)
            : juce::File();

    if (target == juce::File() || ! RegularFile::exists (file) || ! AtomicFileWriter::copyFile (file, target))
        return {};

    return target;
}

juce::String DirectoryContent::getItemText (const juce::String& itemName)
{
    juce::String text, error;
    return OutsideXmlReader::readTextFile (findItemFileSpelledSo (itemName), text, error) ? text : juce::String();
}

juce::String DirectoryContent::takeSnapshot (const std::optional<ItemAttributes>& attributes)
{
    return getCurrentStateText (attributes);
}

bool DirectoryContent::cleanItem (const juce::String& itemName)
{
    const auto file = findItemFileSpelledSo (itemName);

    if (! RegularFile::exists (file))
        return false;

    juce::String text, error;

    if (! OutsideXmlReader::readTextFile (file, text, error))
        return false;

    // The modified marker "*" may have been saved into a value text or the name; it never belongs there.
    text = text.replace ("value=\"*", "value=\"").replace ("name=\"*", "name=\"");
    return AtomicFileWriter::replaceWithText (file, text);
}

//======================================================================================================================
void DirectoryContent::itemsLocked()
{
    tell (writeUnkept());

    if (KeptChangesFiles::hasAny (folder))
        series.resume();
}

bool DirectoryContent::isNameInUse (const juce::String& itemName)
{
    // A folder or any other entry of an item file's name keeps the name from a new file too. Looked up, not walked
    // over: an import asks this for every file it takes, of a folder that may hold thousands. (Letters beyond ASCII in
    // other case: their files are in the folder, which is asked as well.)
    return findListed (itemName, false) != nullptr ||
           FolderListingCache::hasNameIgnoringCase (folder, itemName + itemExtension);
}

ContentItem* DirectoryContent::findListed (const juce::String& itemName, bool exactly)
{
    // An item renamed in place stands where its old name sorted until the next list is shown: the list is walked then.
    if (isRenamedInPlace)
        return ContentSource::findItemNamed (itemName, exactly);

    // The list as read holds each item where the read put it: the read's index finds it without a comparison.
    if (exactly && isListAsRead)
        if (const auto found = findAsRead (itemName))
            return *found;

    // The list is in the results' order, which compares names naturally and ignoring case: the names that may be this
    // one stand together, found by a search. (Letters beyond ASCII in other case sort apart.) While a job adds items,
    // its run and the items before it are searched apart.
    const ContentItem wanted (this, itemName, {});
    const auto firstAdded = items.begin() + getFirstAddedIndex();

    for (const auto& [begin, end] : { std::pair (items.begin(), firstAdded), std::pair (firstAdded, items.end()) })
    {
        const auto [first, last] = std::equal_range (begin, end, wanted, ContentItem::isBefore);

        if (const auto found = std::find_if (first, last,
                                             [&itemName, exactly] (const ContentItem& item) {
                                                 return exactly ? item.name == itemName
                                                                : LetterCase::isSameIgnoringCase (item.name, itemName);
                                             });
            found != last)
            return found;
    }

    return nullptr;
}

std::optional<ContentItem*> DirectoryContent::findAsRead (const juce::String& itemName)
{
    const auto index = listing->findIndex (itemName);

    if (index < 0)
        return nullptr;

    // A look, not a change: the list's lock is not taken for it (ItemList), as a store's thousands of names ask this.
    // Should the list have changed unnoticed, the item is not taken for another: the search finds it.
    if (index < items.size())
        if (auto* item = items.begin() + index; item->name == itemName)
            return item;

    jassertfalse;
    return std::nullopt;
}

ContentItem* DirectoryContent::findItemNamed (const juce::String& itemName, bool exactly)
{
    // Each step of an import asks this with the message thread held off, of a list that may hold thousands. Another
    // spelling in letters beyond ASCII is looked for in the whole list.
    if (auto* item = findListed (itemName, exactly))
        return item;

    return exactly ? nullptr : ContentSource::findItemNamed (itemName, false);
}

void DirectoryContent::writeKeptEditsAtClose()
{
    // After a restore, the restored files stay as they are.
    if (host.isRestoredFromBackup())
    {
        series.close (false);
        return;
    }

    const FolderListingCache::Scope oneListing;
    keepNotification.cancelPendingUpdate();

    // Written now where the series holds all that is kept, for a moment; nobody is left to tell what fails. What is
    // left is kept beside the folder for the next writer.
    if (! unkept.isEmpty() || series.getEdits().getNumItems() > 0)
    {
        if (const FileUpdateLock lock (folder); lock.isLocked() && series.hasReadAll())
        {
            unkept = series.writeNow (std::exchange (unkept, {})).unwrittenOwn;
            series.writeBeforeClose();
        }
    }

    keepUnkept();
    series.close (true);
}

bool DirectoryContent::editItem (const juce::String& itemName, const std::function<void (ItemAttributes&)>& change)
{
    // Only what this instance changed goes to the file: the attributes as this instance shows them are the start.
    auto* item = findItemNamed (itemName, true);
    const auto before =
        item != nullptr ? item->attributes : withEditsApplied (itemName, makeItem (getItemFile (itemName)).attributes);
    auto after = before;
    change (after);

    // Never earlier than this instance's edit before it: the edits kept of it in several files stay in the order made.
    lastEditMs = std::max (EditOrder::next(), lastEditMs);
    unkept.add (itemName, before, after, lastEditMs);

    // Shown as made at once, whether it is written now or kept.
    if (item != nullptr)
        item->attributes = after;

    const FileUpdateLock lock (folder);

    if (! lock.isLocked())
    {
        // Kept beside the folder at once, so that a change another instance makes later goes after it.
        if (const auto untold = unkept.takeUntold ({ itemName }); ! untold.isEmpty())
            writeReports.notSaved (UserDataKind::itemChanges, untold, lock.getProblem());

        keepNotification.trigger();
        return true;
    }

    const auto report = writeUnkept();
    tell (report);
    return ! report.isRefused (itemName);
}

KeptEditsSeries::Report DirectoryContent::writeUnkept()
{
    // Every save, import, rename and delete takes the folder's lock, which brings this: only edits to write are worth a
    // listing of the folder's thousands of names. What killed writers left goes with the next read anyway (show).
    if (unkept.isEmpty())
        return {};

    const FolderListingCache::Scope oneListing;
    AtomicFileWriter::removeLeftovers (folder);

    // Edits kept beside the folder that this instance has not read may be older: all go in the order they were made.
    if (! series.hasReadAll())
    {
        keepNotification.trigger();
        return {};
    }

    // A change made in the folder is the moment to try again what could not be written before. What cannot be written
    // now is kept beside the folder, so that a change another instance makes later goes after it.
    series.resume();
    auto report = series.writeNow (std::exchange (unkept, {}));

    if (! report.unwrittenOwn.isEmpty())
    {
        unkept.merge (report.unwrittenOwn, true);
        keepNotification.trigger();
    }

    return report;
}

void DirectoryContent::keepUnkept()
{
    if (unkept.isEmpty())
        return;

    juce::Array<juce::File> files;

    if (! KeptChangesFiles::keep (folder, *unkept.toXml(), &files))
    {
        // They stay here, shown, and go with this instance's next write into the folder or when it closes.
        juce::Logger::writeToLog ("The changes to items of \"" + folder.getFullPathName() +
                                  "\" could not be kept beside it: " + juce::String (std::strerror (errno)));
        return;
    }

    keptHere.push_back ({ files, std::exchange (unkept, {}) });
    series.start();
}

juce::int64 DirectoryContent::takeFileChangeTime()
{
    // After every edit this instance made before it, and before every one it makes after, however many share a
    // millisecond; and so after every one made in the process before it.
    const auto timeMs = std::max (EditOrder::next(), lastEditMs);
    lastEditMs = timeMs + 1;
    EditOrder::seen (timeMs);
    return timeMs;
}

void DirectoryContent::endEditsOf (const juce::String& itemName)
{
    KeptItemEdits changes;
    changes.keepEnd (itemName, takeFileChangeTime());
    followFileChanges (changes);
}

void DirectoryContent::followFileChanges (const KeptItemEdits& changes)
{
    // Wherever the edits not written yet wait: here, in the series, and, through the changes kept beside them, in
    // kept files a series of another instance holds or nobody has read yet.
    series.keepChanges (changes);
    followInMemory (changes);
}

void DirectoryContent::followInMemory (const KeptItemEdits& changes)
{
    unkept.follow (changes);

    for (auto& kept : keptHere)
        kept.edits.follow (changes);

    series.followChanges (changes);
}

void DirectoryContent::visitEditsNotWritten (const std::function<void (const KeptItemEdits&)>& visit) const
{
    visit (series.getEdits());

    for (const auto& kept : keptHere)
        visit (kept.edits);

    visit (unkept);
}

ItemAttributes DirectoryContent::withEditsApplied (const juce::String& itemName, ItemAttributes attributes) const
{
    visitEditsNotWritten ([&] (const KeptItemEdits& edits) { attributes = edits.applyTo (itemName, attributes); });
    return attributes;
}

void DirectoryContent::tell (const KeptEditsSeries::Report& report)
{
    // Told in one go: a kept file may name thousands of items that are gone.
    if (const auto numGone = report.goneOwn.size() + report.goneKept.size(); numGone > 0)
        juce::Logger::writeToLog (
            juce::String (numGone) + (numGone == 1 ? " file of \"" : " files of \"") + folder.getFullPathName() +
            (numGone == 1 ? "\" was renamed or deleted meanwhile: its changes are not written."
                          : "\" were renamed or deleted meanwhile: their changes are not written."));

    refuseChanges (report.goneOwn);
    refuseKeptChanges (report.goneKept);

    for (const auto& refusal : report.refusals)
    {
        if (refusal.isOwn)
            refuseChanges ({ refusal.itemName }, refusal.reason);
        else
            refuseKeptChanges ({ refusal.itemName }, refusal.reason);
    }

    if (! report.notWritten.isEmpty())
        writeReports.notSaved (UserDataKind::itemChanges, report.notWritten, report.problem);

    if (! report.notWrittenKept.isEmpty())
        writeReports.notSaved (UserDataKind::keptItemChanges, report.notWrittenKept, report.problem);
}

//======================================================================================================================
KeptEditsSeries::ItemWrite DirectoryContent::writeEdits (const juce::String& itemName, const KeptItemEdits& edits)
{
    const auto file = findItemFileSpelledSo (itemName);

    // A file another instance renamed or deleted meanwhile is not brought back by a change of its tags.
    if (! RegularFile::exists (file))
        return { KeptEditsSeries::ItemWrite::Result::gone, {}, {} };

    // A new file takes its place, which a writable folder allows: a file made read-only stays as it is, and the
    // change waits as for a read-only folder.
    if (isReadOnlyFile (file))
        return { KeptEditsSeries::ItemWrite::Result::failed, {}, WriteProblem::readOnlyFile (file) };

    juce::String error;
    ItemAttributes attributes;
    const auto result = rewriteAttributes (
        file, [&] (const ItemAttributes& inFile) { return attributes = edits.applyTo (itemName, inFile); }, error);

    if (result == FileWrite::failed)
        return { KeptEditsSeries::ItemWrite::Result::failed, {}, WriteProblem::fromErrorNumber (errno, file) };

    if (result == FileWrite::refused)
    {
        juce::Logger::writeToLog (error + " Its change is not written.");
        return { KeptEditsSeries::ItemWrite::Result::refused, error, {} };
    }

    // A read of the folder that looked at the file before it was written shows what was written.
    attributes.location = getLocation (itemName);
    editWrites.insert_or_assign (itemName, EditWrite { attributes, ++numEditWrites });
    return { KeptEditsSeries::ItemWrite::Result::written, {}, {} };
}

void DirectoryContent::editsWritten (const KeptEditsSeries::Report& report)
{
    tell (report);
}

void DirectoryContent::seriesEnded()
{
    // Read again, as any change of the folder is; the items show the edits the series held until then. Other sources
    // of the process showing the folder read it again too.
    requestRescan (false);
    tellItemsWritten();
}

void DirectoryContent::editsRead()
{
    // Shown at once, not with the next change of the folder (another instance may hold it for a while), and without
    // reading it again: one look-up per item, and only the items that have edits take their attributes anew. A
    // rebuild then gives the tags and authors they show.
    const auto edited = series.getEdits().getItemNames();
    const std::unordered_set<juce::String> names (edited.begin(), edited.end());

    for (auto& item : items)
        if (names.count (item.name) > 0)
            if (const auto* inFile = listing != nullptr ? listing->findAttributes (item.name) : nullptr)
                item.attributes = getShownAttributes (item.name, *inFile);

    requestRescan (false);
}

void DirectoryContent::takeOwnKeptFiles (const juce::Array<juce::File>& files, KeptItemEdits& edits)
{
    for (auto kept = keptHere.begin(); kept != keptHere.end();)
    {
        if (! std::any_of (files.begin(), files.end(),
                           [&kept] (const juce::File& f) { return kept->files.contains (f); }))
        {
            ++kept;
            continue;
        }

        edits.markAsKept (kept->edits);
        kept->files.removeValuesIn (files);

        // The series shows them from now on.
        kept = kept->files.isEmpty() ? keptHere.erase (kept) : std::next (kept);
    }
}

bool DirectoryContent::mayWrite()
{
    return ! host.isRestoredFromBackup();
}
