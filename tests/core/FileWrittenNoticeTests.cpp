/*
 * Checks that a write told on a worker thread is heard later, on the message thread, with repeats
 * for the same file and writer merged. The listener type registers itself for its lifetime and
 * records what it hears. Delivery needs the message loop, so the test pumps it after the worker
 * has been joined.
 */
#include <gtest/gtest.h>
#include <thread>
#include <utility>
#include <vector>

#include "core/FileWrittenNotice.h"
#include "support/MessageLoop.h"

namespace
{
/** What a listener heard, in order, and on which thread. */
struct HeardWrites : FileWrittenNotice::Listener
{
    HeardWrites() { FileWrittenNotice::addListener (*this); }
    ~HeardWrites() override { FileWrittenNotice::removeListener (*this); }

    void fileWritten (const juce::File& file, const void* writer) override
    {
        EXPECT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());
        heard.emplace_back (file, writer);
    }

    std::vector<std::pair<juce::File, const void*>> heard;
};
} // namespace

TEST (FileWrittenNotice, WritesAreHeardLaterOnTheMessageThreadOncePerFileAndWriter)
{
    HeardWrites listener, removed;
    // The destructor removes this listener a second time, so removeListener has to accept one that
    // is no longer registered.
    FileWrittenNotice::removeListener (removed);
    const juce::File favourites ("/tmp/settings/User.favorites"), folder ("/tmp/Presets");
    // Both hold 0: a writer is told apart by its address alone.
    const int storeA = 0, sourceB = 0;

    // A job's worker writes many times before the message thread runs.
    std::thread worker (
        [&]
        {
            for (int i = 0; i < 3; ++i)
                FileWrittenNotice::tell (favourites, &storeA);

            FileWrittenNotice::tell (folder, &sourceB);
        });
    worker.join();
    EXPECT_TRUE (listener.heard.empty()) << "never inside the writer's call";

    MessageLoop::pump();
    // Four calls give two entries, in the order in which each pair was first told.
    const std::vector<std::pair<juce::File, const void*>> expected { { favourites, &storeA }, { folder, &sourceB } };
    EXPECT_EQ (listener.heard, expected);
    EXPECT_TRUE (removed.heard.empty());

    FileWrittenNotice::tell (favourites, &sourceB);
    MessageLoop::pump();
    EXPECT_EQ (listener.heard.size(), 3u) << "a later write is heard again";
}
