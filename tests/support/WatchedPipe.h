#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <juce_core/juce_core.h>

/**
    A named pipe that a test puts where a user's file could be, with a watchdog, so that a reader that wrongly opens
    it fails the test instead of hanging it. Opening a pipe for reading blocks until a writer comes: from the time
    limit on, the watchdog comes as that writer, over and over until the pipe is destroyed, and counts every
    reader it found waiting. The reader then reads an empty file and the test goes on to check getNumReleases().
*/
class WatchedPipe
{
public:
    explicit WatchedPipe (const juce::File& pipeToMake, int limitMs = 3000) : pipe (pipeToMake)
    {
        pipe.getParentDirectory().createDirectory();
        isMade = ::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600) == 0;
        watchdog = std::thread ([this, limitMs] { watch (limitMs); });
    }

    ~WatchedPipe()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            isStopping = true;
        }

        wake.notify_all();
        watchdog.join();
        pipe.deleteFile();
    }

    bool wasMade() const noexcept { return isMade; }
    const juce::File& getFile() const noexcept { return pipe; }

    /** How many times a reader was found blocked on the pipe and let go. */
    int getNumReleases() const noexcept { return numReleases.load(); }

private:
    void watch (int limitMs)
    {
        std::unique_lock<std::mutex> lock (mutex);
        auto wait = std::chrono::milliseconds (limitMs);

        while (! wake.wait_for (lock, wait, [this] { return isStopping; }))
        {
            // Without a reader waiting, a writer that must not block is refused at once.
            const auto fd = ::open (pipe.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);

            if (fd >= 0)
            {
                ::close (fd);
                ++numReleases;
            }

            wait = std::chrono::milliseconds (50);
        }
    }

    juce::File pipe;
    bool isMade = false;
    std::atomic<int> numReleases { 0 };
    std::mutex mutex;
    std::condition_variable wake;
    bool isStopping = false;
    std::thread watchdog;
};
