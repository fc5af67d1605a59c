#pragma once

#include <juce_core/juce_core.h>

/** When and how a file or folder last changed, to tell cheaply whether another instance changed it since it was
    read. Every atomic replace gives the file a new identity and its folder a new time, and the times count
    nanoseconds, so two changes in one millisecond still differ. A missing file has the empty stamp. A plain value;
    any thread.
*/
struct FileStamp
{
    static FileStamp of (const juce::File& file);

    bool operator== (const FileStamp& other) const noexcept;
    bool operator!= (const FileStamp& other) const noexcept { return ! operator== (other); }

    juce::int64 modifiedNs = 0, size = -1;
    juce::uint64 identity = 0;
};
