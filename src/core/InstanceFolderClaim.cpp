#include "core/InstanceFolderClaim.h"

#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <unistd.h>

#include "core/DataFolders.h"

namespace
{
/** The claim file opened and locked without waiting, or -1. create: made when missing. */
int lockClaimFile (const juce::File& claimFile, bool create)
{
    // O_NOFOLLOW: a link in its place must not make us create or lock a file elsewhere.
    const auto flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0);
    const auto fd = ::open (claimFile.getFullPathName().toRawUTF8(), flags, 0600);

    if (fd < 0)
        return -1;

    // flock() locks per open file, so an instance of this process holds its claim against the others as well.
    if (::flock (fd, LOCK_EX | LOCK_NB) == 0)
        return fd;

    ::close (fd);
    return -1;
}

// The lock files this process holds open, by folder; the instances come and go on any thread.
std::mutex heldClaimsMutex;
std::map<juce::String, int> heldClaims;

/** An instance folder is named with a fresh UUID. */
bool isInstanceFolderName (const juce::String& name)
{
    return name.length() == 32 && name.containsOnly ("0123456789abcdef");
}
} // namespace

bool InstanceFolderClaim::claim (const juce::File& instanceFolder)
{
    const auto fd = lockClaimFile (getClaimFile (instanceFolder), true);

    if (fd < 0)
        return false;

    const std::lock_guard<std::mutex> lock (heldClaimsMutex);
    heldClaims[instanceFolder.getFullPathName()] = fd;
    return true;
}

void InstanceFolderClaim::release (const juce::File& instanceFolder)
{
    const std::lock_guard<std::mutex> lock (heldClaimsMutex);

    if (const auto held = heldClaims.find (instanceFolder.getFullPathName()); held != heldClaims.end())
    {
        ::close (held->second);
        heldClaims.erase (held);
    }
}

juce::File InstanceFolderClaim::getClaimFile (const juce::File& instanceFolder)
{
    return instanceFolder.getChildFile (".inUse");
}

void InstanceFolderClaim::deleteUnused (const juce::File& productFolder, juce::RelativeTime minAge)
{
    const auto changedBefore = juce::Time::getCurrentTime() - minAge;

    for (const auto& entry : juce::RangedDirectoryIterator (productFolder, false, "*", juce::File::findDirectories))
    {
        const auto folder = entry.getFile();

        if (! isInstanceFolderName (folder.getFileName()) || folder.isSymbolicLink() ||
            folder.getLastModificationTime() > changedBefore)
            continue;

        // A claim that can be taken is held by no running instance.
        const auto fd = lockClaimFile (getClaimFile (folder), false);

        if (fd < 0)
            continue;

        DataFolders::deleteInstanceFolder (folder);
        ::close (fd);
    }
}
