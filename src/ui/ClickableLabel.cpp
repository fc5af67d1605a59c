/*
 * Swaps the label's own text colour on mouse enter and exit, and fires the callback on press
 * rather than on release.
 */
#include "ui/ClickableLabel.h"

#include "ui/UiColourIds.h"

ClickableLabel::ClickableLabel (const juce::String& text) : juce::Label ({}, text) {}

void ClickableLabel::mouseEnter (const juce::MouseEvent&)
{
    if (isActive())
        setColour (textColourId, findColour (UiColourIds::clickableLabelTextOver));
}

void ClickableLabel::mouseExit (const juce::MouseEvent&)
{
    if (isActive())
        setColour (textColourId, findColour (UiColourIds::clickableLabelText));
}

void ClickableLabel::mouseDown (const juce::MouseEvent&)
{
    if (isActive() && onClick != nullptr)
        onClick();
}

void ClickableLabel::lookAndFeelChanged()
{
    juce::Label::lookAndFeelChanged();
    // Applies even when the label is not clickable, replacing a text colour set on it earlier.
    setColour (textColourId, findColour (UiColourIds::clickableLabelText));
}
