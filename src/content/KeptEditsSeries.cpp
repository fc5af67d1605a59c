#include "content/KeptEditsSeries.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/AtomicFileWriter.h"
#include "core/DamagedFile.h"
#include "core/FileStamp.h"
#include "core/FileUpdateLock.h"
#include "core/FolderListingCache.h"
#include "ui/TextHelpers.h"

namespace
{
// A step writes for this long and then lets the host's loop run for the interval, so that thousands of items never
// hold it; while another holder has the claim, it looks again now and then.
constexpr double stepBudgetMs = 25.0;

// A closing instance writes for a moment more what it holds, no longer than a host waits for any close.
constexpr double closeBudgetMs = 100.0;
constexpr int stepIntervalMs = 20, waitIntervalMs = 1000, startDelayMs = 1000;

// The reading thread stops between files; a file it reads is read to its end (at most a few tens of MB).
constexpr int readerStopMs = 20000;

// A reason names items cut short to so many characters, to keep what it says of them in view.
constexpr int maxReasonNameLength = 100;

// A kept file may mark others over, by name: all they held is written, or kept again in the file that marks them.
const juce::Identifier overTag { "Over" }, overNameAttribute { "name" };

/** The changes, with the files marked over. */
std::unique_ptr<juce::XmlElement> markingOver (std::unique_ptr<juce::XmlElement> changes,
                                               const juce::Array<juce::File>& files)
{
    for (const auto& file : files)
        changes->createNewChildElement (overTag)->setAttribute (overNameAttribute, file.getFileName());

    return changes;
}

/** The names of the files that one of these marks over. */
juce::StringArray findFilesOver (const std::vector<KeptChangesFiles::Kept>& kept)
{
    juce::StringArray names;

    for (const auto& file : kept)
        for (const auto* mark : file.changes->getChildWithTagNameIterator (overTag.toString()))
            names.add (mark->getStringAttribute (overNameAttribute));

    return names;
}

/** A problem of the folder, not of one file: nothing else can be written into it now either. */
bool isFolderProblem (const WriteProblem& problem)
{
    return problem.kind != WriteProblem::Kind::cannotOpen && problem.kind != WriteProblem::Kind::readOnlyFile;
}
} // namespace

//======================================================================================================================
/** Reads kept files of the folder and hands their edits to the series with a message. Touches nothing else: a file
    that does not hold edits this product could have kept is set aside (DamagedFile), which tells the user. */
class KeptEditsSeries::Reader : public juce::Thread
{
public:
    Reader (const juce::File& folderToRead, const juce::Array<juce::File>& filesToRead,
            juce::WeakReference<KeptEditsSeries> seriesToTell)
        : juce::Thread ("Kept edits reader"), folder (folderToRead), files (filesToRead), series (seriesToTell)
    {
    }

    ~Reader() override { stopThread (readerStopMs); }

    void run() override
    {
        auto batch = std::make_shared<Batch>();
        const auto allKept = KeptChangesFiles::read (folder, files);
        const auto over = findFilesOver (allKept);

        for (const auto& kept : allKept)
        {
            // What it held is in the items' files, or in the file that marks it: it only goes with those read.
            if (over.contains (kept.file.getFileName()))
            {
                batch->files.add (kept.file);
                continue;
            }

            KeptItemEdits edits;
            juce::String found;

            // Merged here, oldest file first: the message thread then takes them all at once.
            if (KeptItemEdits::fromXml (*kept.changes, edits, found))
            {
                batch->edits.merge (std::move (edits), true);
                batch->files.add (kept.file);
            }
            else
            {
                setAside (kept, found);
            }
        }

        if (threadShouldExit())
            return;

        juce::MessageManager::callAsync (
            [seriesToTell = series, batch]
            {
                if (auto* s = seriesToTell.get())
                    s->takeBatch (std::move (*batch));
            });
    }

private:
    const juce::File folder;
    const juce::Array<juce::File> files;
    juce::WeakReference<KeptEditsSeries> series;

    /** Nothing of it is applied, so that no file outside the folder, or beyond what the user can type, is written. */
    void setAside (const KeptChangesFiles::Kept& kept, const juce::String& found)
    {
        const auto names = KeptItemEdits::readItemNames (*kept.changes);
        const auto reason = "The changes to " +
                            (names.isEmpty() ? juce::String ("items") : listQuotedNames (names, maxReasonNameLength)) +
                            " in \"" + folder.getFullPathName() + "\" that were kept in \"" + kept.file.getFileName() +
                            "\" to be written later were not applied: that file holds " + found + ".";

        if (DamagedFile::setAside (kept.file, FileStamp::of (kept.file), reason, true) ==
            DamagedFile::Outcome::setAside)
            FolderListingCache::fileRemoved (kept.file);
    }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Reader)
};

//======================================================================================================================
bool KeptEditsSeries::KeptFiles::holdsAnyOf (const juce::StringArray& names) const
{
    return std::any_of (names.begin(), names.end(),
                        [this] (const juce::String& name) { return itemNames.count (name) > 0; });
}

bool KeptEditsSeries::Report::isRefused (const juce::String& itemName) const
{
    return goneOwn.contains (itemName) || goneKept.contains (itemName) ||
           std::any_of (refusals.begin(), refusals.end(),
                        [&itemName] (const Refusal& refusal) { return refusal.itemName == itemName; });
}

void KeptEditsSeries::Report::addNotWritten (KeptItemEdits& edits, const juce::StringArray& itemNames)
{
    juce::StringArray own, kept;

    for (const auto& name : edits.takeUntold (itemNames))
        (edits.isOwn (name) ? own : kept).add (name);

    addNewNames (notWritten, own);
    addNewNames (notWrittenKept, kept);
}

KeptEditsSeries::KeptEditsSeries (const juce::File& folderToWrite, Owner& ownerToUse)
    : folder (folderToWrite), owner (ownerToUse)
{
}

KeptEditsSeries::~KeptEditsSeries()
{
    stopTimer();
    reader.reset();
}

void KeptEditsSeries::start (bool afterDelay)
{
    if (! isClosed && ! isTimerRunning() && reader == nullptr)
        startTimer (afterDelay ? startDelayMs : 1);
}

void KeptEditsSeries::resume()
{
    failed.clear();
    isPaused = false;
    isLeftToRead = ! left.files.isEmpty();

    if (! isClosed && reader == nullptr)
        startTimer (1);
}

bool KeptEditsSeries::hasReadAll()
{
    const auto files = KeptChangesFiles::findAll (folder);

    if (files.isEmpty())
        return reader == nullptr;

    // While this holds the claim, its steps go on until they let it go.
    start();
    return claim.take (folder) && reader == nullptr && ! isLeftToRead &&
           std::all_of (files.begin(), files.end(),
                        [this] (const juce::File& file)
                        { return examined.contains (file) || left.files.contains (file); });
}

KeptEditsSeries::Report KeptEditsSeries::writeNow (KeptItemEdits edits)
{
    Report report;

    if (! isPaused)
        keepOverKept (edits, report);

    for (const auto& itemName : edits.getItemNames())
    {
        // The item's edits held here go first, and stay here unless all are written.
        auto own = edits.extractItem (itemName);
        auto held = pending.extractItem (itemName);
        auto all = held;
        all.merge (own, true);
        failed.erase (itemName);

        // Once the folder cannot be written, the rest is not tried: it waits the same way.
        switch (isPaused ? ItemWrite::Result::failed : writeItem (itemName, all, report, report))
        {
            case ItemWrite::Result::failed:
                pending.merge (held);
                report.unwrittenOwn.merge (own, true);
                break;
            case ItemWrite::Result::written:
                written.merge (all, true);
                hasChanged = true;
                break;
            case ItemWrite::Result::gone:
            case ItemWrite::Result::refused:
                hasChanged = true;
                break;
        }
    }

    report.addNotWritten (report.unwrittenOwn, report.unwrittenOwn.getItemNames());

    // Nothing more can be written into the folder now: what the series holds waits too.
    if (isPaused)
        report.addNotWritten (pending, pending.getItemNames());

    return report;
}

void KeptEditsSeries::keepOverKept (KeptItemEdits& edits, Report& report)
{
    KeptItemEdits overKept;

    for (const auto& itemName : edits.getItemNames())
        if (read.holdsAnyOf ({ itemName }) || left.holdsAnyOf ({ itemName }))
            overKept.merge (edits.copyItem (itemName), true);

    // Kept before they are written: killed right after the write, the next start replays them after the older ones,
    // never the older ones alone over what was written.
    if (overKept.isEmpty() || keepWith (left.holdsAnyOf (overKept.getItemNames()) ? left : read, overKept))
        return;

    // Then they are not written now either: they wait as for a folder that cannot be written.
    report.problem = WriteProblem::fromErrorNumber (errno, folder);

    for (const auto& itemName : overKept.getItemNames())
        report.unwrittenOwn.merge (edits.extractItem (itemName), true);
}

void KeptEditsSeries::filesChanged (const KeptItemEdits& changes)
{
    keepChanges (changes);
    followChanges (changes);
}

juce::Array<juce::File> KeptEditsSeries::keepChanges (const KeptItemEdits& changes)
{
    juce::Array<juce::File> kept;
    const auto names = changes.getChangedNames();

    // Only files this series reads later may hold older edits of those names.
    if (! mayBeReadLater (names))
        return kept;

    if (! claim.isHeld())
    {
        if (! KeptChangesFiles::keep (folder, *changes.toXml(), &kept))
            juce::Logger::writeToLog (
                "The renames and deletes of items of \"" + folder.getFullPathName() +
                "\" could not be kept for their changes kept elsewhere: " + juce::String (std::strerror (errno)));

        return kept;
    }

    // Applied here (followChanges): the file counts as read, and goes with those it must outlive.
    keepWith (left.holdsAnyOf (names) ? left : read, changes, &kept);
    return kept;
}

void KeptEditsSeries::followChanges (const KeptItemEdits& changes)
{
    pending.follow (changes);
    written.follow (changes);
    refused.follow (changes);

    for (const auto& name : changes.getChangedNames())
        failed.erase (name);

    // Files this series reads later may hold older edits of those names.
    if (claim.isHeld())
    {
        pending.merge (changes);
        hasChanged = true;
    }
}

bool KeptEditsSeries::mayBeReadLater (const juce::StringArray& itemNames)
{
    if (! KeptChangesFiles::hasAny (folder))
        return false;

    return ! hasReadAll() || read.holdsAnyOf (itemNames) || left.holdsAnyOf (itemNames);
}

bool KeptEditsSeries::keepWith (KeptFiles& files, const KeptItemEdits& edits, juce::Array<juce::File>* written)
{
    juce::Array<juce::File> kept;

    if (! KeptChangesFiles::keep (folder, *edits.toXml(), &kept))
    {
        const auto reason = errno;
        juce::Logger::writeToLog (
            "Changes to items of \"" + folder.getFullPathName() +
            "\" could not be kept beside those they go after: " + juce::String (std::strerror (reason)));
        errno = reason;
        return false;
    }

    examined.addArray (kept);
    files.files.addArray (kept);

    if (written != nullptr)
        written->addArray (kept);

    files.edits.merge (edits);

    for (const auto& name : edits.getItemNames())
        files.itemNames.insert (name);

    for (const auto& name : edits.getChangedNames())
        files.itemNames.insert (name);

    return true;
}

void KeptEditsSeries::close (bool shouldKeepRest)
{
    isClosed = true;
    stopTimer();
    reader.reset();

    if (shouldKeepRest && hasChanged)
    {
        pending.merge (refused, true);

        // The rest is kept marking the files read over, so that a kill between their deletes brings none back.
        if (pending.getNumItems() == 0)
        {
            removeRead();
        }
        else if (KeptChangesFiles::keep (folder, *markingOver (pending.toXml(), read.files)))
        {
            KeptChangesFiles::remove (read.files);
            juce::Logger::writeToLog ("The changes to items of \"" + folder.getFullPathName() +
                                      "\" are kept beside it for its next write.");
        }
        else
        {
            juce::Logger::writeToLog (
                "The changes to items of \"" + folder.getFullPathName() +
                "\" that are not written yet could not be kept for later: " + juce::String (std::strerror (errno)) +
                ". The files they came from stay, to be written from again.");
        }
    }

    claim.release();
}

void KeptEditsSeries::removeRead()
{
    // Deleted one by one, several files could leave, killed in between, the older edits of some to come back over
    // newer ones written from the others: a file marking them all over is kept first, and goes last.
    juce::Array<juce::File> mark;

    if (read.files.size() > 1 &&
        ! KeptChangesFiles::keep (folder, *markingOver (std::make_unique<juce::XmlElement> ("edits"), read.files),
                                  &mark))
        juce::Logger::writeToLog ("The changes kept beside \"" + folder.getFullPathName() +
                                  "\" could not be marked as written before their files are deleted: " +
                                  juce::String (std::strerror (errno)));

    KeptChangesFiles::remove (read.files);
    KeptChangesFiles::remove (mark);
}

//======================================================================================================================
void KeptEditsSeries::timerCallback()
{
    if (isClosed || ! owner.mayWrite())
    {
        stopTimer();
        return;
    }

    // The folder's lock only for the step, taken first so that what the folder lists is true for all of it: a rename
    // kept beside the folder under the lock is read before the edits it moves are written.
    const FileUpdateLock lock (folder, 0);
    const FolderListingCache::Scope oneListing;
    juce::Array<juce::File> unread;
    const auto all = KeptChangesFiles::findAll (folder);
    owner.keptFilesListed (all);

    for (const auto& file : all)
        if (! examined.contains (file) && ! left.files.contains (file))
            unread.add (file);

    // What was left goes along with whatever comes new, so that all of it applies in the order it was made. Those
    // this series kept itself hold what it applied already.
    if (! unread.isEmpty() || isLeftToRead)
    {
        isLeftToRead = false;

        for (const auto& file : left.files)
        {
            if (! examined.contains (file) && all.contains (file))
            {
                unread.add (file);
                isLeftToRead = true;
            }
        }

        if (! isLeftToRead)
            takeLeftAsRead();
    }

    if (unread.isEmpty() && pending.getNumItems() == 0 && read.files.isEmpty())
    {
        finish();
        return;
    }

    // Another instance runs a series: it writes what is kept, and this one looks again later.
    if (! claim.take (folder))
    {
        startTimer (waitIntervalMs);
        return;
    }

    // Reading needs no lock: the files are only ever deleted, by the claim's holder.
    if (! unread.isEmpty())
    {
        startReading (unread);
        return;
    }

    // Busy: another instance's write, or a job of this one; the next step tries again. A lock file that cannot be
    // opened keeps everything from being written, which is told once.
    if (! lock.isLocked())
    {
        if (lock.getProblem().isBusy())
        {
            startTimer (stepIntervalMs);
            return;
        }

        Report report;
        report.problem = lock.getProblem();
        report.addNotWritten (pending, pending.getItemNames());
        leave();
        owner.editsWritten (report);
        return;
    }

    // Writers killed mid-write leave their temporary files in the folder; nobody else removes them.
    if (! std::exchange (hasSwept, true))
        AtomicFileWriter::removeLeftovers (folder);

    Report report;
    const auto isMoreToWrite = writeForAWhile (report, stepBudgetMs);

    // The refusals of a whole round are told together: a kept file may name thousands of items that are gone.
    if (! isMoreToWrite || pending.getNumItems() == 0)
    {
        report.goneOwn = std::exchange (untold.goneOwn, {});
        report.goneKept = std::exchange (untold.goneKept, {});
        report.refusals = std::exchange (untold.refusals, {});
        refused = {};
    }

    if (pending.getNumItems() == 0)
        finish();
    else if (isMoreToWrite)
        startTimer (stepIntervalMs);
    else
        leave();

    owner.editsWritten (report);
}

void KeptEditsSeries::startReading (const juce::Array<juce::File>& files)
{
    stopTimer();
    examined.addArray (files);
    reader = std::make_unique<Reader> (folder, files, this);
    reader->startThread();
}

void KeptEditsSeries::takeBatch (Batch batch)
{
    reader.reset();

    if (isClosed)
        return;

    owner.takeOwnKeptFiles (batch.files, batch.edits);

    // Left files read again hold what was told already.
    if (isLeftToRead && std::any_of (batch.files.begin(), batch.files.end(),
                                     [this] (const juce::File& file) { return left.files.contains (file); }))
    {
        batch.edits.markAsKept (left.edits);
        left.files.removeValuesIn (batch.files);
        takeLeftAsRead();
    }

    read.files.addArray (batch.files);

    for (const auto& name : batch.edits.getItemNames())
        read.itemNames.insert (name);

    pending.mergeLater (std::move (batch.edits), &written);

    // An edit older than one written already, kept late by another instance: the newer one is written again after it.
    for (const auto& itemName : written.getItemNames())
        if (pending.contains (itemName))
            pending.merge (written.extractItem (itemName));

    owner.editsRead();
    startTimer (stepIntervalMs);
}

void KeptEditsSeries::writeBeforeClose()
{
    Report report;
    writeForAWhile (report, closeBudgetMs);
}

bool KeptEditsSeries::writeForAWhile (Report& report, double budgetMs)
{
    // What could not be written is tried again now and then: the user may have made the folder writable again.
    failed.clear();
    isPaused = false;
    juce::StringArray notWritten;
    const auto startMs = juce::Time::getMillisecondCounterHiRes();
    auto numTried = 0, numTriedAtEnd = -1;

    for (;;)
    {
        if (isPaused)
            break;

        if (juce::Time::getMillisecondCounterHiRes() - startMs >= budgetMs)
        {
            report.addNotWritten (pending, notWritten);
            return true;
        }

        const auto itemName = pending.getItemNameAfter (cursor);

        // At the end of the names, round again for what came in before the cursor; a round in which nothing was
        // tried leaves only items that could not be written.
        if (itemName.isEmpty())
        {
            if (numTried == numTriedAtEnd)
                break;

            numTriedAtEnd = numTried;
            cursor = {};
            continue;
        }

        cursor = itemName;

        if (failed.count (itemName) > 0)
            continue;

        ++numTried;

        // Refusals are told with the round; until then a close keeps them for the next start to tell.
        switch (writeItem (itemName, pending, untold, report))
        {
            case ItemWrite::Result::failed:
                failed.insert (itemName);
                notWritten.add (itemName);
                break;
            case ItemWrite::Result::written:
                written.merge (pending.extractItem (itemName), true);
                hasChanged = true;
                break;
            case ItemWrite::Result::gone:
            case ItemWrite::Result::refused:
                refused.merge (pending.extractItem (itemName), true);
                hasChanged = true;
                break;
        }
    }

    report.addNotWritten (pending, isPaused ? pending.getItemNames() : notWritten);
    return false;
}

KeptEditsSeries::ItemWrite::Result KeptEditsSeries::writeItem (const juce::String& itemName, const KeptItemEdits& edits,
                                                               Report& told, Report& report)
{
    const auto write = owner.writeEdits (itemName, edits);

    if (write.result == ItemWrite::Result::failed)
    {
        report.problem = write.problem;
        isPaused = isFolderProblem (write.problem);
    }
    else if (write.result == ItemWrite::Result::gone)
    {
        (edits.isOwn (itemName) ? told.goneOwn : told.goneKept).add (itemName);
    }
    else if (write.result == ItemWrite::Result::refused)
    {
        told.refusals.push_back ({ itemName, write.error, edits.isOwn (itemName) });
    }

    return write.result;
}

void KeptEditsSeries::finish()
{
    stopTimer();
    const auto hasHeldAny = ! read.files.isEmpty() || hasChanged;
    removeRead();

    // Those read are gone and those set aside moved: a kept file of the same name later is another, to be read.
    examined.clear();
    read = {};
    hasSwept = false;
    pending = {};
    written = {};
    refused = {};
    untold = {};
    failed.clear();
    cursor = {};
    isPaused = false;
    hasChanged = false;
    claim.release();

    if (hasHeldAny)
        owner.seriesEnded();
}

void KeptEditsSeries::takeLeftAsRead()
{
    read.files.addArray (left.files);
    read.itemNames.insert (left.itemNames.begin(), left.itemNames.end());
    left = {};
    isLeftToRead = false;
}

void KeptEditsSeries::leave()
{
    // Tried every second, a read-only file would keep the claim, and every window in which another instance waits
    // for it, open for as long as the plug-in runs.
    if (pending.getNumItems() > 0 && ! keepWith (left, pending))
    {
        startTimer (waitIntervalMs);
        return;
    }

    pending = {};
    finish();
}
