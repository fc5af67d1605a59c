#include "core/HandedOverWrites.h"

#include <cerrno>
#include <cstring>
#include <map>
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
    // a moment anyway. A target busy after that wait keeps the writes after it at once: none is made before an
    // earlier one kept for the next start, and the close waits once per target.
    std::map<juce::String, juce::String> busyTargets; // why, by path

    for (const auto& write : std::exchange (waiting, {}))
    {
        const auto path = write.lockTarget.getFullPathName();

        if (const auto busy = busyTargets.find (path); busy != busyTargets.end())
            keepForNextStart (write, busy->second);
        else if (juce::String why; tryToMake (write, false, &why) == Attempt::kept)
            busyTargets[path] = why;
    }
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
        if (tryToMake (*next, true) == Attempt::stopped)
            continue;

        const juce::ScopedLock sl (lock);
        waiting.pop_front();
    }
}

HandedOverWrites::Attempt HandedOverWrites::tryToMake (const Write& write, bool shouldWaitWhileBusy,
                                                       juce::String* whyKept)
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

            return Attempt::done;
        }

        if (juce::Thread::currentThreadShouldExit())
            return Attempt::stopped;

        if (! shouldWaitWhileBusy && targetLock.getProblem().isBusy())
        {
            const auto why = targetLock.getProblem().describe();
            keepForNextStart (write, why);

            if (whyKept != nullptr)
                *whyKept = why;

            return Attempt::kept;
        }

        if (! shouldWaitWhileBusy || ! targetLock.getProblem().isBusy())
        {
            logNotMade (write, targetLock.getProblem().describe());
            return Attempt::done;
        }
    }
}

void HandedOverWrites::keepForNextStart (const Write& write, const juce::String& reason)
{
    if (write.keep != nullptr && write.keep())
        juce::Logger::writeToLog (write.what + " could not be done before the plug-in closed: " + reason +
                                  " It is kept, and done the next time the plug-in starts.");
    else
        logNotMade (write, reason + (write.keep != nullptr
                                         ? " It could not be kept either: " + juce::String (std::strerror (errno))
                                         : juce::String()));
}

void HandedOverWrites::logNotMade (const Write& write, const juce::String& reason)
{
    juce::Logger::writeToLog (write.what +
                              " waited for another job when the browser that asked for it closed, and "
                              "could not be done: " +
                              reason);
}
