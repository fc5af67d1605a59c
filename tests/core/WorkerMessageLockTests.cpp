#include <gtest/gtest.h>
#include <memory>

#include "core/MessageLoopTurns.h"
#include "core/WorkerMessageLock.h"
#include "support/MessageLoop.h"

namespace
{
/** A job that takes the message thread's lock again at once after each release, until it is stopped or its time is
    up. While it holds the lock, a message of the plug-in's own comes in, as timers and repaints do, and runs until
    the job has asked for the lock again: the message thread never finds the queue empty by chance. */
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
            const auto asked = ++*numRequests;
            const WorkerMessageLock lock;

            if (! lock.isHeld())
                return;

            ++numLocks;
            juce::MessageManager::callAsync (
                [requests = numRequests, asked]
                {
                    for (int waited = 0; waited < 20 && requests->load() == asked; ++waited)
                        juce::Thread::sleep (1);

                    juce::Thread::sleep (1);
                });
        }
    }

    std::atomic<int> numLocks { 0 };

private:
    MessageLoopTurns& turns;
    std::shared_ptr<std::atomic<int>> numRequests = std::make_shared<std::atomic<int>> (0);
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
