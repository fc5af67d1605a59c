#pragma once

#include <atomic>

#include <juce_core/juce_core.h>

#include "core/FileUpdateLock.h"

/** A job of this process, as another editor's: a thread that holds the update lock of a file or folder until it
    lets go, or for maxHoldMs at the most when that is not negative. The message thread gives up at once on a lock a
    job holds, so an edit meets it without waiting. */
class LockHoldingJob : private juce::Thread
{
public:
    explicit LockHoldingJob (const juce::File& lockTarget, int maxHoldMs = -1)
        : juce::Thread ("Lock Holding Job"), target (lockTarget), maxHold (maxHoldMs)
    {
        startThread();
        taken.wait (5000);
    }

    ~LockHoldingJob() override { letGo(); }

    bool isHolding() const noexcept { return isLocked.load(); }

    void letGo()
    {
        release.signal();
        stopThread (5000);
    }

private:
    void run() override
    {
        const FileUpdateLock lock (target);
        isLocked = lock.isLocked();
        taken.signal();
        release.wait (maxHold);
    }

    const juce::File target;
    const int maxHold;
    juce::WaitableEvent taken, release;
    std::atomic<bool> isLocked { false };
};
