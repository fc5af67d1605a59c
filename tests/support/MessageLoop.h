#pragma once

#include <functional>

#include <juce_events/juce_events.h>

/** Runs the message loop of the test thread, so async updaters, callAsync and timers fire. */
namespace MessageLoop
{
/** Dispatches pending messages for the given time. */
inline void pump (int milliseconds = 20)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

/** Dispatches messages until the condition holds or the timeout passes; returns the condition's last value. */
inline bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 5000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        pump (5);
    }
    return true;
}
} // namespace MessageLoop
