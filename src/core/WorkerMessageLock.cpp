#include "core/WorkerMessageLock.h"

#include "core/MessageLoopTurns.h"

namespace
{
thread_local WorkerMessageLock::Pacing* threadPacing = nullptr;
thread_local int numLocksHeld = 0; // by the thread, through WorkerMessageLock

// A loop that never serves the turns must not stop the job; by then the host has had its turn anyway.
constexpr int maxTurnWaitMs = 500;
} // namespace

/** The message thread's lock, bound to the thread that waits for it. JUCE's lock lets its thread go on as soon as the
    message thread has marked it gained, while the message thread still signals the lock's event: a lock destroyed at
    once would be written into afterwards, in stack memory that the job's next steps use (a host's thread that runs the
    plug-in's messages is slow enough to do so). It lives on the heap, and goes with a message posted after its
    release, which the message thread takes only once it has left the lock's own. */
class WorkerMessageLock::HeldLock : private juce::Thread::Listener
{
public:
    /** Waits until the lock is gained, or until the thread (when there is one) is asked to stop. */
    explicit HeldLock (juce::Thread* threadToWatch) : thread (threadToWatch)
    {
        if (thread != nullptr)
            thread->addListener (this);

        // tryEnter also gives up when the wait is aborted, which may happen for no reason: only the thread stops it.
        while (thread == nullptr || ! thread->threadShouldExit())
        {
            if (lock.tryEnter())
            {
                gained = true;
                break;
            }
        }

        if (thread != nullptr)
        {
            thread->removeListener (this);
            gained = gained && ! thread->threadShouldExit();
        }
    }

    bool isGained() const noexcept { return gained; }

    /** Lets the message thread go on; the object stays until the message thread is done with it (release). */
    static void release (std::shared_ptr<HeldLock> held)
    {
        held->lock.exit();
        juce::MessageManager::callAsync ([held = std::move (held)] {});
    }

private:
    juce::Thread* const thread; // the waiting thread, or none
    juce::MessageManager::Lock lock;
    bool gained = false;

    void exitSignalSent() override { lock.abort(); }

    JUCE_DECLARE_NON_COPYABLE (HeldLock)
};

WorkerMessageLock::WorkerMessageLock()
{
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr ||
        juce::MessageManager::existsAndIsLockedByCurrentThread())
        return;

    auto* thread = juce::Thread::getCurrentThread();

    if (auto* pacing = threadPacing;
        pacing != nullptr &&
        juce::Time::getMillisecondCounter() - pacing->turns.getLastTurnTime() >= (juce::uint32) sliceMs)
    {
        if (! pacing->turns.waitForTurn (thread, maxTurnWaitMs))
        {
            held = false;
            return;
        }
    }

    lock = std::make_shared<HeldLock> (thread);
    held = lock->isGained();
    numLocksHeld += held ? 1 : 0;
}

WorkerMessageLock::~WorkerMessageLock()
{
    if (lock == nullptr)
        return;

    numLocksHeld -= held ? 1 : 0;
    HeldLock::release (std::move (lock));
}

bool WorkerMessageLock::isHoldingOnThisThread() noexcept
{
    return numLocksHeld > 0;
}

bool WorkerMessageLock::run (const std::function<bool()>& change)
{
    const WorkerMessageLock lock;
    return lock.isHeld() && change();
}

//==============================================================================
WorkerMessageLock::Pacing::Pacing (MessageLoopTurns& turnsToWaitFor) : turns (turnsToWaitFor), outer (threadPacing)
{
    threadPacing = this;
}

WorkerMessageLock::Pacing::~Pacing()
{
    threadPacing = outer;
}
