#include "core/BackgroundRelease.h"

#include <utility>

namespace
{
// Freeing a few lists ends in well under a second, whatever the machine's load.
constexpr int stopTimeoutMs = 10000;
} // namespace

BackgroundRelease::BackgroundRelease() : juce::Thread ("Background release") {}

BackgroundRelease::~BackgroundRelease()
{
    signalThreadShouldExit();
    added.signal();
    stopThread (stopTimeoutMs);

    const juce::ScopedLock sl (lock);
    waiting.clear();
}

void BackgroundRelease::add (std::shared_ptr<const void> value)
{
    if (value == nullptr)
        return;

    {
        const juce::ScopedLock sl (lock);
        waiting.push_back (std::move (value));
    }

    added.signal();

    if (! isThreadRunning())
        startThread();
}

void BackgroundRelease::run()
{
    while (! threadShouldExit())
    {
        std::vector<std::shared_ptr<const void>> taken;

        {
            const juce::ScopedLock sl (lock);
            taken.swap (waiting);
        }

        if (taken.empty())
            added.wait (-1);

        // What was taken goes here, with the lock free: the message thread may give the next meanwhile.
    }
}
