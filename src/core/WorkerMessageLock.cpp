#include "core/WorkerMessageLock.h"

#include "core/MessageLoopTurns.h"

namespace
{
thread_local WorkerMessageLock::Pacing* threadPacing = nullptr;
thread_local int numLocksHeld = 0; // by the thread, through WorkerMessageLock

// A loop that never serves the turns must not stop the job; by then the host has had its turn anyway.
constexpr int maxTurnWaitMs = 500;
} // namespace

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

    lock.emplace (thread);
    held = lock->lockWasGained();
    numLocksHeld += held ? 1 : 0;
}

WorkerMessageLock::~WorkerMessageLock()
{
    numLocksHeld -= lock.has_value() && held ? 1 : 0;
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
