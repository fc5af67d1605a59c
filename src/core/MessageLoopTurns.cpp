#include "core/MessageLoopTurns.h"

#include <chrono>

#if JUCE_LINUX || JUCE_BSD
#include <fcntl.h>
#include <unistd.h>
#endif

namespace
{
// Short enough that a job asked to stop stops at once.
constexpr int stopCheckMs = 5;
} // namespace

MessageLoopTurns::MessageLoopTurns() : lastTurnTime (juce::Time::getMillisecondCounter())
{
#if JUCE_LINUX || JUCE_BSD
    if (::pipe2 (pipeEnds, O_NONBLOCK | O_CLOEXEC) != 0)
        return;

    juce::LinuxEventLoop::registerFdCallback (pipeEnds[0], [this] (int) { serve(); });
#endif
}

MessageLoopTurns::~MessageLoopTurns()
{
#if JUCE_LINUX || JUCE_BSD
    if (pipeEnds[0] < 0)
        return;

    juce::LinuxEventLoop::unregisterFdCallback (pipeEnds[0]);
    ::close (pipeEnds[0]);
    ::close (pipeEnds[1]);
#endif
}

bool MessageLoopTurns::waitForTurn (juce::Thread* thread, int timeoutMs)
{
    // Elsewhere the message loop handles other events between messages: nothing to wait for. A loop that let a wait
    // run out may not serve the descriptor at all: the job goes on unpaced until it does.
    if (pipeEnds[1] < 0 || ! isServing.load())
        return true;

    const auto seen = numTurns.load();

#if JUCE_LINUX || JUCE_BSD
    // One byte at a time: the loop serves them all in one turn.
    if (! isRequested.exchange (true))
    {
        const char byte = 0;
        juce::ignoreUnused (::write (pipeEnds[1], &byte, 1));
    }
#endif

    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    std::unique_lock<std::mutex> lock (mutex);

    while (numTurns.load() == seen)
    {
        if (thread != nullptr && thread->threadShouldExit())
            return false;

        if (juce::Time::getMillisecondCounter() >= end)
        {
            isServing = false;
            break;
        }

        turned.wait_for (lock, std::chrono::milliseconds (stopCheckMs));
    }

    return true;
}

void MessageLoopTurns::serve()
{
    // Cleared before the pipe is emptied, so that a request made meanwhile is served now or by the next turn.
    isRequested = false;

#if JUCE_LINUX || JUCE_BSD
    for (char bytes[16]; ::read (pipeEnds[0], bytes, sizeof (bytes)) > 0;)
    {
    }
#endif

    lastTurnTime = juce::Time::getMillisecondCounter();
    isServing = true;

    {
        const std::lock_guard<std::mutex> lock (mutex);
        ++numTurns;
    }

    turned.notify_all();
}
