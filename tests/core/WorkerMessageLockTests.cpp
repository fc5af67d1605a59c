#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

#include "core/MessageLoopTurns.h"
#include "core/WorkerMessageLock.h"
#include "support/MessageLoop.h"
#include "support/WorkerThread.h"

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

/** Takes the lock in a frame of its own and lets go of it at once; whether it was had. */
[[gnu::noinline]] bool takeAndLetGo()
{
    const WorkerMessageLock lock;
    return lock.isHeld();
}

/** Covers the stack where the last lock stood with a pattern, waits until the message thread has run what it was
    given before, and tells whether the pattern is still whole. */
[[gnu::noinline]] bool isStackLeftAlone()
{
    volatile unsigned char pattern[2048];
    std::fill (std::begin (pattern), std::end (pattern), 0x5a);

    const auto served = std::make_shared<std::atomic<bool>> (false);
    juce::MessageManager::callAsync ([served] { served->store (true); });

    while (! served->load() && ! juce::Thread::currentThreadShouldExit())
        juce::Thread::yield();

    return std::all_of (std::begin (pattern), std::end (pattern), [] (unsigned char byte) { return byte == 0x5a; });
}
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

TEST (WorkerMessageLock, TheMessageThreadWritesNothingIntoTheWorkersStackAfterItLetGo)
{
    // The message thread marks a lock gained before it signals the lock's event, and the worker may go on in between.
    // A lock kept in the worker's frame was then written into after that frame was gone, over whatever the worker had
    // put there since: a return address, in a host whose thread runs the plug-in's messages. It happens rarely, when
    // the message thread is held up just there; thousands of locks give it its chances.
    std::atomic<int> numLocks { 0 }, numOverwritten { 0 };
    const auto end = juce::Time::getMillisecondCounter() + 2000;
    WorkerThread worker (
        [&]
        {
            while (juce::Time::getMillisecondCounter() < end && ! juce::Thread::currentThreadShouldExit())
            {
                if (! takeAndLetGo())
                    return false;

                ++numLocks;
                numOverwritten += isStackLeftAlone() ? 0 : 1;
            }

            return true;
        });

    worker.startThread();
    ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return ! worker.isThreadRunning(); }, 10000));
    EXPECT_TRUE (worker.result.load()) << "a lock was not had";
    EXPECT_GT (numLocks.load(), 100);
    EXPECT_EQ (numOverwritten.load(), 0) << "of " << numLocks.load() << " locks";
}
