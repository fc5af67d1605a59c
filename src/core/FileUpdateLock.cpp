#include "core/FileUpdateLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <juce_events/juce_events.h>

namespace
{
/** The lock files whose wait ran out during the message thread's current message: one user action runs in one
    message, and after a wait that ran out its next attempts on the same file give up at once. Message thread only.
*/
class TimedOutLocks
{
public:
    static bool isOnMessageThread() { return juce::MessageManager::existsAndIsCurrentThread(); }

    int getWait (const juce::String& path, int timeoutMs) const
    {
        return isOnMessageThread() && paths.contains (path) ? 0 : timeoutMs;
    }

    void timedOut (const juce::String& path)
    {
        if (! isOnMessageThread() || paths.contains (path))
            return;

        paths.add (path);
        juce::MessageManager::callAsync ([path] { get().paths.removeString (path); });
    }

    static TimedOutLocks& get()
    {
        static TimedOutLocks instance;
        return instance;
    }

private:
    juce::StringArray paths;
};

/** The lock file opened for locking, or -1 with errno set. */
int openLockFile (const juce::File& lockFile)
{
    const auto* path = lockFile.getFullPathName().toRawUTF8();

    // O_NOFOLLOW: a link planted in the user's folder must not make us create or lock a file elsewhere.
    if (const auto fd = ::open (path, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644); fd >= 0)
        return fd;

    const auto createError = errno;

    // flock() needs only read access: a lock file of another user, or a folder in its place, locks as well.
    if (createError == EACCES || createError == EPERM || createError == EISDIR || createError == EROFS)
    {
        if (const auto fd = ::open (path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW); fd >= 0)
            return fd;

        // A lock file that is not there could not be created: the folder's fault, not the missing file's.
        if (errno == ENOENT)
            errno = createError;
    }

    return -1;
}
} // namespace

FileUpdateLock::FileUpdateLock (const juce::File& target, int timeoutMs)
{
    const auto lockFile = getLockFile (target);

    if (! lockFile.getParentDirectory().createDirectory())
    {
        problem = WriteProblem::fromErrorNumber (errno, lockFile.getParentDirectory());
        return;
    }

    const auto fd = openLockFile (lockFile);

    if (fd < 0)
    {
        problem = WriteProblem::fromErrorNumber (errno, lockFile);
        return;
    }

    // One user action may touch the file several times: once a wait ran out, the next attempts give up at once.
    const auto path = lockFile.getFullPathName();
    const auto wait = TimedOutLocks::get().getWait (path, juce::jmax (0, timeoutMs));
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) wait;

    // flock() locks per open file, so two instances in one process exclude each other as two processes do.
    for (;;)
    {
        if (::flock (fd, LOCK_EX | LOCK_NB) == 0)
        {
            descriptor = fd;
            return;
        }

        if (errno != EWOULDBLOCK && errno != EINTR)
        {
            problem = WriteProblem::fromErrorNumber (errno, lockFile);
            break;
        }

        if (juce::Time::getMillisecondCounter() >= deadline)
        {
            if (wait > 0)
                TimedOutLocks::get().timedOut (path);

            problem = WriteProblem::busy (target);
            break;
        }

        juce::Thread::sleep (2);
    }

    ::close (fd);
}

FileUpdateLock::~FileUpdateLock()
{
    if (descriptor >= 0)
        ::close (descriptor); // closing the file releases its lock
}

juce::File FileUpdateLock::getLockFile (const juce::File& target)
{
    return target.getSiblingFile ("." + target.getFileName() + ".lock");
}
