#pragma once

#include <deque>
#include <functional>

#include <juce_events/juce_events.h>

/**
    Writes into the user's shared files that the user confirmed and whose asker ended before they could be made: a
    save or a rename that still waited for a job holding its folder when its browser or plug-in instance closed. The
    process makes them on a thread of its own, in the order handed over, each once it has the target's update lock
    (FileUpdateLock): that thread waits off the host's, for as long as another holder keeps the lock busy (a job of
    this process importing thousands of presets, another process). What a write needs is its own: nothing of whoever
    handed it over.

    Shared by the content sources of the process (juce::SharedResourcePointer) and gone with the last of them: then no
    job of the process holds a folder any more, and each target of the writes still waiting has one more usual wait
    for its lock (FileUpdateLock::defaultTimeoutMs) on the closing thread, one try on a host's thread that holds the
    message thread off; what still cannot be made (another process holds the target) is kept on disk for the next
    start (Write::keep), with every later write of that target, in their order, and logged. Every write that fails is
    logged. Any thread.
*/
class HandedOverWrites : private juce::Thread
{
public:
    /** One write. */
    struct Write
    {
        juce::File lockTarget;
        juce::String what; // for the log: "Saving \"Name\""
        /** The writer's thread, with the target's update lock held: makes the write; a failed Result says why. */
        std::function<juce::Result()> make;
        /** Message thread, once it is made; may be empty. */
        std::function<void()> onMade;
        /** Keeps the write on disk for the next start, when the writer ends before its target is free; false, with
            errno, when it could not be kept either. May be empty: then it is lost, and logged. */
        std::function<bool()> keep;
    };

    HandedOverWrites();
    /** Makes the writes still waiting, each after one usual wait for its lock. */
    ~HandedOverWrites() override;

    /** Any thread. Makes the write once its target is free, after those handed over before it. */
    void add (Write write);

private:
    juce::CriticalSection lock; // guards waiting
    std::deque<Write> waiting;
    juce::WaitableEvent added;

    void run() override;
    /** How an attempt at a write ended. */
    enum class Attempt
    {
        done,   // made, or why not logged
        kept,   // at the end, kept for the next start (or logged) while its target stays busy
        stopped // nothing made: the thread is asked to stop
    };

    /** Takes the target's lock, waiting again and again while it is busy and shouldWaitWhileBusy, and makes the write
        (or logs why it cannot be made; at the end, keeps it for the next start while its target is busy, why in
        whyKept when given). */
    static Attempt tryToMake (const Write& write, bool shouldWaitWhileBusy, juce::String* whyKept = nullptr);
    /** At the end: keeps the write for the next start, its target busy for that reason, or logs why it is lost. */
    static void keepForNextStart (const Write& write, const juce::String& reason);
    static void logNotMade (const Write& write, const juce::String& reason);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HandedOverWrites)
};
