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

    /** Any thread. Whether a write added to the writer of the process has not ended yet. */
    static bool hasUnfinishedWrites() noexcept;

private:
    juce::CriticalSection lock; // guards waiting
    std::deque<std::function<void()>> waiting;
    juce::WaitableEvent added;

    void run() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UserDataWriter)
};
