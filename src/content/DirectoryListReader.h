#pragma once

#include <functional>
#include <optional>

#include <juce_events/juce_events.h>

#include "content/DirectoryListing.h"

/** Reads a folder's list (DirectoryListing::read) on a thread of its own, one read at a time, and hands each finished
    read to the message thread, so that a folder of thousands never holds the host while it is listed, looked at and
    read. The thread runs for one read: an instance whose folder is not read keeps none.
    Message thread, except where said otherwise.
*/
class DirectoryListReader : private juce::Thread, private juce::AsyncUpdater
{
public:
    /** onRead: message thread, with each finished read. */
    explicit DirectoryListReader (std::function<void (DirectoryListing::Read)> onRead);
    /** Stops the read in progress (stop); nothing more is handed over. */
    ~DirectoryListReader() override;

    /** Starts the read; false, starting nothing, while one runs or waits to be handed over, and once stopped. */
    bool start (DirectoryListing::Request request);

    /** Whether a read runs or waits to be handed over. */
    bool isReading() const noexcept { return isBusy; }

    /** Stops the read in progress, waiting for the file it reads, and hands nothing over from then on: its owner calls
        this while the request's makeItem may still be called. */
    void stop();

private:
    const std::function<void (DirectoryListing::Read)> onRead;
    std::optional<DirectoryListing::Request> request; // set before the thread starts, read and let go of by it
    juce::CriticalSection lock;                       // guards finished
    std::optional<DirectoryListing::Read> finished;   // the read to hand over
    bool isBusy = false;                              // from start until the read is handed over
    bool isStopped = false;

    void run() override;
    void handleAsyncUpdate() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DirectoryListReader)
};
