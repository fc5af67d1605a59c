#pragma once

#include <juce_core/juce_core.h>

#include "support/ScopedEnvironment.h"

/** Starts the test program again as another process whose wall clock differs from this one's by offset (faketime's
    notation: "+1h", "-60s"; its monotonic clock stays the machine's), running the tests the filter names, disabled ones
    too. Environment variables set now reach it. */
inline bool startWithClockShifted (juce::ChildProcess& process, const juce::String& offset, const juce::String& filter)
{
    const ScopedEnvironment monotonic { "DONT_FAKE_MONOTONIC", "1" };
    return process.start (juce::StringArray {
        "faketime", "-f", offset, juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
        "--gtest_filter=" + filter, "--gtest_also_run_disabled_tests" });
}
