/*
 * Checks where a linear scale puts its ticks, values, caption and background around a slider, and
 * how much room it adds. Each test decorates an ImgSlider through attributes and compares the
 * computed areas and border, often rendering the result to probe single pixels. The layout works
 * outwards from the widget: padding, tick strip, a gap of one pixel, then values or caption. On a
 * known side the tick strip is 12 deep if the scale contains a dash, a major tick, and otherwise
 * 9.
 */
#include <gtest/gtest.h>

#include "skin/LinearScaleContainer.h"
#include "skin/ScaleTestSupport.h"
#include "support/JucePrinters.h"

namespace
{
/** A slider decorated with the scale under test. */
struct Decorated : DecoratedWidget<LinearScaleContainer>
{
    Decorated (const juce::String& attributes, int width, int height)
        : DecoratedWidget ("ImgSlider", "LinearScale", attributes, width, height)
    {
    }
};

/** Equal but for rounding in float sums. */
bool near (juce::Rectangle<float> a, juce::Rectangle<float> b)
{
    return std::abs (a.getX() - b.getX()) < 0.01f && std::abs (a.getY() - b.getY()) < 0.01f &&
           std::abs (a.getWidth() - b.getWidth()) < 0.01f && std::abs (a.getHeight() - b.getHeight()) < 0.01f;
}
} // namespace

TEST (LinearScaleContainer, TicksBelowASliderWithACaption)
{
    // The border adds up to 12 for the ticks, 1 for the gap and 16 for the caption line, 29 in
    // all, so the whole is 20 + 29 = 49 high. The ticks stand at 0, 50 and 100, each 2 wide and
    // centred, which leaves one column of the first and of the last within the width of 100.
    Decorated d ("scale=\"-.-\" label=\"Gain\"", 100, 20);
    auto& scale = d.scale();

    EXPECT_EQ (scale.getTickArea(), juce::Rectangle<float> (0, 20, 100, 12));
    EXPECT_EQ (scale.getCaption().getBoundsInParent(), juce::Rectangle<int> (0, 33, 100, 16));
    EXPECT_TRUE (scale.getCaption().isVisible());
    EXPECT_EQ (scale.getCaption().getText(), "Gain");
    EXPECT_EQ (scale.getBorder(), juce::BorderSize<int> (0, 0, 29, 0));
    EXPECT_EQ (scale.getLocalBounds(), juce::Rectangle<int> (100, 49));
    EXPECT_EQ (d.widget.getBoundsInParent(), juce::Rectangle<int> (100, 20));

    // Ticks fill (-1, 20, 2, 12), (49, 20, 2, 9) and (99, 20, 2, 12).
    const auto probe = d.render();
    EXPECT_COLOUR_NEAR (probe->at (0, 31), juce::Colours::black);
    EXPECT_COLOUR_NEAR (probe->at (49, 28), juce::Colours::black);
    EXPECT_COLOUR_NEAR (probe->at (50, 28), juce::Colours::black);
    EXPECT_COLOUR_NEAR (probe->at (50, 29), juce::Colours::white) << "a minor tick is 9 long";
    EXPECT_COLOUR_NEAR (probe->at (48, 25), juce::Colours::white);
    EXPECT_COLOUR_NEAR (probe->at (99, 31), juce::Colours::black);
    // Columns 2 to 47 lie strictly between the first tick and the middle one.
    EXPECT_EQ (inkIn (*probe, { 2, 20, 46, 12 }), 0);
    EXPECT_EQ (inkIn (*probe, { 0, 0, 100, 20 }), 0) << "nothing under the widget";
}

TEST (LinearScaleContainer, StripsAndValuesOnEverySide)
{
    const auto fh = defaultFontHeight();
    // The widest of "lo" and "high" in the values font.
    const auto widest = juce::Font().getStringWidthFloat ("high");

    // The width and height are those of the bare widget, while the areas are in the coordinates of
    // the scale around it. The border lists top, left, bottom and right.
    struct Case
    {
        const char* attributes;
        int width, height;
        juce::Rectangle<float> ticks, values;
        juce::BorderSize<int> border;
    };

    // Padding is read as top, left, bottom, right. In the right-hand case 1;3;2;0 puts the ticks
    // at x = 20 + 3 and y = 1 with a height of 100 - 1 - 2 = 97, and the values at 23 + 9 + 1 =
    // 33. Without a scale the tick area overlaps the values and adds no depth: the border is fh
    // below, and widest + 1 + 4 of padding on the left.
    const Case cases[] = {
        { "scale=\"-.-\" values=\"lo;high\"",
          100,
          20,
          { 0, 20, 100, 12 },
          { 0, 33, 100, fh },
          { 0, 0, (int) (13 + fh), 0 } },
        { "position=\"top\" scale=\"-.-\" values=\"lo;high\" padding=\"0;0;2;0\"",
          100,
          20,
          { 0, 1 + fh, 100, 12 },
          { 0, 0, 100, fh },
          { (int) (15 + fh), 0, 0, 0 } },
        { "position=\"right\" scale=\"..\" values=\"lo;high\" padding=\"1;3;2;0\"",
          20,
          100,
          { 23, 1, 9, 97 },
          { 33, 1, widest, 97 },
          { 0, 0, 0, (int) (13 + widest) } },
        { "position=\"left\" scale=\"-\" values=\"lo;high\"",
          20,
          100,
          { widest + 1, 0, 12, 100 },
          { 0, 0, widest, 100 },
          { 0, (int) (13 + widest), 0, 0 } },
        { "position=\"left\" values=\"lo;high\" padding=\"0;0;0;4\"",
          20,
          100,
          { widest - 8, 0, 9, 100 },
          { 0, 0, widest + 1, 100 },
          { 0, (int) (5 + widest), 0, 0 } },
        { "values=\"0;5;10\"", 100, 20, { 0, 20, 100, 9 }, { 0, 20, 100, fh }, { 0, 0, (int) fh, 0 } },
        { "scale=\"....\"", 100, 20, { 0, 20, 100, 9 }, {}, { 0, 0, 9, 0 } },
    };

    for (const auto& c : cases)
    {
        Decorated d (c.attributes, c.width, c.height);
        // Areas stay in floats but the border is cut to whole pixels, so the expected sums are
        // cast and not rounded.
        EXPECT_EQ (d.scale().getBorder(), c.border) << c.attributes;
        EXPECT_TRUE (near (d.scale().getTickArea(), c.ticks)) << c.attributes;
        EXPECT_TRUE (near (d.scale().getValuesArea(), c.values)) << c.attributes;
        // Strips above or on the left push the widget away from the origin; strips below or on the
        // right leave it at 0, 0.
        EXPECT_EQ (d.widget.getPosition(), juce::Point<int> (c.border.getLeft(), c.border.getTop())) << c.attributes;
    }
}

TEST (LinearScaleContainer, ValuesAreCentredOnTheirPositions)
{
    const auto fh = defaultFontHeight();
    Decorated d ("values=\"0;5;10\"", 100, 20);
    const auto probe = d.render();
    const auto rows = juce::Rectangle<int> (0, 20, 100, (int) fh);

    // The values belong at 0, 50 and 100. The stretches 8 to 42 and 57 to 86 must stay empty,
    // which catches a text that starts at its position or drifts from it.
    EXPECT_GT (inkIn (*probe, rows.withX (0).withWidth (6)), 0);
    EXPECT_GT (inkIn (*probe, rows.withX (45).withWidth (10)), 0);
    EXPECT_GT (inkIn (*probe, rows.withX (90).withWidth (10)), 0);
    EXPECT_EQ (inkIn (*probe, rows.withX (8).withWidth (35)), 0);
    EXPECT_EQ (inkIn (*probe, rows.withX (57).withWidth (30)), 0);
}

TEST (LinearScaleContainer, MinorTicksAboveTouchTheStripEdgeNearestTheWidget)
{
    Decorated d ("position=\"top\" scale=\"-.-\"", 100, 20);
    EXPECT_EQ (d.scale().getTickArea(), juce::Rectangle<float> (0, 0, 100, 12));

    const auto probe = d.render();
    // A minor tick of 9 in a strip of 12 fills rows 3 to 11 here and leaves rows 0 to 2 empty,
    // while the major ticks begin at row 0.
    EXPECT_COLOUR_NEAR (probe->at (50, 2), juce::Colours::white);
    EXPECT_COLOUR_NEAR (probe->at (50, 3), juce::Colours::black);
    EXPECT_COLOUR_NEAR (probe->at (50, 11), juce::Colours::black);
    EXPECT_COLOUR_NEAR (probe->at (99, 0), juce::Colours::black);
}

TEST (LinearScaleContainer, BackgroundFillsTheWidgetInsideItsInset)
{
    struct Case
    {
        const char* attributes;
        juce::Colour expected;
    };

    // An inset of 2 leaves x 2 to 37 and y 2 to 17 of the 40 x 20 widget to fill. Without bkgCol
    // the fill is the text colour, black by default, brightened by 0.5; a given bkgCol is used
    // unchanged.
    const Case cases[] = {
        { "bkgState=\"1\" bkgInset=\"2\"", juce::Colours::black.brighter (0.5f) },
        { "bkgState=\"true\" bkgInset=\"2\" txtCol=\"FF0000FF\"", juce::Colour (0xff0000ff).brighter (0.5f) },
        { "bkgState=\"yes\" bkgInset=\"2\" bkgCol=\"FF00FF00\"", juce::Colour (0xff00ff00) },
    };

    for (const auto& c : cases)
    {
        Decorated d (c.attributes, 40, 20);
        const auto probe = d.render();
        EXPECT_COLOUR_NEAR (probe->at (2, 2), c.expected);
        EXPECT_COLOUR_NEAR (probe->at (37, 17), c.expected);
        EXPECT_COLOUR_NEAR (probe->at (1, 10), juce::Colours::white);
        EXPECT_COLOUR_NEAR (probe->at (20, 18), juce::Colours::white);
    }

    Decorated none ("bkgCol=\"FF00FF00\"", 40, 20);
    EXPECT_EQ (none.render()->countPixelsUnlike (juce::Colours::white), 0) << "without bkgState";
}

TEST (LinearScaleContainer, AWideCaptionIsCentredAndShiftsTheLayoutRight)
{
    Decorated d ("scale=\"-.-\" label=\"Low;Very long caption text\"", 40, 20);
    auto& scale = d.scale();
    // The text is measured with the caption's own font, as its width depends on the fonts
    // installed. A caption is at most 120 wide.
    LabelContainer::LabelLF captionLookAndFeel;
    juce::Label label;
    const auto widest =
        juce::jmin (120.0f, captionLookAndFeel.getLabelFont (label).getStringWidthFloat ("Very long caption text"));
    // The test needs a caption wider than the widget; otherwise there would be no shift to check.
    ASSERT_GT (widest, 40.0f);

    // Half of the excess goes to each side: at the limit of 120 the shift is (120 - 40) / 2 = 40.
    // The border below is 12 + 1 + 2 * 16 = 45, since the label has two lines.
    const auto shift = (widest - 40.0f) / 2.0f;
    EXPECT_EQ (scale.getCaption().getBoundsInParent(), juce::Rectangle<float> (0, 33, widest, 32).toNearestInt());
    EXPECT_TRUE (near (scale.getTickArea(), { shift, 20, 40, 12 }));
    EXPECT_EQ (scale.getBorder().getLeft(), (int) shift);
    EXPECT_EQ (d.widget.getX(), (int) shift);
    EXPECT_EQ (scale.getBorder().getBottom(), 45);
}

TEST (LinearScaleContainer, AnUnknownPositionPlacesOnlyTheCaption)
{
    Decorated d ("position=\"centred\" scale=\"-.-\" values=\"a;b\" label=\"Pan\"", 100, 20);
    auto& scale = d.scale();
    EXPECT_TRUE (scale.getTickArea().isEmpty());
    EXPECT_TRUE (scale.getValuesArea().isEmpty());
    // With no strips the caption follows the widget after the gap, at 20 + 1 = 21, and the border
    // is 1 + 16 = 17.
    EXPECT_EQ (scale.getCaption().getBoundsInParent(), juce::Rectangle<int> (0, 21, 100, 16));
    EXPECT_EQ (scale.getBorder(), juce::BorderSize<int> (0, 0, 17, 0));
    EXPECT_EQ (d.render()->countPixelsUnlike (juce::Colours::white), 0);
}

TEST (LinearScaleContainer, WithoutCaptionTheCaptionStaysHidden)
{
    Decorated d ("scale=\"-.-\"", 100, 20);
    EXPECT_FALSE (d.scale().getCaption().isVisible());
    // The height is 20 + 12: neither the gap nor a caption line is reserved.
    EXPECT_EQ (d.scale().getLocalBounds(), juce::Rectangle<int> (100, 32));
}
