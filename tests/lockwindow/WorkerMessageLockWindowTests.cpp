#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <thread>
#include <unistd.h>

#include "core/WorkerMessageLock.h"
#include "support/MessageLoop.h"
#include "support/WorkerThread.h"

// The message thread marks a lock gained before it signals the lock's event, and the worker may go on in between. In
// a test of the usual build that lasts a few instructions; this program is linked with the event's signal and the
// message queue's write wrapped (see this folder's CMakeLists.txt), so that it lasts long enough every time: the
// worker is held up just after it posted its request, and the message thread just before it signals the lock's
// event. A lock kept in the worker's frame is then written into after that frame is gone, over whatever the worker
// put there since: a return address, in a host whose thread runs the plug-in's messages.

namespace
{
using namespace std::chrono_literals;

constexpr auto workerHoldUp = 5ms; // after the worker's request reached the message queue
constexpr auto signalHoldUp = 40ms; // of the message thread before it signals a lock's event: the worker is on by then

thread_local bool holdUpAfterNextWrite = false; // the worker's next write to the message queue is its lock request
std::atomic<bool> delaySignals { false }; // while the worker takes and lets go of a lock and looks at its stack

/** Calls std::_Exit when not disarmed in time: a message thread that hangs in the signal of a lock that is gone never
    comes back to tell. */
class Watchdog
{
public:
    explicit Watchdog (std::chrono::seconds limit)
        : thread ([this, limit]
                  {
                      std::unique_lock<std::mutex> held (mutex);

                      if (! disarmed.wait_for (held, limit, [this] { return isDisarmed; }))
                      {
                          std::fprintf (stderr, "The message thread hung: it signalled a lock that was gone.\n");
                          std::_Exit (EXIT_FAILURE);
                      }
                  })
    {
    }

    ~Watchdog()
    {
        {
            const std::lock_guard<std::mutex> held (mutex);
            isDisarmed = true;
        }

        disarmed.notify_all();
        thread.join();
    }

private:
    std::mutex mutex;
    std::condition_variable disarmed;
    bool isDisarmed = false;
    std::thread thread;
};

/** Takes the lock in a frame of its own and lets go of it at once; whether it was had. */
[[gnu::noinline]] bool takeAndLetGo()
{
    holdUpAfterNextWrite = true;
    const WorkerMessageLock lock;
    holdUpAfterNextWrite = false;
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

extern "C"
{
ssize_t __real_write (int descriptor, const void* data, size_t size);
void __real__ZNSt18condition_variable10notify_allEv (std::condition_variable* condition) noexcept;

ssize_t __wrap_write (int descriptor, const void* data, size_t size)
{
    const auto written = __real_write (descriptor, data, size);

    if (holdUpAfterNextWrite)
    {
        holdUpAfterNextWrite = false;
        std::this_thread::sleep_for (workerHoldUp);
    }

    return written;
}

// std::condition_variable::notify_all, which juce::WaitableEvent::signal calls while it holds the event's mutex.
void __wrap__ZNSt18condition_variable10notify_allEv (std::condition_variable* condition) noexcept
{
    if (delaySignals.load() && juce::MessageManager::existsAndIsCurrentThread())
        std::this_thread::sleep_for (signalHoldUp);

    __real__ZNSt18condition_variable10notify_allEv (condition);
}
}

TEST (WorkerMessageLock, TheMessageThreadWritesNothingIntoTheWorkersStackAfterItLetGo)
{
    const Watchdog watchdog (std::chrono::seconds (30));
    std::atomic<int> numLocks { 0 }, numOverwritten { 0 };
    WorkerThread worker (
        [&]
        {
            for (int i = 0; i < 20 && ! juce::Thread::currentThreadShouldExit(); ++i)
            {
                delaySignals = true;
                const auto wasHeld = takeAndLetGo();
                const auto isLeftAlone = isStackLeftAlone();
                delaySignals = false;

                if (! wasHeld)
                    return false;

                ++numLocks;
                numOverwritten += isLeftAlone ? 0 : 1;
            }

            return true;
        });

    worker.startThread();
    ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return ! worker.isThreadRunning(); }, 20000));
    EXPECT_TRUE (worker.result.load()) << "a lock was not had";
    EXPECT_EQ (numLocks.load(), 20);
    EXPECT_EQ (numOverwritten.load(), 0) << "of " << numLocks.load() << " locks";
}
