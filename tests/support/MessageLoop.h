#pragma once

#include <functional>

#include <juce_events/juce_events.h>

#include "content/UserDataWriter.h"

/** Runs the message loop of the test thread, so async updaters, callAsync and timers fire. */
namespace MessageLoop
{
/** Dispatches pending messages for the given time; when the plug-in's writes of the user's data run meanwhile, on
    a thread of their own, until they have ended and for that time again, as their ends come back as messages. */
inline void pump (int milliseconds = 20)
{
    auto& messageManager = *juce::MessageManager::getInstance();
    messageManager.runDispatchLoopUntil (milliseconds);

    if (! UserDataWriter::hasUnfinishedWrites())
        return;

    for (const auto end = juce::Time::getMillisecondCounter() + 10000;
         UserDataWriter::hasUnfinishedWrites() && juce::Time::getMillisecondCounter() < end;)
        messageManager.runDispatchLoopUntil (2);

    messageManager.runDispatchLoopUntil (milliseconds);
}

/** Dispatches messages until the condition holds or the timeout passes; returns the condition's last value. */
inline bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 5000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    return true;
}
} // namespace MessageLoop
