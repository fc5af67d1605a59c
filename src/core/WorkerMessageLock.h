#pragma once

#include <functional>
#include <optional>

#include <juce_events/juce_events.h>

/** Holds the message thread off while another thread (a worker's job, or a host's call) changes or reads what the
    message thread owns. The lock is bound to the calling juce::Thread, so a job asked to stop (threadShouldExit)
    gives up waiting instead of deadlocking against an owner that waits for it. On the message thread, or where
    there is no message manager, nothing can run against the caller and nothing is locked. Lives on the stack of
    one thread.
*/
class WorkerMessageLock
{
public:
    WorkerMessageLock();

    /** False when the job was asked to stop before the lock was gained: it must change nothing then. */
    bool isHeld() const noexcept { return held; }

    /** Runs change while holding the message thread off; false, without running it, when the lock was refused. */
    static bool run (const std::function<bool()>& change);

private:
    std::optional<juce::MessageManagerLock> lock;
    bool held = true;

    JUCE_DECLARE_NON_COPYABLE (WorkerMessageLock)
};
