#include "content/UserDataWriter.h"

#include <atomic>
#include <utility>

namespace
{
std::atomic<int> numUnfinished { 0 };

// Longer than a write waits for its file's lock.
constexpr int stopTimeoutMs = 10000;
} // namespace

UserDataWriter::UserDataWriter() : juce::Thread ("User data writer") {}

UserDataWriter::~UserDataWriter()
{
    signalThreadShouldExit();
    added.signal();
    stopThread (stopTimeoutMs);

    // Each store waits for its own write before it goes; should one be left all the same, it is made here.
    for (auto& write : std::exchange (waiting, {}))
        write();
}

UserDataWriter::Unfinished::Unfinished()
{
    ++numUnfinished;
}

UserDataWriter::Unfinished::~Unfinished()
{
    --numUnfinished;
}

bool UserDataWriter::hasUnfinishedWrites() noexcept
{
    return numUnfinished.load() > 0;
}

void UserDataWriter::add (std::function<void()> write)
{
    {
        const juce::ScopedLock sl (lock);
        waiting.push_back (std::move (write));
    }

    added.signal();

    if (! isThreadRunning())
        startThread();
}

void UserDataWriter::run()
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

        if (next == nullptr)
            added.wait (-1);
        else
            next();
    }
}
