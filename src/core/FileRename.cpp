#include "core/FileRename.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/AtomicFileWriter.h"
#include "core/RegularFile.h"

namespace
{
bool isTaken (const juce::String& path)
{
    struct stat info
    {
    };

    return ::lstat (path.toRawUTF8(), &info) == 0;
}

/** rename() that fails with EEXIST rather than replace the target: the system's flag where the file system knows it,
    else a hard link, which refuses an existing name too, else a look just before the rename (file systems without
    hard links, and folders; the callers hold the update locks, so only another program can come in between). */
bool renameNoReplace (const juce::File& from, const juce::File& to)
{
    const auto source = from.getFullPathName(), target = to.getFullPathName();

    if (::renameat2 (AT_FDCWD, source.toRawUTF8(), AT_FDCWD, target.toRawUTF8(), RENAME_NOREPLACE) == 0)
        return true;

    if (errno != EINVAL && errno != ENOSYS)
        return false;

    if (::link (source.toRawUTF8(), target.toRawUTF8()) == 0)
        return ::unlink (source.toRawUTF8()) == 0;

    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS)
        return false;

    if (isTaken (target))
    {
        errno = EEXIST;
        return false;
    }

    return std::rename (source.toRawUTF8(), target.toRawUTF8()) == 0;
}

/** True when the target is another spelling of the source's own name and its folder lists no entry spelled so: the
    folder ignores letter case, and the target names the source. */
bool isOtherSpellingOfItself (const juce::File& from, const juce::File& to)
{
    const auto name = from.getFileName(), newName = to.getFileName();

    if (from.getParentDirectory() != to.getParentDirectory() || name == newName || ! name.equalsIgnoreCase (newName))
        return false;

    for (const auto& entry :
         juce::RangedDirectoryIterator (to.getParentDirectory(), false, "*", juce::File::findFilesAndDirectories))
        if (entry.getFile().getFileName() == newName)
            return false;

    return true;
}

/** The folder knows the name only in its old spelling: the file goes to a free name first and from there to the
    new spelling, and back when that fails. */
bool changeSpelling (const juce::File& from, const juce::File& to)
{
    for (int attempt = 0; attempt < 10; ++attempt)
    {
        // A name the user recognises, should the process end between the two steps.
        const auto between = from.getNonexistentSibling (true);

        if (! renameNoReplace (from, between))
        {
            if (errno == EEXIST)
                continue;

            return false;
        }

        if (renameNoReplace (between, to))
            return true;

        const auto reason = errno;
        renameNoReplace (between, from);
        errno = reason;
        return false;
    }

    return false;
}

/** A file moved to another file system: copied whole beside the target, which then takes its name, and only then
    the source deleted. */
bool copyWithoutReplacing (const juce::File& from, const juce::File& to)
{
    if (! RegularFile::exists (from))
    {
        errno = EXDEV;
        return false;
    }

    const auto copy = to.getSiblingFile ("." + to.getFileName() + ".moving").getNonexistentSibling (false);

    if (! AtomicFileWriter::copyFile (from, copy))
        return false;

    if (! renameNoReplace (copy, to))
    {
        const auto reason = errno;
        copy.deleteFile();
        errno = reason;
        return false;
    }

    if (from.deleteFile())
        return true;

    // A source that stays means the move did not happen: the copy, ours alone, goes again.
    const auto reason = errno;
    to.deleteFile();
    errno = reason;
    return false;
}
} // namespace

bool FileRename::withoutReplacing (const juce::File& from, const juce::File& to)
{
    if (from.getFullPathName() == to.getFullPathName())
        return true;

    if (renameNoReplace (from, to))
        return true;

    const auto reason = errno;

    if (reason == EEXIST && isOtherSpellingOfItself (from, to))
        return changeSpelling (from, to);

    if (reason == EXDEV)
        return copyWithoutReplacing (from, to);

    errno = reason;
    return false;
}
