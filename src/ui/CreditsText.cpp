/*
 * Rolls a label upward by moving it one pixel every 50 ms, about 20 pixels a second; the
 * constructor counts the lines and resized() turns that count into the label's height.
 */
#include "ui/CreditsText.h"

namespace
{
constexpr int scrollIntervalMs = 50;
constexpr int gapBelow = 5;
} // namespace

CreditsText::CreditsText (const juce::String& text)
{
    label.setText (text, juce::dontSendNotification);
    label.setColour (juce::Label::backgroundColourId, juce::Colour (0xff000000));
    label.setColour (juce::Label::textColourId, juce::Colour (0xffffffff));
    label.setFont (juce::Font ("Tahoma", 13.0f, juce::Font::plain));
    label.setJustificationType (juce::Justification::centredTop);
    label.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (label);

    juce::StringArray lines;
    lines.addLines (text);
    lineCount = lines.size();
}

void CreditsText::startScrolling()
{
    startTimer (scrollIntervalMs);
    label.setTopLeftPosition (0, getHeight() + gapBelow);
}

void CreditsText::stopScrolling()
{
    stopTimer();
}

void CreditsText::resized()
{
    const auto textHeight = juce::jmax (0, (int) ((float) lineCount * label.getFont().getHeight()));
    label.setBounds (0, getHeight() + gapBelow, getWidth(), textHeight);
}

void CreditsText::timerCallback()
{
    label.setTopLeftPosition (0, label.getY() - 1);

    // The bottom edge must pass zero, so the last line has left the view: a label 130 high starts
    // again once its top reaches -131.
    if (label.getBottom() < 0)
        label.setTopLeftPosition (0, getHeight() + gapBelow);
}
