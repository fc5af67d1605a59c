#include <gtest/gtest.h>

#include "core/MessageLoopTurns.h"
#include "core/WorkerMessageLock.h"
#include "support/MessageLoop.h"

namespace
{
/** A job that takes the message thread's lock again at once after each release, until it is stopped or its time is
    up. */
class LockingJob : public juce::Thread
{
public:
    explicit LockingJob (MessageLoopTurns& turnsToPaceBy) : juce::Thread ("Locking Job"), turns (turnsToPaceBy) {}
    ~LockingJob() override { stopThread (-1); }

    void run() override
    {
        const WorkerMessageLock::Pacing pacing (turns);
        const auto end = juce::Time::getMillisecondCounter() + 10000;

        while (! threadShouldExit() && juce::Time::getMillisecondCounter() < end)
        {
            const WorkerMessageLock lock;

            if (! lock.isHeld())
                return;

            ++numLocks;
        }
    }

    std::atomic<int> numLocks { 0 };

private:
    MessageLoopTurns& turns;
};
} // namespace

TEST (WorkerMessageLock, APacedJobThatLocksWithoutPauseLetsTheMessageLoopComeBack)
{
    MessageLoopTurns turns;
    LockingJob job (turns);
    job.startThread();
    ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return job.numLocks.load() > 0; }));

    // Each pass of the loop returns only once the queue is empty: a job that locks again at once never lets it.
    int passes = 0;

    while (passes < 20 && job.isThreadRunning())
    {
        MessageLoop::pump (1);
        ++passes;
    }

    const auto locksBefore = job.numLocks.load();
    EXPECT_TRUE (job.isThreadRunning()) << "the loop came back only when the job ended";
    EXPECT_TRUE (MessageLoop::pumpUntil ([&] { return job.numLocks.load() > locksBefore; }))
        << "the job gets the lock between the loop's passes";

    job.stopThread (-1);
}
