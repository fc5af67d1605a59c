#include "core/WriteProblem.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace
{
juce::String describeWait (int milliseconds)
{
    if (milliseconds < 1000)
        return juce::String (milliseconds) + " milliseconds";

    // A job's wait is what was left of its time, a millisecond or two short of the whole seconds it was given.
    const auto tenths = juce::roundToInt (milliseconds / 100.0);

    if (tenths % 10 != 0)
        return juce::String (tenths / 10.0, 1) + " seconds";

    return juce::String (tenths / 10) + (tenths == 10 ? " second" : " seconds");
}

/** The outermost folder of the path to the folder that is not there: a link to an unmounted drive, or the first
    folder that was never made. */
juce::File findMissingFolder (juce::File folder)
{
    for (auto parent = folder.getParentDirectory(); parent != folder && ! parent.isDirectory();
         parent = folder.getParentDirectory())
        folder = parent;

    return folder;
}
} // namespace

juce::String WriteProblem::describe() const
{
    const auto quotedName = "\"" + file.getFileName() + "\"";

    switch (kind)
    {
        case Kind::busy:
            if (waitedMs > 0)
                return "Another instance of the plug-in kept " + quotedName + " locked for more than " +
                       describeWait (waitedMs) + ".";

            return "Another instance of the plug-in held " + quotedName + " locked.";
        case Kind::stillBusy:
            return "Another instance of the plug-in still held " + quotedName +
                   " locked, after this action had already waited " + describeWait (waitedMs) + " for it.";
        case Kind::busyWithJob:
            return "A job of the plug-in that is still running (an import, a deletion or a rewrite) held " +
                   quotedName + " locked.";
        case Kind::cannotOpen:
            return "The file \"" + file.getFullPathName() + "\" cannot be opened (" + systemMessage + ").";
        case Kind::readOnlyFile:
            return "The file \"" + file.getFullPathName() + "\" is read-only.";
        case Kind::noFolder:
            return "The folder does not exist and cannot be made:\n" + file.getFullPathName();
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

WriteProblem WriteProblem::readOnlyFile (const juce::File& file)
{
    return { Kind::readOnlyFile, file, {} };
}

WriteProblem WriteProblem::busy (const juce::File& lockedFile, int waitedMs)
{
    return { Kind::busy, lockedFile, {}, juce::jmax (0, waitedMs) };
}

WriteProblem WriteProblem::stillBusy (const juce::File& lockedFile, int waitedMs)
{
    return { Kind::stillBusy, lockedFile, {}, waitedMs };
}

WriteProblem WriteProblem::busyWithJob (const juce::File& lockedFile)
{
    return { Kind::busyWithJob, lockedFile, {} };
}

WriteProblem WriteProblem::unreadable (const juce::File& unreadableFile)
{
    return { Kind::cannotOpen, unreadableFile, std::strerror (EACCES) };
}

WriteProblem WriteProblem::ofFolder (const juce::File& folder)
{
    // A link to a drive that is not mounted is no folder: the system then speaks of a file that exists.
    if (! folder.isDirectory())
        return { Kind::noFolder, findMissingFolder (folder), {} };

    return { isWritableFolder (folder) ? Kind::refused : Kind::readOnly, folder, {} };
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

    if (! folder.isDirectory())
        return ofFolder (folder);

    if (errorNumber == ENOSPC || errorNumber == EDQUOT)
        return { Kind::diskFull, folder, {} };

    // Refused access is the folder's fault when the folder cannot be written, else the file's own.
    if (errorNumber == EROFS || ((errorNumber == EACCES || errorNumber == EPERM) && ! isWritableFolder (folder)))
        return { Kind::readOnly, folder, {} };

    if (errorNumber == EACCES || errorNumber == EPERM || errorNumber == ELOOP)
        return { Kind::cannotOpen, failedFile, words };

    return { Kind::refused, folder, words };
}
