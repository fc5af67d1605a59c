/*
 * Checks that a source name is the text between an id's first and last slash, inner slashes
 * included, and empty if there are fewer than two slashes.
 */
#include <gtest/gtest.h>

#include "ui/SourceNames.h"

TEST (SourceNames, TextBetweenTheFirstAndTheLastSlash)
{
    struct Case
    {
        const char* id;
        const char* expected;
    };
    const Case cases[] = {
        { "exp/Drums/Kick.wav", "Drums" },
        { "exp/A/B/c.wav", "A/B" },
        { "dir/User Presets/", "User Presets" },
        { "exp//x.wav", "" },
        { "Factory/Preset", "" },
        { "Preset", "" },
        { "", "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (extractSourceName (c.id), juce::String (c.expected)) << "id \"" << c.id << "\"";
}
