#pragma once

#include <juce_core/juce_core.h>

/** What the readers of the user's own data files do with a file they cannot read: keep it for the user instead of
    letting the next write replace it. Any thread.
*/
class DamagedFile
{
public:
    /** Moves the file to "<its name>.damaged" beside it ("<its name>(2).damaged" and so on when that is taken), so
        that the next write does not go over what the user kept in it. Logs the reason and where the file went;
        false when it stays in place, and then the caller must write nothing over it.
    */
    static bool moveAside (const juce::File& file, const juce::String& reason);

private:
    DamagedFile() = delete;
};
