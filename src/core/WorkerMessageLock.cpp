#include "core/WorkerMessageLock.h"

WorkerMessageLock::WorkerMessageLock()
{
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr ||
        juce::MessageManager::existsAndIsLockedByCurrentThread())
        return;

    lock.emplace (juce::Thread::getCurrentThread());
    held = lock->lockWasGained();
}

bool WorkerMessageLock::run (const std::function<bool()>& change)
{
    const WorkerMessageLock lock;
    return lock.isHeld() && change();
}
