#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Message thread. Scrolls the viewport vertically by the least that shows the area of its viewed component; an
    area taller than the view shows its top.
*/
void scrollToShow (juce::Viewport& viewport, juce::Rectangle<int> area);
