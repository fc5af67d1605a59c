#pragma once

#include <functional>
#include <memory>

#include <juce_events/juce_events.h>

class MessageLoopTurns;

/** Holds the message thread off while another thread (a worker's job, or a host's call) changes or reads what the
    message thread owns. The lock is bound to the calling juce::Thread, so a job asked to stop (threadShouldExit)
    gives up waiting instead of deadlocking against an owner that waits for it. On the message thread, or where
    there is no message manager, nothing can run against the caller and nothing is locked. Lives on the stack of
    one thread.

    On a thread paced by a Pacing, a lock taken when the message loop last had a turn of its own more than sliceMs
    ago first waits for its next turn, so that a job of many locks never keeps the host's loop for longer than about
    a slice and one step.
*/
class WorkerMessageLock
{
public:
    WorkerMessageLock();
    ~WorkerMessageLock();

    /** False when the job was asked to stop before the lock was gained: it must change nothing then. */
    bool isHeld() const noexcept { return held; }

    /** Whether the calling thread holds the message thread off through one of these now. */
    static bool isHoldingOnThisThread() noexcept;

    /** Runs change while holding the message thread off; false, without running it, when the lock was refused. */
    static bool run (const std::function<bool()>& change);

    /** How long the locks of a paced thread may keep the message loop from the host's other work. */
    static constexpr int sliceMs = 40;

    /** Paces the locks of the thread it lives on (a job's worker) by the turns of the message loop; the turns must
        outlive it. Lives on the stack of that thread.
    */
    class Pacing
    {
    public:
        explicit Pacing (MessageLoopTurns& turns);
        ~Pacing();

    private:
        MessageLoopTurns& turns;
        Pacing* const outer; // the thread's pacing before this one, or none

        friend class WorkerMessageLock;
        JUCE_DECLARE_NON_COPYABLE (Pacing)
    };

private:
    class HeldLock;
    std::shared_ptr<HeldLock> lock; // none where nothing is locked
    bool held = true;

    JUCE_DECLARE_NON_COPYABLE (WorkerMessageLock)
};
