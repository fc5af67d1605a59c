#pragma once

#include <dirent.h>
#include <string>
#include <unistd.h>

#include <juce_core/juce_core.h>

#include "core/FileUpdateLock.h"

/** How many descriptors this process holds open on the file. */
inline int numDescriptorsOn (const juce::File& file)
{
    const auto path = file.getFullPathName().toStdString();
    auto* folder = ::opendir ("/proc/self/fd");
    int count = 0;

    while (const auto* entry = folder != nullptr ? ::readdir (folder) : nullptr)
    {
        char target[4096];
        const auto length = ::readlinkat (::dirfd (folder), entry->d_name, target, sizeof (target));
        count += length > 0 && std::string (target, (size_t) length) == path ? 1 : 0;
    }

    if (folder != nullptr)
        ::closedir (folder);

    return count;
}

/** How many threads of this process hold or wait for the update lock of the target (FileUpdateLock): each keeps the
    lock file open meanwhile. */
inline int numLockHoldersAndWaiters (const juce::File& target)
{
    return numDescriptorsOn (FileUpdateLock::getLockFile (target));
}
