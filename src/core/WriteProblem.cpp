#include "core/WriteProblem.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "core/FileUpdateLock.h"

juce::String WriteProblem::describe() const
{
    switch (kind)
    {
        case Kind::busy:
            return "Another instance of the plug-in kept \"" + file.getFileName() + "\" locked for more than " +
                   juce::String (FileUpdateLock::defaultTimeoutMs / 1000) + " seconds.";
        case Kind::cannotOpen:
            return "The file \"" + file.getFullPathName() + "\" cannot be opened (" + systemMessage + ").";
        case Kind::readOnly:
            return "The folder is read-only:\n" + file.getFullPathName();
        case Kind::diskFull:
            return "The disk is full:\n" + file.getFullPathName();
        case Kind::refused:
            return "The file system refused the change in:\n" + file.getFullPathName() +
                   (systemMessage.isNotEmpty() ? "\n(" + systemMessage + ")" : juce::String());
        case Kind::none:
            break;
    }

    return {};
}

WriteProblem WriteProblem::busy (const juce::File& lockedFile)
{
    return { Kind::busy, lockedFile, {} };
}

WriteProblem WriteProblem::unreadable (const juce::File& unreadableFile)
{
    return { Kind::cannotOpen, unreadableFile, std::strerror (EACCES) };
}

bool WriteProblem::isWritableFolder (const juce::File& folder)
{
    // Not the real user's identity, as access() would check: a host may run with another one for files.
    return ::faccessat (AT_FDCWD, folder.getFullPathName().toRawUTF8(), W_OK | X_OK, AT_EACCESS) == 0;
}

WriteProblem WriteProblem::fromErrorNumber (int errorNumber, const juce::File& failedFile)
{
    const auto folder = failedFile.getParentDirectory();
    const juce::String words (std::strerror (errorNumber));

    if (errorNumber == ENOSPC || errorNumber == EDQUOT)
        return { Kind::diskFull, folder, {} };

    // Refused access is the folder's fault when the folder cannot be written, else the file's own.
    if (errorNumber == EROFS || ((errorNumber == EACCES || errorNumber == EPERM) && ! isWritableFolder (folder)))
        return { Kind::readOnly, folder, {} };

    if (errorNumber == EACCES || errorNumber == EPERM || errorNumber == ELOOP)
        return { Kind::cannotOpen, failedFile, words };

    return { Kind::refused, folder, words };
}
