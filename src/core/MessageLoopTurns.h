#pragma once

#include <memory>

#include <juce_events/juce_events.h>

/**
    Tells a worker when the loop that serves the plug-in's messages has had a turn of its own.

    On Linux JUCE's message queue is a socket whose descriptor the host's run loop serves (JUCE's own message thread
    does where the host gives no run loop), and the callback for it runs queued messages until none is left before it
    returns to that loop. Each juce::MessageManagerLock posts a message that blocks the message thread until the lock
    is released, so a worker that locks again right after each release keeps the queue from ever emptying: the host's
    timers, windows and other plug-ins get no turn until the job ends. This registers a descriptor of its own with
    JUCE's event loop; the loop serves it only once it has returned from the queue's callback, so a worker that waits
    for it (waitForTurn) has let the host have its turn.

    Each registration or removal of a descriptor makes JUCE's VST3 wrapper register all of them with the host anew,
    so one of these lives as long as a job, not as long as a lock. Created and destroyed on the message thread; the
    waits run on any other thread, and none may still wait when it is destroyed.
*/
class MessageLoopTurns
{
public:
    MessageLoopTurns();
    ~MessageLoopTurns();

    /** Any thread but the message thread. Returns true once the loop has served this after the call began, or after
        timeoutMs when it has not; from then on at once, until the loop serves it again (a loop that never serves it
        must not slow the job down). False as soon as the thread is asked to stop (it may be null).
    */
    bool waitForTurn (juce::Thread* thread, int timeoutMs);

    /** Any thread. The juce::Time::getMillisecondCounter() of the last turn; before any, a minute before the
        construction, so that a paced worker waits for the first turn before its first lock. */
    juce::uint32 getLastTurnTime() const noexcept;

private:
    // The pipe and its turns. JUCE's loop takes the callbacks of all ready descriptors before it calls any, so an
    // earlier one may destroy this while the loop still holds ours: that callback holds the state only weakly.
    struct State;
    std::shared_ptr<State> state;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MessageLoopTurns)
};
