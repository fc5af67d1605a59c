/*
 * Tests a running count of the tags and authors that items carry. Adding and removing an item's
 * attributes changes the counts, and the sorted lists hold what is still carried at least once.
 * Authors are listed with the prefix "author/", cleaned of characters that separate tags.
 */
#include <gtest/gtest.h>

#include "content/ItemTagTally.h"

namespace
{
ItemAttributes attributesOf (const juce::StringArray& tags, const juce::String& author)
{
    return { tags, author, {}, {} };
}
} // namespace

TEST (ItemTagTally, ATagOrAuthorStaysWhileAnyItemCarriesItAndGoesWithTheLast)
{
    ItemTagTally tally;
    const auto bob = attributesOf ({ "Warm", "Bass" }, "Bob");
    const auto ann = attributesOf ({ "Warm" }, "Ann");

    // After these three calls Warm is counted three times, and Bass and Bob twice. The first
    // removal leaves Bass and Bob at one, so they stay; the second takes them off.
    tally.add (bob);
    tally.add (ann);
    tally.add (bob);
    EXPECT_EQ (tally.getTags(), juce::StringArray ({ "Bass", "Warm" }));
    EXPECT_EQ (tally.getAuthorTags(), juce::StringArray ({ "author/Ann", "author/Bob" }));

    tally.remove (bob);
    EXPECT_EQ (tally.getTags(), juce::StringArray ({ "Bass", "Warm" })) << "another item still carries them";

    tally.remove (bob);
    // Removing what was never added must not disturb the other counts.
    tally.remove (attributesOf ({ "Never" }, "Nobody"));
    EXPECT_EQ (tally.getTags(), juce::StringArray ({ "Warm" }));
    EXPECT_EQ (tally.getAuthorTags(), juce::StringArray ({ "author/Ann" }));

    tally.add (bob);
    EXPECT_EQ (tally.getAuthorTags(), juce::StringArray ({ "author/Ann", "author/Bob" })) << "counted anew";
}

TEST (ItemTagTally, OrderIsNaturalIgnoringCaseAndAuthorsAreTheTagsAFilterMatches)
{
    ItemTagTally tally;

    for (const auto& [tags, author] : { std::pair ("Pad 10|pad 9", "Zoe"), std::pair ("Pad 9|bass", " ann: b|c "),
                                        std::pair ("Bass", ""), std::pair ("", "Ann") })
        tally.add (attributesOf (juce::StringArray::fromTokens (tags, "|", {}), author));

    // Numbers sort by value, so "Pad 9" precedes "Pad 10". Spellings that differ in case stay
    // separate entries, side by side.
    EXPECT_EQ (tally.getTags(), juce::StringArray ({ "Bass", "bass", "Pad 9", "pad 9", "Pad 10" }));
    // The author " ann: b|c " loses its outer spaces, the colon and the bar. An empty author adds
    // no entry.
    EXPECT_EQ (tally.getAuthorTags(), juce::StringArray ({ "author/Ann", "author/ann bc", "author/Zoe" }));
}
