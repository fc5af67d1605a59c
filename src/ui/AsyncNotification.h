#pragma once

#include <atomic>
#include <functional>

#include <juce_events/juce_events.h>

/** Runs a callback later on the message thread. Triggers that arrive before the delivery merge into one call,
    and destroying the object cancels a pending delivery, so the callback never outlives its owner.
*/
class AsyncNotification : public juce::AsyncUpdater
{
public:
    AsyncNotification() = default;
    ~AsyncNotification() override;

    /** Any thread. Asks for one delivery after extraPasses further message-loop passes; a new trigger
        restarts the count with its own value.
    */
    void trigger (int extraPasses = 0);

    /** Runs on the message thread; an empty function is not called. */
    std::function<void()> onNotify;

    void handleAsyncUpdate() override;

private:
    std::atomic<int> passesToWait { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AsyncNotification)
};
