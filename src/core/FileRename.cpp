#include "core/FileRename.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/AtomicFileWriter.h"
#include "core/FolderListingCache.h"
#include "core/LetterCase.h"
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

/** One move through the given system calls. Each step keeps errno for the caller through the steps that clean up
    after it. */
class Move
{
public:
    Move (const FileRename::SystemCalls& callsToUse, juce::File* strayNameToFill)
        : calls (callsToUse), strayName (strayNameToFill)
    {
    }

    bool run (const juce::File& from, const juce::File& to)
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

private:
    const FileRename::SystemCalls& calls;
    juce::File* strayName;

    bool unlink (const juce::File& file) { return calls.unlink (file.getFullPathName().toRawUTF8()) == 0; }

    /** The step back failed too: the file is not under its old name alone. */
    void tellStray (const juce::File& file, const juce::String& how)
    {
        juce::Logger::writeToLog ("A move failed half-way: " + how + " " + file.getFullPathName() + ".");

        if (strayName != nullptr)
            *strayName = file;
    }

    /** The file has both names: the old one goes, else the new one goes again and errno tells why the move failed. */
    bool removeOldNameOrNew (const juce::File& from, const juce::File& to, const juce::String& strayHow)
    {
        if (unlink (from))
            return true;

        const auto reason = errno;

        if (! unlink (to))
            tellStray (to, strayHow);

        errno = reason;
        return false;
    }

    /** rename() that fails with EEXIST rather than replace the target: the system's flag where the file system knows
        it, else a hard link, which refuses an existing name too, else a look just before the rename (file systems
        without hard links, and folders; the callers hold the update locks, so only another program can come in
        between). */
    bool renameNoReplace (const juce::File& from, const juce::File& to)
    {
        const auto source = from.getFullPathName(), target = to.getFullPathName();

        if (calls.renameNoReplace (source.toRawUTF8(), target.toRawUTF8()) == 0)
            return true;

        if (errno != EINVAL && errno != ENOSYS)
            return false;

        // When the old name cannot go, the file keeps it alone.
        if (calls.link (source.toRawUTF8(), target.toRawUTF8()) == 0)
            return removeOldNameOrNew (from, to, "the file kept its old name and also has the name");

        if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS)
            return false;

        if (isTaken (target))
        {
            errno = EEXIST;
            return false;
        }

        return calls.rename (source.toRawUTF8(), target.toRawUTF8()) == 0;
    }

    /** True when the target is another spelling of the source's own name and its folder lists no entry spelled so:
        the folder ignores letter case, and the target names the source. */
    static bool isOtherSpellingOfItself (const juce::File& from, const juce::File& to)
    {
        const auto name = from.getFileName(), newName = to.getFileName();

        if (from.getParentDirectory() != to.getParentDirectory() || name == newName ||
            ! LetterCase::isSameIgnoringCase (name, newName))
            return false;

        return ! FolderListingCache::getNames (to.getParentDirectory()).contains (newName);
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

            if (! renameNoReplace (between, from))
                tellStray (between, "the file could not take its old name back and is now");

            errno = reason;
            return false;
        }

        return false;
    }

    /** A file moved to another file system: copied whole beside the target, under a hidden name that a writer's
        leftovers have (so that AtomicFileWriter::removeLeftovers clears a copy that a killed process left), which
        then takes the target's name, and only then the source deleted. */
    bool copyWithoutReplacing (const juce::File& from, const juce::File& to)
    {
        if (! RegularFile::exists (from))
        {
            errno = EXDEV;
            return false;
        }

        const auto copy = AtomicFileWriter::makeTemporarySibling (to);

        if (! AtomicFileWriter::copyFile (from, copy))
            return false;

        if (! renameNoReplace (copy, to))
        {
            const auto reason = errno;
            unlink (copy);
            errno = reason;
            return false;
        }

        // A source that stays means the move did not happen: the copy, ours alone, goes again.
        return removeOldNameOrNew (from, to, "the file stayed and a copy of it has the name");
    }
};
} // namespace

const FileRename::SystemCalls& FileRename::SystemCalls::ofSystem()
{
    static const SystemCalls system {
        [] (const char* from, const char* to) { return ::renameat2 (AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE); },
        [] (const char* from, const char* to) { return ::link (from, to); },
        [] (const char* from, const char* to) { return std::rename (from, to); },
        [] (const char* path) { return ::unlink (path); },
    };

    return system;
}

bool FileRename::withoutReplacing (const juce::File& from, const juce::File& to, juce::File* strayName,
                                   const SystemCalls& calls)
{
    return Move (calls, strayName).run (from, to);
}
