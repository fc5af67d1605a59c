/*
 * Checks the layout and drawing of CircularScaleContainer around a 40 x 40 knob. Decorated builds
 * the pair from a string of skin attributes; the tests then compare the border the container adds,
 * the areas it sets aside for texts and caption, and the ink in chosen parts of a render.
 * Positions are in the container's coordinates, so the knob's own middle, (20, 20), moves by the
 * left and top border.
 */
#include <gtest/gtest.h>

#include "skin/CircularScaleContainer.h"
#include "skin/ScaleTestSupport.h"
#include "support/JucePrinters.h"

namespace
{
/** A knob decorated with the scale under test. */
struct Decorated : DecoratedWidget<CircularScaleContainer>
{
    Decorated (const juce::String& attributes, int width, int height)
        : DecoratedWidget ("ImgKnob", "CircularScale", attributes, width, height)
    {
    }
};

/** Equal but for rounding in float sums; any two empty areas are alike. */
bool near (juce::Rectangle<float> a, juce::Rectangle<float> b)
{
    // Covers cases without a text: an expected {} matches an empty area wherever it lies.
    if (b.isEmpty())
        return a.isEmpty();

    return a.getPosition().getDistanceFrom (b.getPosition()) < 0.01f &&
           std::abs (a.getWidth() - b.getWidth()) < 0.01f && std::abs (a.getHeight() - b.getHeight()) < 0.01f;
}
} // namespace

TEST (CircularScaleContainer, DefaultTicksEveryThirtyDegreesWithMajorEnds)
{
    Decorated d ({}, 40, 40);
    auto& scale = d.scale();
    EXPECT_EQ (scale.getBorder(), juce::BorderSize<int> (8));
    EXPECT_EQ (scale.getLocalBounds(), juce::Rectangle<int> (56, 56));
    EXPECT_EQ (scale.getCentre(), juce::Point<float> (28, 28));
    EXPECT_EQ (d.widget.getBoundsInParent(), juce::Rectangle<int> (8, 8, 40, 40));

    const auto probe = d.render();
    const juce::Point<float> centre (28, 28);

    // Ink in a small square just inside a tick's end (radius 28): what crosses it from any tick at that angle.
    const auto inkAt = [&] (float degrees)
    {
        const auto angle = juce::degreesToRadians (degrees);
        // Zero degrees points up and angles run clockwise: 90 gives (53, 28), 3 inside the tick's
        // end.
        const auto spot = (centre + juce::Point<float> (std::sin (angle), -std::cos (angle)) * 25.0f).toInt();
        return (float) inkIn (*probe, juce::Rectangle<int> (5, 5).withCentre (spot));
    };

    for (int i = 0; i < 11; ++i)
        EXPECT_GT (inkAt (-150.0f + 30.0f * (float) i), 0.0f) << i;

    // Major ticks are 3 thick and minor ones 1.2: compare ticks whose squares cut them alike.
    EXPECT_NEAR (inkAt (0.0f) / inkAt (90.0f), 2.5f, 0.4f);
    EXPECT_NEAR (inkAt (0.0f) / inkAt (-90.0f), 2.5f, 0.4f);
    // The thicknesses give 3 / 1.2 = 2.5. Ticks at 150 and 30 degrees mirror each other across the
    // horizontal, as do -150 and -30, so their squares cut them at like slants, but for the
    // rounding to whole pixels.
    EXPECT_NEAR (inkAt (150.0f) / inkAt (30.0f), 2.5f, 0.5f);
    EXPECT_NEAR (inkAt (-150.0f) / inkAt (-30.0f), 2.5f, 0.5f);

    EXPECT_EQ (inkAt (180.0f), 0.0f) << "no tick at six o'clock";
    EXPECT_EQ (inkAt (-165.0f), 0.0f);
}

TEST (CircularScaleContainer, StartAngleIsKeptWithinAHalfTurn)
{
    const struct
    {
        const char* angle;
        float expected;
    } cases[] = { { "20", 0.0f }, { "-200", -180.0f }, { "-90", -90.0f }, { "", 0.0f } };

    for (const auto& c : cases)
    {
        Decorated d (juce::String ("angle=\"") + c.angle + "\"", 40, 40);
        EXPECT_FLOAT_EQ (d.scale().getStartAngle(), c.expected) << c.angle;
    }

    // Leaving the attribute out gives the default, unlike an empty one, which reads as 0.
    EXPECT_FLOAT_EQ (Decorated ({}, 40, 40).scale().getStartAngle(), -150.0f);

    // At 0 every tick stands at twelve o'clock.
    Decorated upright ("angle=\"20\"", 40, 40);
    const auto probe = upright.render();
    EXPECT_GT (inkIn (*probe, { 24, 0, 9, 20 }), 255 * 20);
    EXPECT_EQ (inkIn (*probe, { 0, 30, 56, 26 }), 0);
}

TEST (CircularScaleContainer, TextAreasAroundTheCircle)
{
    const auto fh = defaultFontHeight();
    // Height of the end ticks at -150 and 150 degrees in the knob's coordinates: 20 + 28 x cos
    // (30), about 44.2. The cases below add the top border of 8.
    const auto anchorY = 20.0f + 28.0f * 0.8660255f;

    struct Case
    {
        const char* attributes;
        juce::BorderSize<int> border;
        juce::Rectangle<float> minimum, middle, maximum;
    };

    // A text area is 60 wide. At the sides it overlaps the knob's span by 4, so each side border
    // is 60 - 4 = 56; above, (60 - 40) / 2 = 10 sticks out on each side. With only max given, the
    // minimum's room is kept all the same.
    const Case cases[] = {
        { "min=\"0\" max=\"10\"",
          { 8, 56, (int) (anchorY - 5 + fh - 40), 56 },
          { 0, anchorY - 5 + 8, 60, fh },
          {},
          { 92, anchorY - 5 + 8, 60, fh } },
        { "max=\"10\"",
          { 8, 56, (int) (anchorY - 5 + fh - 40), 56 },
          { 0, anchorY - 5 + 8, 60, fh },
          {},
          { 92, anchorY - 5 + 8, 60, fh } },
        { "mid=\"0\"", { (int) (10 + fh), 10, 8, 10 }, {}, { 0, 0, 60, fh + 2 }, {} },
    };

    for (const auto& c : cases)
    {
        Decorated d (c.attributes, 40, 40);
        auto& scale = d.scale();
        EXPECT_EQ (scale.getBorder(), c.border) << c.attributes;
        EXPECT_TRUE (near (scale.getMinimumArea(), c.minimum)) << c.attributes;
        EXPECT_TRUE (near (scale.getMiddleArea(), c.middle)) << c.attributes;
        EXPECT_TRUE (near (scale.getMaximumArea(), c.maximum)) << c.attributes;
        EXPECT_EQ (scale.getCentre(), juce::Point<float> (20, 20) + d.widget.getPosition().toFloat()) << c.attributes;
        EXPECT_EQ (d.widget.getPosition(), juce::Point<int> (c.border.getLeft(), c.border.getTop())) << c.attributes;
    }

    Decorated texts ("min=\"0\" max=\"10\" scale=\"\"", 40, 40);
    const auto probe = texts.render();
    // The row is 56 + 40 + 56 = 152 wide. The minimum area ends at 60 and the maximum one starts
    // at 92, so ink belongs near those ends and not at the outer edges.
    const auto row = juce::Rectangle<float> (0, anchorY - 5 + 8, 152, fh).toNearestInt();
    EXPECT_GT (inkIn (*probe, row.withX (40).withWidth (16)), 0) << "the minimum text leans on its anchor";
    EXPECT_EQ (inkIn (*probe, row.withX (0).withWidth (30)), 0);
    EXPECT_GT (inkIn (*probe, row.withX (92).withWidth (16)), 0) << "the maximum text leans on its anchor";
    EXPECT_EQ (inkIn (*probe, row.withX (120).withWidth (32)), 0);
}

TEST (CircularScaleContainer, ACaptionBelowIsAtLeast120Wide)
{
    Decorated d ("label=\"Freq\" txtCol=\"FF102030\"", 40, 40);
    auto& scale = d.scale();
    // The caption is wider than the knob, so (120 - 40) / 2 = 40 is added on each side; below come
    // a gap of 10 and the 16 of its height.
    EXPECT_EQ (scale.getBorder(), juce::BorderSize<int> (8, 40, 26, 40));
    EXPECT_EQ (scale.getCaption().getBoundsInParent(), juce::Rectangle<int> (0, 58, 120, 16));
    EXPECT_TRUE (scale.getCaption().isVisible());
    EXPECT_EQ (scale.getCaption().findColour (juce::Label::textColourId), juce::Colour (0xff102030));
    EXPECT_EQ (scale.getCaption().getJustificationType(), juce::Justification::centred);

    Decorated none ({}, 40, 40);
    EXPECT_FALSE (none.scale().getCaption().isVisible());
}
