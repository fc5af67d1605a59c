#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A mouse event on the component at its top-left corner, with the given buttons and keys, for calling mouse
    handlers directly without a display. */
inline juce::MouseEvent mouseEventFor (juce::Component& component, juce::ModifierKeys modifiers = {})
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(),
             {},
             modifiers,
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             &component,
             &component,
             now,
             {},
             now,
             1,
             false };
}
