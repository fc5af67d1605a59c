#include "core/FileUpdateLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

FileUpdateLock::FileUpdateLock (const juce::File& target, int timeoutMs)
{
    const auto lockFile = getLockFile (target);

    if (! lockFile.getParentDirectory().createDirectory())
        return;

    // O_NOFOLLOW: a link planted in the user's folder must not make us create or lock a file elsewhere.
    const auto fd = ::open (lockFile.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);

    if (fd < 0)
        return;

    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, timeoutMs);

    // flock() locks per open file, so two instances in one process exclude each other as two processes do.
    for (;;)
    {
        if (::flock (fd, LOCK_EX | LOCK_NB) == 0)
        {
            descriptor = fd;
            return;
        }

        if ((errno != EWOULDBLOCK && errno != EINTR) || juce::Time::getMillisecondCounter() >= deadline)
            break;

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
