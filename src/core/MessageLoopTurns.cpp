#include "core/MessageLoopTurns.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#if JUCE_LINUX || JUCE_BSD
#include <fcntl.h>
#include <unistd.h>
#endif

namespace
{
// Short enough that a job asked to stop stops at once.
constexpr int stopCheckMs = 5;

// Longer ago than any pacing waits for.
constexpr int longAgoMs = 60000;
} // namespace

struct MessageLoopTurns::State
{
    int pipeEnds[2] { -1, -1 }; // read, write
    std::atomic<bool> isRequested { false }, isServing { true };
    // The loop has just run what started the job (a menu's answer, a window's first paint): before any turn, a paced
    // worker's first lock waits for one, as if the last were long ago.
    std::atomic<juce::uint32> lastTurnTime { juce::Time::getMillisecondCounter() - (juce::uint32) longAgoMs };
    std::atomic<juce::uint64> numTurns { 0 };
    std::mutex mutex;
    std::condition_variable turned;

    /** The loop's thread: the loop has come back to this descriptor. */
    void serve();
};

MessageLoopTurns::MessageLoopTurns() : state (std::make_shared<State>())
{
#if JUCE_LINUX || JUCE_BSD
    if (::pipe2 (state->pipeEnds, O_NONBLOCK | O_CLOEXEC) != 0)
        return;

    juce::LinuxEventLoop::registerFdCallback (state->pipeEnds[0],
                                              [weakState = std::weak_ptr<State> (state)] (int)
                                              {
                                                  if (const auto served = weakState.lock())
                                                      served->serve();
                                              });
#endif
}

MessageLoopTurns::~MessageLoopTurns()
{
#if JUCE_LINUX || JUCE_BSD
    if (state->pipeEnds[0] < 0)
        return;

    juce::LinuxEventLoop::unregisterFdCallback (state->pipeEnds[0]);
    ::close (state->pipeEnds[0]);
    ::close (state->pipeEnds[1]);
#endif
}

bool MessageLoopTurns::waitForTurn (juce::Thread* thread, int timeoutMs)
{
    // Elsewhere the message loop handles other events between messages: nothing to wait for. A loop that let a wait
    // run out may not serve the descriptor at all: the job goes on unpaced until it does.
    if (state->pipeEnds[1] < 0 || ! state->isServing.load())
        return true;

    const auto seen = state->numTurns.load();

#if JUCE_LINUX || JUCE_BSD
    // One byte at a time: the loop serves them all in one turn.
    if (! state->isRequested.exchange (true))
    {
        const char byte = 0;
        juce::ignoreUnused (::write (state->pipeEnds[1], &byte, 1));
    }
#endif

    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    std::unique_lock<std::mutex> lock (state->mutex);

    while (state->numTurns.load() == seen)
    {
        if (thread != nullptr && thread->threadShouldExit())
            return false;

        if (juce::Time::getMillisecondCounter() >= end)
        {
            state->isServing = false;
            break;
        }

        state->turned.wait_for (lock, std::chrono::milliseconds (stopCheckMs));
    }

    return true;
}

juce::uint32 MessageLoopTurns::getLastTurnTime() const noexcept
{
    return state->lastTurnTime.load();
}

void MessageLoopTurns::State::serve()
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
