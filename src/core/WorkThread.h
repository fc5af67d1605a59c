#pragma once

#include <deque>
#include <functional>

#include <juce_core/juce_core.h>

/** A thread of its own that runs the work it is given one after another, in the order given, and lets go of each
    there: it starts with the first. Work still waiting when it ends is run, and let go of, on the thread that ends it.
    Any thread.
*/
class WorkThread : private juce::Thread
{
public:
    explicit WorkThread (const juce::String& threadName);
    ~WorkThread() override;

    /** Runs the work on the thread, after what was added before it. */
    void add (std::function<void()> work);

private:
    juce::CriticalSection lock; // guards waiting
    std::deque<std::function<void()>> waiting;
    juce::WaitableEvent added;

    void run() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WorkThread)
};
