/*
 * Keeps the height of a separator in step with its margins and draws it in the separatorLine
 * colour.
 */
#include "ui/HorizontalLine.h"

#include "ui/DrawingHelpers.h"
#include "ui/UiColourIds.h"

void HorizontalLine::setMargins (juce::BorderSize<int> newMargins)
{
    if (newMargins == margins)
        return;

    margins = newMargins;
    // Margins of 5 above and below give a height of 11.
    setSize (getWidth(), getPreferredHeight());
}

void HorizontalLine::fitHeight (int width)
{
    setSize (width == 0 ? getWidth() : width, getPreferredHeight());
}

void HorizontalLine::paint (juce::Graphics& g)
{
    drawHorizontalLine (g, getLocalBounds(), margins, findColour (UiColourIds::separatorLine));
}
