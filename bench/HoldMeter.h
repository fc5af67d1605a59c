#pragma once

#include <juce_events/juce_events.h>

/** The host's own timer, called as often as its loop lets it: the longest time between two calls. Message thread. */
class HoldMeter : private juce::Timer
{
public:
    HoldMeter()
    {
        last = juce::Time::getMillisecondCounterHiRes();
        startTimer (1);
    }

    ~HoldMeter() override { stopTimer(); }

    double maxGapMs = 0.0;

private:
    double last;

    void timerCallback() override
    {
        const auto now = juce::Time::getMillisecondCounterHiRes();
        maxGapMs = juce::jmax (maxGapMs, now - last);
        last = now;
    }
};
