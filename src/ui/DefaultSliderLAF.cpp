/*
 * Draws linear sliders as a flat grey bar with rounded, gradient-filled thumbs, and leaves the
 * remaining styles to JUCE. Both horizontal styles work out where their thumbs go and pass them to
 * one shared painting routine. That routine looks up the text-button background colour on each
 * paint, so a change to the colour table shows at the next repaint.
 */
#include "ui/DefaultSliderLAF.h"

namespace
{
const juce::Colour trackGrey { 0xff808080 };
}

DefaultSliderLAF::DefaultSliderLAF()
{
    setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (0xff000000));
    setColour (juce::Slider::rotarySliderFillColourId, trackGrey);
}

void DefaultSliderLAF::drawLinearSliderBackground (juce::Graphics& g, int x, int y, int width, int height, float, float,
                                                   float, const juce::Slider::SliderStyle, juce::Slider&)
{
    g.setColour (trackGrey);
    // Six pixels around the vertical middle: y 0 and height 20 fill rows 7 to 12.
    g.fillRect (x, y + height / 2 - 3, width, 6);
}

void DefaultSliderLAF::drawLinearSliderThumb (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                              float minSliderPos, float maxSliderPos,
                                              const juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // With the radius of 10 below this gives 8; an override returning less than 8 narrows the
    // thumb.
    const auto thumbWidth = juce::jmin (getSliderThumbRadius (slider), 8);

    if (style == juce::Slider::LinearHorizontal)
    {
        drawThumb (g, (int) sliderPos - thumbWidth / 2, y, thumbWidth, height);
    }
    else if (style == juce::Slider::TwoValueHorizontal)
    {
        // The lower thumb ends on its value's pixel and the upper one starts on its own: with both
        // at 50 they cover 43 to 50 and 50 to 57.
        drawThumb (g, (int) minSliderPos - thumbWidth + 1, y, thumbWidth, height);
        drawThumb (g, (int) maxSliderPos, y, thumbWidth, height);
    }
    else
    {
        juce::LookAndFeel_V2::drawLinearSliderThumb (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos,
                                                     style, slider);
    }
}

int DefaultSliderLAF::getSliderThumbRadius (juce::Slider&)
{
    return 10;
}

juce::Label* DefaultSliderLAF::createSliderTextBox (juce::Slider& slider)
{
    auto* label = juce::LookAndFeel_V3::createSliderTextBox (slider);

    if (slider.getTextBoxPosition() == juce::Slider::TextBoxRight)
        label->setFont (label->getFont().boldened());

    return label;
}

void DefaultSliderLAF::drawThumb (juce::Graphics& g, int x, int y, int width, int height)
{
    const auto w = (float) width;
    const auto h = (float) height;

    juce::Path outline;
    // The half-pixel inset centres the one-pixel strokes on whole pixels, keeping them sharp and
    // inside the bounds.
    outline.addRoundedRectangle ((float) x + 0.5f, (float) y + 0.5f, w - 1.0f, h - 1.0f, 2.0f);

    const auto base = findColour (juce::TextButton::buttonColourId);
    g.setGradientFill (juce::ColourGradient::vertical (base.brighter (0.2f), 0.0f, base.darker (0.25f), h));
    g.fillPath (outline);

    const auto alpha = 0.4f * base.getFloatAlpha();
    const auto brightness = base.getBrightness();

    // Squaring the brightness fades the highlight quickly on dark colours: an opaque base of
    // brightness 0.5 gives alpha 0.1.
    g.setColour (juce::Colours::white.withAlpha (alpha * brightness * brightness));
    g.strokePath (outline, juce::PathStrokeType (1.0f),
                  juce::AffineTransform::translation (0.0f, 1.0f).scaled (1.0f, (h - 1.6f) / h));

    g.setColour (juce::Colours::black.withAlpha (alpha));
    g.strokePath (outline, juce::PathStrokeType (1.0f));
}
