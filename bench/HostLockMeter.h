#pragma once

#include <juce_events/juce_events.h>

/** A host's thread that builds the plug-in's editor: it takes the plug-in's message manager lock, as JUCE's VST3
    wrapper does in createView on Linux, every few milliseconds and lets it go at once. The longest wait for it is the
    longest a host that opens the plug-in's window then would have waited. Made and destroyed on the message thread.
*/
class HostLockMeter : private juce::Thread
{
public:
    HostLockMeter() : juce::Thread ("Host lock meter") { startThread(); }

    ~HostLockMeter() override { stopThread (10000); }

    /** Stops the thread: the waits measured so far stay. */
    double stop()
    {
        stopThread (10000);
        return maxWaitMs.load();
    }

private:
    std::atomic<double> maxWaitMs { 0.0 };

    void run() override
    {
        while (! threadShouldExit())
        {
            const auto start = juce::Time::getMillisecondCounterHiRes();

            if (const juce::MessageManagerLock lock (this); ! lock.lockWasGained())
                return;

            maxWaitMs = juce::jmax (maxWaitMs.load(), juce::Time::getMillisecondCounterHiRes() - start);
            sleep (5);
        }
    }
};
