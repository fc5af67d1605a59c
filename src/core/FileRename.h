#pragma once

#include <juce_core/juce_core.h>

/** Moves files and folders without ever deleting or replacing one that has the target's name. juce::File::moveFileTo
    deletes its target first, and on a folder that ignores letter case (vfat, exFAT, CIFS, ext4 with case folding)
    another spelling of a file's own name names the file itself, so a move that only changes the letter case would
    delete the file it moves. Any thread.
*/
class FileRename
{
public:
    /** Gives the file or folder the target's path. A target that differs from the source only in letter case and,
        in a folder that ignores case, names the source itself gives the source that spelling. Across file systems a
        file is copied and the source then deleted. False, with errno set (EEXIST when another file has the name),
        when nothing was moved; nothing but the source is ever deleted or replaced.
    */
    static bool withoutReplacing (const juce::File& from, const juce::File& to);

private:
    FileRename() = delete;
};
