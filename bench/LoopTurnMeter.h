#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <juce_events/juce_events.h>

/** The host's own events as its loop serves them: a descriptor that a thread of its own makes ready every millisecond,
    which JUCE's event loop serves only between whole runs of the plug-in's message queue, as a host's loop serves its
    own timers and windows between the plug-in's. The longest time between two serves is the longest time a host could
    not answer; a juce::Timer (HoldMeter) runs between the queue's messages instead, so it misses what a run of many
    messages holds. Made and destroyed on the message thread.
*/
class LoopTurnMeter : private juce::Thread
{
public:
    LoopTurnMeter() : juce::Thread ("Loop turn meter")
    {
        if (::pipe2 (pipeEnds, O_NONBLOCK | O_CLOEXEC) != 0)
            return;

        juce::LinuxEventLoop::registerFdCallback (pipeEnds[0], [this] (int) { served(); });
        last = juce::Time::getMillisecondCounterHiRes();
        startThread();
    }

    ~LoopTurnMeter() override
    {
        stopThread (1000);

        if (pipeEnds[0] < 0)
            return;

        juce::LinuxEventLoop::unregisterFdCallback (pipeEnds[0]);
        ::close (pipeEnds[0]);
        ::close (pipeEnds[1]);
    }

    double maxGapMs = 0.0;

private:
    int pipeEnds[2] { -1, -1 }; // read, write
    double last = 0.0;

    void run() override
    {
        while (! threadShouldExit())
        {
            const char byte = 0;
            juce::ignoreUnused (::write (pipeEnds[1], &byte, 1));
            sleep (1);
        }
    }

    void served()
    {
        for (char bytes[64]; ::read (pipeEnds[0], bytes, sizeof (bytes)) > 0;)
        {
        }

        const auto now = juce::Time::getMillisecondCounterHiRes();
        maxGapMs = juce::jmax (maxGapMs, now - last);
        last = now;
    }
};
