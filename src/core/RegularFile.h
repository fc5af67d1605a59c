#pragma once

#include <juce_core/juce_core.h>

/** The one check before a file from a user's folder, a host or a drop is opened: only a regular file is, or a
    symbolic link to one. juce::File::existsAsFile() is true for a named pipe, a device or a socket too, and opening
    or reading one of those can block the calling thread for ever or never reach an end. Any thread.
*/
class RegularFile
{
public:
    /** True when the path, its links followed, names a regular file; false for anything else, a missing file
        included. */
    static bool exists (const juce::File& file);

private:
    RegularFile() = delete;
};
