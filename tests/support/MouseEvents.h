#pragma once

#include <optional>

#include <juce_gui_basics/juce_gui_basics.h>

/** A mouse event on the component, for calling its mouse handlers directly without a display. The press position
    and time default to the event's own. */
inline juce::MouseEvent mouseEventFor (juce::Component& component, juce::ModifierKeys modifiers = {},
                                       juce::Point<float> position = {},
                                       std::optional<juce::Point<float>> pressPosition = std::nullopt,
                                       juce::Time time = juce::Time::getCurrentTime(),
                                       std::optional<juce::Time> pressTime = std::nullopt, bool dragged = false)
{
    return { juce::Desktop::getInstance().getMainMouseSource(),
             position,
             modifiers,
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             &component,
             &component,
             time,
             pressPosition.value_or (position),
             pressTime.value_or (time),
             1,
             dragged };
}
