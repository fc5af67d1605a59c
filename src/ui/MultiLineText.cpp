#include "ui/MultiLineText.h"

#include <cmath>

#include "ui/DrawingHelpers.h"

MultiLineText::MultiLineText (const juce::String& text) : juce::Label ({}, text) {}

void MultiLineText::setMaxLines (int newMaxLines)
{
    newMaxLines = juce::jmax (1, newMaxLines);

    if (newMaxLines == maxLines)
        return;

    maxLines = newMaxLines;
    fitToWidth (0);
}

juce::Font MultiLineText::getTextFont()
{
    return getLookAndFeel().getLabelFont (*this).withHeight (getFont().getHeight());
}

void MultiLineText::fitToWidth (int width)
{
    if (width == 0)
        width = getWidth();

    if (width == 0)
        return;

    const auto textFont = getTextFont();
    const auto labelBorder = getLookAndFeel().getLabelBorderSize (*this);

    juce::GlyphArrangement glyphs;
    glyphs.addJustifiedText (textFont, getText(), 0.0f, 0.0f, (float) (width - labelBorder.getLeftAndRight()),
                             getJustificationType());
    const auto textHeight = (int) std::ceil (glyphs.getBoundingBox (0, -1, true).getHeight());
    const auto maxTextHeight = (int) std::ceil ((float) maxLines * textFont.getHeight());

    setSize (width, juce::jmin (textHeight, maxTextHeight) + labelBorder.getTopAndBottom());
}

void MultiLineText::lookAndFeelChanged()
{
    juce::Label::lookAndFeelChanged();
    fitToWidth (0);
}

void MultiLineText::textWasChanged()
{
    fitToWidth (0);
}

void MultiLineText::paint (juce::Graphics& g)
{
    const auto alpha = isEnabled() ? 1.0f : 0.5f;
    const auto background = findColour (juce::Label::backgroundColourId);
    const auto outline = findColour (juce::Label::outlineColourId);

    if (! background.isTransparent())
        fillRoundedRect (g, getLocalBounds(), background.withMultipliedAlpha (alpha), 4.0f);

    if (! outline.isTransparent())
        drawRoundedRect (g, getLocalBounds(), outline.withMultipliedAlpha (alpha), 4.0f, 1.0f);

    if (isBeingEdited())
        return;

    const auto textFont = getTextFont();
    const auto labelBorder = getLookAndFeel().getLabelBorderSize (*this);
    g.setColour (findColour (juce::Label::textColourId).withMultipliedAlpha (alpha));
    g.setFont (textFont);
    g.drawMultiLineText (getText(), labelBorder.getLeft(),
                         (int) std::ceil (textFont.getAscent() + (float) labelBorder.getTop()),
                         getWidth() - labelBorder.getLeftAndRight(), getJustificationType());
}
