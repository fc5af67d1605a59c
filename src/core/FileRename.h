#pragma once

#include <functional>

#include <juce_core/juce_core.h>

/** Moves files and folders without ever deleting or replacing one that has the target's name. juce::File::moveFileTo
    deletes its target first, and on a folder that ignores letter case (vfat, exFAT, CIFS, ext4 with case folding)
    another spelling of a file's own name names the file itself, so a move that only changes the letter case would
    delete the file it moves. Any thread.
*/
class FileRename
{
public:
    /** The system calls a move is made of; each returns 0, or -1 with errno set. Tests give the answers that a
        machine cannot be made to give (a link that works and an unlink that then fails).
    */
    struct SystemCalls
    {
        std::function<int (const char*from, const char*to)> renameNoReplace, link, rename;
        std::function<int (const char* path)> unlink;

        /** The system's own calls. */
        static const SystemCalls& ofSystem();
    };

    /** Gives the file or folder the target's path. A target that differs from the source only in letter case and,
        in a folder that ignores case, names the source itself gives the source that spelling. Across file systems a
        file is copied and the source then deleted. False, with errno set (EEXIST when another file has the name),
        when the source did not take the new name; nothing but the source is ever deleted or replaced. A failed move
        leaves the file under its old name alone, except where the step back failed too: then strayName, when given,
        receives the name the file has now (instead of, or besides, its old one), and the move logs it.
    */
    static bool withoutReplacing (const juce::File& from, const juce::File& to, juce::File* strayName = nullptr,
                                  const SystemCalls& calls = SystemCalls::ofSystem());

private:
    FileRename() = delete;
};
