/*
 * Checks that BackgroundRelease destroys what it is given on another thread, and that its
 * destructor returns only when all of it is gone.
 */
#include <atomic>
#include <gtest/gtest.h>
#include <memory>

#include "core/BackgroundRelease.h"

namespace
{
/** Notes the thread it goes on, and counts how many of its kind went. */
struct Noted
{
    explicit Noted (std::atomic<juce::Thread::ThreadID>& threadToNote) : releasedOn (threadToNote) {}
    ~Noted()
    {
        releasedOn = juce::Thread::getCurrentThreadId();
        ++numReleased;
    }

    std::atomic<juce::Thread::ThreadID>& releasedOn;
    static inline std::atomic<int> numReleased { 0 };
};
} // namespace

TEST (BackgroundRelease, WhatItIsGivenGoesOnAThreadOfItsOwn)
{
    // Declared before the release object, so it outlives any late write from a Noted destructor.
    std::atomic<juce::Thread::ThreadID> releasedOn { nullptr };
    BackgroundRelease release;
    release.add (std::make_shared<Noted> (releasedOn));

    // Polls for up to 1000 * 10 ms, about ten seconds, and stops at the first sign of a release.
    for (int i = 0; i < 1000 && releasedOn.load() == nullptr; ++i)
        juce::Thread::sleep (10);

    EXPECT_NE (releasedOn.load(), nullptr);
    EXPECT_NE (releasedOn.load(), juce::Thread::getCurrentThreadId());
}

TEST (BackgroundRelease, AllThatIsGivenGoesBeforeItEnds)
{
    std::atomic<juce::Thread::ThreadID> releasedOn { nullptr };
    // The counter is shared by the whole process, so counts from earlier tests are cleared.
    Noted::numReleased = 0;

    {
        BackgroundRelease release;

        for (int i = 0; i < 1000; ++i)
            release.add (std::make_shared<Noted> (releasedOn));
    }

    EXPECT_EQ (Noted::numReleased.load(), 1000);
}
