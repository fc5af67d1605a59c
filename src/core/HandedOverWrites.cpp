#include "core/HandedOverWrites.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include "core/FileUpdateLock.h"

namespace
{
// The thread stops between two waits for a lock, each at most FileUpdateLock's usual one.
constexpr int stopTimeoutMs = 4 * FileUpdateLock::defaultTimeoutMs;
} // namespace

HandedOverWrites::HandedOverWrites() : juce::Thread ("Handed-over writes") {}

HandedOverWrites::~HandedOverWrites()
{
    signalThreadShouldExit();
    added.signal();
    stopThread (stopTimeoutMs);

    // The last content source of the process goes: no job of it holds a folder now, and the host waits for any close
    // a moment anyway.
    for (const auto& write : std::exchange (waiting, {}))
        tryToMake (write, false);
}

void HandedOverWrites::add (Write write)
{
    {
        const juce::ScopedLock sl (lock);
        waiting.push_back (std::move (write));
    }

    added.signal();

    if (! isThreadRunning())
        startThread();
}

void HandedOverWrites::run()
{
    while (! threadShouldExit())
    {
        std::optional<Write> next;

        {
            const juce::ScopedLock sl (lock);

            if (! waiting.empty())
                next = waiting.front();
        }

        if (! next.has_value())
        {
            added.wait (-1);
            continue;
        }

        // Left in line when the thread stops meanwhile: the end makes it.
        if (! tryToMake (*next, true))
            continue;

        const juce::ScopedLock sl (lock);
        waiting.pop_front();
    }
}

bool HandedOverWrites::tryToMake (const Write& write, bool shouldWaitWhileBusy)
{
    // The last source may go on a host's thread that deletes the plug-in while it holds the message thread off, which
    // must not wait for a lock: it tries once.
    const auto timeoutMs =
        juce::MessageManager::existsAndIsLockedByCurrentThread() && ! juce::MessageManager::existsAndIsCurrentThread()
            ? 0
            : FileUpdateLock::defaultTimeoutMs;

    for (;;)
    {
        // Each wait ends after a while, or as soon as the thread is asked to stop.
        const FileUpdateLock targetLock (write.lockTarget, timeoutMs);

        if (targetLock.isLocked())
        {
            if (const auto made = write.make(); made.failed())
                logNotMade (write, made.getErrorMessage());
            else if (write.onMade != nullptr)
                juce::MessageManager::callAsync (write.onMade);

            return true;
        }

        if (juce::Thread::currentThreadShouldExit())
            return false;

        if (! shouldWaitWhileBusy && targetLock.getProblem().isBusy() && write.keep != nullptr)
        {
            if (write.keep())
                juce::Logger::writeToLog (write.what + " could not be done before the plug-in closed: " +
                                          targetLock.getProblem().describe() +
                                          " It is kept, and done the next time the plug-in starts.");
            else
                logNotMade (write, targetLock.getProblem().describe() + " It could not be kept either: " +
                                       juce::String (std::strerror (errno)));

            return true;
        }

        if (! shouldWaitWhileBusy || ! targetLock.getProblem().isBusy())
        {
            logNotMade (write, targetLock.getProblem().describe());
            return true;
        }
    }
}

void HandedOverWrites::logNotMade (const Write& write, const juce::String& reason)
{
    juce::Logger::writeToLog (write.what +
                              " waited for another job when the browser that asked for it closed, and "
                              "could not be done: " +
                              reason);
}
