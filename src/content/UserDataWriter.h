#pragma once

#include "core/WorkThread.h"

/** The process's thread that writes the user-data stores' files for the message thread (UserDataStore), one write
    after another in the order they came: a store of thousands of names takes long to read and write, and in some hosts
    the message thread is the host's own. Shared by the stores of the process (juce::SharedResourcePointer), which each
    wait for their own write before they go, so none is left when the last of them goes (should one be, it is made
    then). A write never waits for the message thread: that thread may be waiting for a write behind it. Any thread.
*/
class UserDataWriter : public WorkThread
{
public:
    UserDataWriter() : WorkThread ("User data writer") {}

    /** Marks a write as unfinished while it lives: whoever adds one keeps it until what the write did is taken
        back. Any thread. */
    class Unfinished
    {
    public:
        Unfinished();
        ~Unfinished();

    private:
        JUCE_DECLARE_NON_COPYABLE (Unfinished)
    };

    /** Any thread. Whether a write of the process is unfinished. */
    static bool hasUnfinishedWrites() noexcept;
};
