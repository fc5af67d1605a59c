/*
 * Checks the drawing helpers by painting into small white images and reading single pixels on both
 * sides of each expected edge. Counting the pixels that are not white catches paint that lands
 * outside the area. The colour helpers need no image: they are compared with the exact colours
 * expected for each button state.
 */
#include <gtest/gtest.h>

#include "ui/DefaultLookAndFeel.h"
#include "ui/DrawingHelpers.h"
#include "ui/RenderProbe.h"
#include "ui/UiColourIds.h"

TEST (DrawingHelpers, RoundedOutlineStaysInsideItsArea)
{
    RenderProbe probe (40, 30);
    // The area covers x 5 to 34 and y 5 to 24. A 2-pixel outline drawn inside it blackens rows 5
    // and 6 and leaves row 7 white, and nothing may show from x 35 on or above y 5.
    drawRoundedRect (probe.g, { 5, 5, 30, 20 }, juce::Colours::black, 4.0f, 2.0f);

    EXPECT_COLOUR_NEAR (probe.at (20, 5), juce::Colours::black);
    EXPECT_COLOUR_NEAR (probe.at (20, 6), juce::Colours::black);
    EXPECT_COLOUR_NEAR (probe.at (20, 7), juce::Colours::white);
    EXPECT_COLOUR_NEAR (probe.at (34, 15), juce::Colours::black);
    EXPECT_EQ (probe.countPixelsUnlike (juce::Colours::white, { 0, 0, 40, 5 }), 0);
    EXPECT_EQ (probe.countPixelsUnlike (juce::Colours::white, { 35, 0, 5, 30 }), 0);
}

TEST (DrawingHelpers, RoundedOnOneEdgeOnly)
{
    struct Case
    {
        int edge;
        bool topLeft, topRight, bottomLeft, bottomRight; // true when that corner is rounded off
    };
    // An edge value of 99 rounds the same corners as roundedEdgeTop.
    const Case cases[] = {
        { roundedEdgeLeft, true, false, true, false },
        { roundedEdgeRight, false, true, false, true },
        { roundedEdgeBottom, false, false, true, true },
        { roundedEdgeTop, true, true, false, false },
        { 99, true, true, false, false },
    };

    for (const auto& c : cases)
    {
        RenderProbe probe (20, 20);
        fillRoundedRectOnEdge (probe.g, { 0, 0, 20, 20 }, c.edge, juce::Colours::black, 6.0f);

        // A radius of 6 leaves the outermost corner pixel unpainted, so white there means rounded
        // and black means square.
        EXPECT_EQ (probe.at (0, 0) == juce::Colours::white, c.topLeft) << "edge " << c.edge;
        EXPECT_EQ (probe.at (19, 0) == juce::Colours::white, c.topRight) << "edge " << c.edge;
        EXPECT_EQ (probe.at (0, 19) == juce::Colours::white, c.bottomLeft) << "edge " << c.edge;
        EXPECT_EQ (probe.at (19, 19) == juce::Colours::white, c.bottomRight) << "edge " << c.edge;
    }
}

TEST (DrawingHelpers, HorizontalLineIgnoresTheAreaPosition)
{
    RenderProbe probe (60, 20);
    // Borders of 5 shrink 50 x 11 to 40 x 1, so the line fills x 5 to 44 on row 5, 40 pixels in
    // all. If the position 100, 100 counted, the line would miss the 60 x 20 image.
    drawHorizontalLine (probe.g, { 100, 100, 50, 11 }, juce::BorderSize<int> (5), juce::Colours::black);

    EXPECT_COLOUR_NEAR (probe.at (5, 5), juce::Colours::black);
    EXPECT_COLOUR_NEAR (probe.at (44, 5), juce::Colours::black);
    EXPECT_COLOUR_NEAR (probe.at (45, 5), juce::Colours::white);
    EXPECT_COLOUR_NEAR (probe.at (4, 5), juce::Colours::white);
    EXPECT_EQ (probe.countPixelsUnlike (juce::Colours::white), 40);
}

TEST (DrawingHelpers, StateColours)
{
    const juce::Colour on (0xffff0000), off (0xff00ff00);

    EXPECT_EQ (pickStateColour (true, true, on, off), on);
    EXPECT_EQ (pickStateColour (false, true, on, off), off);
    EXPECT_EQ (pickStateColour (true, false, on, off), on.withAlpha (0.5f));
    // The disabled alpha replaces the colour's own and is not multiplied with it: 0.2 becomes 0.5,
    // not 0.1.
    EXPECT_EQ (pickStateColour (false, false, off.withAlpha (0.2f), off), off.withAlpha (0.5f));

    EXPECT_EQ (highlightIf (on, false), on);
    EXPECT_EQ (highlightIf (on, true), on.darker (0.15f));

    juce::TextButton button;
    button.setColour (juce::TextButton::textColourOnId, on);
    button.setColour (juce::TextButton::textColourOffId, off);
    EXPECT_EQ (getButtonTextColour (button), off);
    button.setToggleState (true, juce::dontSendNotification);
    button.setEnabled (false);
    // Toggle state picks the colour first, then the disabled state halves its alpha.
    EXPECT_EQ (getButtonTextColour (button), on.withAlpha (0.5f));
}

TEST (DrawingHelpers, DefaultButtonStyle)
{
    DefaultLookAndFeel laf;
    juce::TextButton button;
    button.setLookAndFeel (&laf);

    styleAsDefaultButton (button);

    EXPECT_EQ (button.findColour (juce::TextButton::buttonColourId), juce::Colour (0xff72833f));
    EXPECT_EQ (button.findColour (juce::TextButton::textColourOnId), juce::Colours::white);
    EXPECT_EQ (button.findColour (juce::TextButton::textColourOffId), juce::Colours::white);
    button.setLookAndFeel (nullptr);
}
