/*
 * Scrolls a viewport to an area above or below its view, which also sets the horizontal position
 * to 0.
 */
#include "ui/ViewportScrolling.h"

void scrollToShow (juce::Viewport& viewport, juce::Rectangle<int> area)
{
    const auto visible = viewport.getViewArea();

    // For an area from 500 to 800 in a view 200 high, the smaller of 500 and 600 shows its top.
    if (area.getY() < visible.getY())
        viewport.setViewPosition (0, area.getY());
    else if (area.getBottom() > visible.getBottom())
        viewport.setViewPosition (0, juce::jmin (area.getY(), area.getBottom() - visible.getHeight()));
}
