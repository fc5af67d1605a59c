/*
 * Checks the label's height and its scrolling, with timerCallback called by hand so that one call
 * moves the text by exactly one pixel.
 */
#include <gtest/gtest.h>

#include "ui/CreditsText.h"

TEST (CreditsText, SizesTheTextToItsLinesAndRollsItUpAndAround)
{
    struct LinesCase
    {
        const char* text;
        int height;
    };

    // Each line is 13 high and "\r\n" counts as one break, so three lines give 39.
    const LinesCase cases[] = { { "", 0 }, { "one", 13 }, { "one\ntwo\r\nthree", 39 } };

    for (const auto& c : cases)
    {
        CreditsText credits (c.text);
        credits.setSize (200, 100);
        EXPECT_EQ (credits.getLabel().getHeight(), c.height) << c.text;
        EXPECT_EQ (credits.getLabel().getY(), 105) << c.text;
    }

    CreditsText credits ("one\ntwo");
    credits.setSize (200, 100);
    credits.startScrolling();
    credits.timerCallback();
    EXPECT_EQ (credits.getLabel().getY(), 104);

    // From 104, 104 steps bring the top edge to 0 and 26 more, the height of two lines, bring it
    // to -26.
    for (int i = 0; i < 104 + 26; ++i)
        credits.timerCallback();

    EXPECT_EQ (credits.getLabel().getY(), -26) << "the bottom edge has just reached the top";
    credits.timerCallback();
    EXPECT_EQ (credits.getLabel().getY(), 105) << "it starts again from below";

    credits.timerCallback();
    credits.stopScrolling();
    EXPECT_EQ (credits.getLabel().getY(), 104) << "stopping leaves the text where it is";
}
