#pragma once

#include <functional>
#include <vector>

#include <juce_core/juce_core.h>

#include "core/FileStamp.h"
#include "core/WriteProblem.h"

/** What the readers of the user's own data files do with a file they cannot read: keep it for the user instead of
    letting the next write replace it. A file that is there but that the user may not read (its permissions) is not
    damaged, and stays where it is. What was set aside is remembered for the process until an editor on screen takes
    it to tell the user (takeSetAside). Any thread.
*/
class DamagedFile
{
public:
    enum class Outcome
    {
        setAside, // the file is kept as "<its name>.damaged"; the reader starts from nothing
        changed,  // the file is no longer the one that was read: read it again
        stayed    // the file could not be moved: nothing may be written over it
    };

    /** Moves the file that could not be read to "<its name>.damaged" beside it ("<its name>(2).damaged" and so on
        when that is taken), so that the next write does not go over what the user kept in it. This happens under
        the file's update lock, which it takes unless the caller holds it (isLockHeld), and only while the file is
        still the one that was read (readStamp): another instance may have replaced it since. The rename never
        replaces a file. Logs the reason and where the file went, and remembers both for takeSetAside.
    */
    static Outcome setAside (const juce::File& file, const FileStamp& readStamp, const juce::String& reason,
                             bool isLockHeld);

    /** A file that was set aside: where it was, where it is kept now, and why it could not be read. */
    struct SetAside
    {
        juce::File file, keptAs;
        juce::String reason;
    };

    /** The files set aside in this process since the last call, oldest first. Each is given out once, to whichever
        editor tells the user first. */
    static std::vector<SetAside> takeSetAside();

    /** True when the file exists but cannot be opened for reading, as a file restored with no permissions. */
    static bool isUnreadable (const juce::File& file);

    /** Reads one of the user's data files with read, which returns false and fills its error when the file is not
        what it should be, and leaves the reader's result as it was then. A file that the user may not read stays
        where it is, as does anything but a regular file in its place; a damaged one is set aside (setAside) and the
        reader starts from nothing; one that another instance replaced meanwhile is read again. True when the file was
        read or set aside; false, with the problem, while nothing may be written over the file.
    */
    static bool read (const juce::File& file, bool isLockHeld, const std::function<bool (juce::String& error)>& read,
                      WriteProblem& problem);

private:
    DamagedFile() = delete;
};
