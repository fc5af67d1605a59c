#include "core/WorkThread.h"

#include <utility>

namespace
{
// Longer than a piece of work waits for a file's lock.
constexpr int stopTimeoutMs = 10000;
} // namespace

WorkThread::WorkThread (const juce::String& threadName) : juce::Thread (threadName) {}

WorkThread::~WorkThread()
{
    signalThreadShouldExit();
    added.signal();
    stopThread (stopTimeoutMs);

    for (auto& work : std::exchange (waiting, {}))
        work();
}

void WorkThread::add (std::function<void()> work)
{
    {
        const juce::ScopedLock sl (lock);
        waiting.push_back (std::move (work));
    }

    added.signal();

    if (! isThreadRunning())
        startThread();
}

void WorkThread::run()
{
    while (! threadShouldExit())
    {
        std::function<void()> next;

        {
            const juce::ScopedLock sl (lock);

            if (! waiting.empty())
            {
                next = std::move (waiting.front());
                waiting.pop_front();
            }
        }

        // Run, and let go of, with the lock free: the next may be added meanwhile.
        if (next == nullptr)
            added.wait (-1);
        else
            next();
    }
}
