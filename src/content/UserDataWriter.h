#pragma once

#include <deque>
#include <functional>

#include <juce_core/juce_core.h>

/** The process's thread that writes the user-data stores' files for the message thread (UserDataStore), one write
    after another in the order they came: a store of thousands of names takes long to read and write, and in some hosts
    the message thread is the host's own. Shared by the stores of the process (juce::SharedResourcePointer), which each
    wait for their own write before they go, so none is left when the last of them goes. Any thread.
*/
class UserDataWriter : private juce::Thread
{
public:
    UserDataWriter();
    ~UserDataWriter() override;

    /** Runs the write on the thread, after those added before it. A write never waits for the message thread: that
        thread may be waiting for a write behind it. */
    void add (std::function<void()> write);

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

private:
    juce::CriticalSection lock; // guards waiting
    std::deque<std::function<void()>> waiting;
    juce::WaitableEvent added;

    void run() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UserDataWriter)
};
