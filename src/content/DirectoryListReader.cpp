#include "content/DirectoryListReader.h"

#include <utility>

namespace
{
// A read stops between files; the file it reads is read to its end.
constexpr int stopTimeoutMs = 10000;
} // namespace

DirectoryListReader::DirectoryListReader (std::function<void (DirectoryListing::Read)> onReadToUse)
    : juce::Thread ("Folder list reader"), onRead (std::move (onReadToUse))
{
}

DirectoryListReader::~DirectoryListReader()
{
    stop();
}

bool DirectoryListReader::start (DirectoryListing::Request requestToRead)
{
    if (isBusy || isStopped)
        return false;

    // The last read's thread handed its read over already: it has ended, or ends in a moment.
    waitForThreadToExit (-1);
    isBusy = true;
    request = std::move (requestToRead);
    startThread();
    return true;
}

void DirectoryListReader::stop()
{
    isStopped = true;
    stopThread (stopTimeoutMs);
    cancelPendingUpdate();
}

void DirectoryListReader::run()
{
    auto read = DirectoryListing::read (*request, [this] { return threadShouldExit(); });

    // The previous read's listing is its owner's alone from here on, to let go of off the message thread.
    request.reset();

    if (threadShouldExit())
        return;

    {
        const juce::ScopedLock sl (lock);
        finished = std::move (read);
    }

    triggerAsyncUpdate();
}

void DirectoryListReader::handleAsyncUpdate()
{
    std::optional<DirectoryListing::Read> read;

    {
        const juce::ScopedLock sl (lock);
        read = std::exchange (finished, std::nullopt);
    }

    if (! read.has_value() || isStopped)
        return;

    isBusy = false;
    onRead (std::move (*read));
}
