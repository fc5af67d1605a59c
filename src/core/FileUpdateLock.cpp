#include "core/FileUpdateLock.h"

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <sys/file.h>
#include <unistd.h>

#include <juce_events/juce_events.h>

#include "core/WorkerMessageLock.h"

namespace
{
bool isOnMessageThread()
{
    return juce::MessageManager::existsAndIsCurrentThread();
}

/** The lock files whose wait ran out during the message thread's current message: one user action runs in one
    message, and after a wait that ran out its next attempts on the same file give up at once. Message thread only.
*/
class TimedOutLocks
{
public:
    /** How long the current message already waited for the lock in vain; 0 when it did not, and on other threads,
        which must not look at the waits while the message thread changes them. */
    int getEarlierWait (const juce::String& path) const
    {
        if (! isOnMessageThread())
            return 0;

        const auto wait = waits.find (path);
        return wait != waits.end() ? wait->second : 0;
    }

    void timedOut (const juce::String& path, int waitedMs)
    {
        if (! isOnMessageThread() || waits.count (path) != 0)
            return;

        waits[path] = waitedMs;
        juce::MessageManager::callAsync ([path] { get().waits.erase (path); });
    }

    static TimedOutLocks& get()
    {
        static TimedOutLocks instance;
        return instance;
    }

private:
    std::map<juce::String, int> waits;
};

/** The lock files that this process holds, and the thread that holds each. Any thread. */
class HeldLocks
{
public:
    void add (const juce::String& path)
    {
        const juce::ScopedLock sl (lock);
        holders[path] = juce::Thread::getCurrentThreadId();
    }

    void remove (const juce::String& path)
    {
        const juce::ScopedLock sl (lock);
        holders.erase (path);
    }

    /** The thread of this process, other than the caller and the message thread, that holds it: a job, which holds
        the message thread off between its steps. None when no such thread holds it. */
    juce::Thread::ThreadID findJobHolder (const juce::String& path) const
    {
        const auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
        const juce::ScopedLock sl (lock);
        const auto holder = holders.find (path);

        if (holder == holders.end() || holder->second == juce::Thread::getCurrentThreadId() ||
            (messageManager != nullptr && holder->second == messageManager->getCurrentMessageThread()))
            return nullptr;

        return holder->second;
    }

    static HeldLocks& get()
    {
        static HeldLocks instance;
        return instance;
    }

private:
    juce::CriticalSection lock;
    std::map<juce::String, juce::Thread::ThreadID> holders;
};

/** True on a thread other than the message thread that holds the message thread off (juce::MessageManagerLock). */
bool isHoldingMessageThreadOff()
{
    return juce::MessageManager::existsAndIsLockedByCurrentThread() && ! isOnMessageThread();
}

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
    // While a job holds the message thread off, the host's window is frozen, and a holder that needs the message
    // thread to finish could never let go: a job takes its file locks before it holds the message thread off. A
    // host's thread that builds the editor under JUCE's lock cannot take them first; it tries once, as any thread
    // that holds the message thread off does.
    jassert (timeoutMs <= 0 || ! WorkerMessageLock::isHoldingOnThisThread());

    const auto lockFile = getLockFile (target);

    if (! lockFile.getParentDirectory().createDirectory())
    {
        problem = WriteProblem::fromErrorNumber (errno, lockFile);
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
    const auto earlierWait = TimedOutLocks::get().getEarlierWait (path);
    const auto wait = earlierWait > 0 || isHoldingMessageThreadOff() ? 0 : juce::jmax (0, timeoutMs);
    const auto start = juce::Time::getMillisecondCounter();
    const auto deadline = start + (juce::uint32) wait;

    // flock() locks per open file, so two instances in one process exclude each other as two processes do.
    for (;;)
    {
        if (::flock (fd, LOCK_EX | LOCK_NB) == 0)
        {
            descriptor = fd;
            lockPath = path;
            HeldLocks::get().add (lockPath);
            return;
        }

        if (errno != EWOULDBLOCK && errno != EINTR)
        {
            problem = WriteProblem::fromErrorNumber (errno, lockFile);
            break;
        }

        // A job of this process takes the message thread between its steps: waiting for it there only delays them.
        const auto isHeldByJob = HeldLocks::get().findJobHolder (path) != nullptr;

        // A job that is asked to stop (its window closes) stops waiting: whoever closes it waits for it to return.
        if (juce::Thread::currentThreadShouldExit())
        {
            problem =
                WriteProblem::busy (target, juce::jmin (wait, (int) (juce::Time::getMillisecondCounter() - start)));
            break;
        }

        if ((isHeldByJob && isOnMessageThread()) || juce::Time::getMillisecondCounter() >= deadline)
        {
            if (wait > 0 && ! isHeldByJob)
                TimedOutLocks::get().timedOut (path, wait);

            if (isHeldByJob)
                problem = WriteProblem::busyWithJob (target);
            else if (earlierWait > 0)
                problem = WriteProblem::stillBusy (target, earlierWait);
            else
                problem = WriteProblem::busy (target, wait);

            break;
        }

        juce::Thread::sleep (2);
    }

    ::close (fd);
}

FileUpdateLock::~FileUpdateLock()
{
    if (descriptor < 0)
        return;

    HeldLocks::get().remove (lockPath);
    ::close (descriptor); // closing the file releases its lock
}

juce::Thread::ThreadID FileUpdateLock::findJobHolder (const juce::File& target)
{
    return HeldLocks::get().findJobHolder (getLockFile (target).getFullPathName());
}

juce::File FileUpdateLock::getLockFile (const juce::File& target)
{
    return target.getSiblingFile ("." + target.getFileName() + ".lock");
}
