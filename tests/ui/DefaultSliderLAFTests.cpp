/*
 * Checks DefaultSliderLAF by drawing slider tracks and thumbs onto a white probe image and
 * measuring which rows and columns they cover, then checks the text box font, thumb radius and
 * rotary colours. Each test binds a slider to its own look-and-feel, and passes the draw calls
 * explicit positions, so the slider's value and size play no part in the expected pixels.
 */
#include <gtest/gtest.h>

#include "ui/DefaultSliderLAF.h"
#include "ui/RenderProbe.h"

namespace
{
struct SliderOnLaf
{
    explicit SliderOnLaf (juce::Slider::SliderStyle style)
    {
        slider.setSliderStyle (style);
        slider.setLookAndFeel (&laf);
    }
    ~SliderOnLaf() { slider.setLookAndFeel (nullptr); }

    // Declared before the slider, so it is destroyed after it; the destructor has detached it by
    // then.
    DefaultSliderLAF laf;
    juce::Slider slider;
};

/** The columns of one row that differ from white. */
juce::Range<int> thumbColumns (const RenderProbe& probe, int row, int from, int to)
{
    auto first = -1, last = -1;
    for (int x = from; x < to; ++x)
        if (! RenderProbe::isClose (probe.at (x, row), juce::Colours::white, 4))
        {
            if (first < 0)
                first = x;
            last = x;
        }
    return { first, last + 1 };
}
} // namespace

TEST (DefaultSliderLAF, TrackIsAFlatBarAcrossTheMiddleForEveryStyle)
{
    for (const auto style : { juce::Slider::LinearHorizontal, juce::Slider::LinearVertical })
    {
        SliderOnLaf s (style);
        RenderProbe probe (100, 40);
        s.laf.drawLinearSliderBackground (probe.g, 0, 0, 100, 40, 50.0f, 0.0f, 100.0f, style, s.slider);

        // The bar is six rows thick around the middle of 40: rows 17 to 22. It lies horizontally
        // even for the vertical style.
        for (const auto row : { 17, 22 })
            EXPECT_COLOUR_NEAR (probe.at (50, row), juce::Colour (0xff808080)) << "style " << style << " row " << row;
        for (const auto row : { 16, 23 })
            EXPECT_COLOUR_NEAR (probe.at (50, row), juce::Colours::white) << "style " << style << " row " << row;
    }
}

TEST (DefaultSliderLAF, ThumbPositions)
{
    {
        SliderOnLaf s (juce::Slider::LinearHorizontal);
        RenderProbe probe (200, 20);
        s.laf.drawLinearSliderThumb (probe.g, 0, 0, 200, 20, 100.0f, 0.0f, 0.0f, juce::Slider::LinearHorizontal,
                                     s.slider);
        // Eight columns centred on position 100, 96 to 103.
        EXPECT_EQ (thumbColumns (probe, 10, 0, 200), juce::Range<int> (96, 104));
        EXPECT_FALSE (RenderProbe::isClose (probe.at (100, 1), juce::Colours::white, 4)) << "full height";
    }
    {
        SliderOnLaf s (juce::Slider::TwoValueHorizontal);
        RenderProbe probe (200, 20);
        s.laf.drawLinearSliderThumb (probe.g, 0, 0, 200, 20, 50.0f, 20.0f, 80.0f, juce::Slider::TwoValueHorizontal,
                                     s.slider);
        // With two values, each thumb has its inner edge on its value and extends outwards: 13 to
        // 20 for 20, and 80 to 87 for 80. The slider position of 50 must draw nothing, or the
        // second range would start there.
        EXPECT_EQ (thumbColumns (probe, 10, 0, 50), juce::Range<int> (13, 21));
        EXPECT_EQ (thumbColumns (probe, 10, 50, 200), juce::Range<int> (80, 88));
    }
}

TEST (DefaultSliderLAF, TextBoxIsBoldOnlyOnTheRight)
{
    SliderOnLaf s (juce::Slider::LinearHorizontal);

    s.slider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 60, 20);
    // The font depends on the text box position, so the style is set before the label is created.
    // The test owns the label.
    const std::unique_ptr<juce::Label> right (s.laf.createSliderTextBox (s.slider));
    EXPECT_TRUE (right->getFont().isBold());

    s.slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 60, 20);
    const std::unique_ptr<juce::Label> below (s.laf.createSliderTextBox (s.slider));
    EXPECT_FALSE (below->getFont().isBold());
}

TEST (DefaultSliderLAF, FixedThumbRadiusAndRotaryColours)
{
    SliderOnLaf s (juce::Slider::Rotary);

    // The slider has never been given a size, so the 10 can't come from its bounds.
    EXPECT_EQ (s.laf.getSliderThumbRadius (s.slider), 10);
    EXPECT_EQ (s.laf.findColour (juce::Slider::rotarySliderOutlineColourId), juce::Colour (0xff000000));
    EXPECT_EQ (s.laf.findColour (juce::Slider::rotarySliderFillColourId), juce::Colour (0xff808080));
}
