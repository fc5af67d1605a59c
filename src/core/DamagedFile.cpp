/*
 * Runs a caller's parsing callback on a data file and, when it fails, decides whether the file
 * stays, is read again or is renamed out of the way. The stamp taken before the callback travels
 * through setAside to moveAside, which compares it while the update lock is held. Successful moves
 * go into one mutex-guarded list, which takeSetAside empties.
 */
#include "core/DamagedFile.h"

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>
#include <utility>

#include "core/FileRename.h"
#include "core/FileUpdateLock.h"
#include "core/RegularFile.h"

namespace
{
/** The files set aside and not yet told, shared by every reader and editor of the process. */
struct SetAsideList
{
    std::mutex lock;
    std::vector<DamagedFile::SetAside> files;
};

SetAsideList& getSetAsideList()
{
    static SetAsideList list;
    return list;
}

DamagedFile::Outcome moveAside (const juce::File& file, const FileStamp& readStamp, const juce::String& reason)
{
    // A file that has vanished since gives the empty stamp, so it too counts as changed and is not
    // renamed.
    if (FileStamp::of (file) != readStamp)
        return DamagedFile::Outcome::changed;

    // For "a.xml" the names tried are "a.xml.damaged", "a.xml(2).damaged" and so on up to
    // "a.xml(999).damaged".
    for (int number = 1; number < 1000; ++number)
    {
        const auto suffix = number == 1 ? juce::String() : "(" + juce::String (number) + ")";
        const auto target = file.getSiblingFile (file.getFileName() + suffix + ".damaged");

        if (FileRename::withoutReplacing (file, target))
        {
            juce::Logger::writeToLog (reason + " It was kept as " + target.getFullPathName() + ".");
            auto& list = getSetAsideList();
            const std::scoped_lock listLock (list.lock);
            list.files.push_back ({ file, target, reason });
            return DamagedFile::Outcome::setAside;
        }

        // Only a taken name is worth another number; errno must still be the one the rename left.
        if (errno != EEXIST)
            break;
    }

    juce::Logger::writeToLog (reason + " It could not be moved aside, so nothing is written over it.");
    return DamagedFile::Outcome::stayed;
}
} // namespace

DamagedFile::Outcome DamagedFile::setAside (const juce::File& file, const FileStamp& readStamp,
                                            const juce::String& reason, bool isLockHeld)
{
    if (isLockHeld)
        return moveAside (file, readStamp, reason);

    const FileUpdateLock lock (file);

    if (! lock.isLocked())
    {
        juce::Logger::writeToLog (reason + " It stays in place for now: " + lock.getProblem().describe());
        return Outcome::stayed;
    }

    return moveAside (file, readStamp, reason);
}

std::vector<DamagedFile::SetAside> DamagedFile::takeSetAside()
{
    auto& list = getSetAsideList();
    const std::scoped_lock listLock (list.lock);
    // Swapped out under the lock, so an entry added meanwhile lands in this result or the next.
    return std::exchange (list.files, {});
}

bool DamagedFile::isUnreadable (const juce::File& file)
{
    // O_NONBLOCK keeps the open from waiting for a writer when a pipe has the file's name.
    const auto descriptor = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);

    if (descriptor >= 0)
    {
        ::close (descriptor);
        return false;
    }

    return errno == EACCES || errno == EPERM;
}

bool DamagedFile::read (const juce::File& file, bool isLockHeld, const std::function<bool (juce::String&)>& read,
                        WriteProblem& problem)
{
    for (int attempt = 0;; ++attempt)
    {
        // Taken before the callback: a stamp taken after it could match a replacement that was
        // never parsed, which would then be moved aside.
        const auto stamp = FileStamp::of (file);
        juce::String error;

        if (read (error))
            return true;

        // Not damaged: once its permissions are mended it reads again, so it stays and nothing goes over it.
        if (isUnreadable (file))
        {
            problem = WriteProblem::unreadable (file);
            juce::Logger::writeToLog (problem.describe());
            return false;
        }

        // A folder or a pipe in the file's place is not the user's data: it stays, and nothing is written.
        if (! RegularFile::exists (file))
        {
            problem = { WriteProblem::Kind::refused, file.getParentDirectory(), error };
            return false;
        }

        const auto outcome = setAside (file, stamp, error, isLockHeld);

        if (outcome == Outcome::setAside)
            return true;

        // A file that keeps changing is read three times at most, attempts 0 to 2, and is then
        // refused like one that stayed.
        if (outcome == Outcome::stayed || attempt >= 2)
        {
            problem = { WriteProblem::Kind::refused, file.getParentDirectory(), error };
            return false;
        }
    }
}
