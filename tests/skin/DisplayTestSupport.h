#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "skin/ParameterController.h"
#include "support/MouseEvents.h"

/** A mouse event on the component at the position, with the modifiers; each one a little later than the last. */
inline juce::MouseEvent mouseEventOn (juce::Component& component, juce::Point<float> position, int mods,
                                      juce::Point<float> pressPosition = {})
{
    static juce::int64 time = 1000000;
    time += 100;
    return mouseEventFor (component, juce::ModifierKeys (mods), position, pressPosition, juce::Time (time));
}

/** Writes what a parameter and a control's listener hear, in order, into one log. */
struct ControlLog : public Parameter::Listener, public ParameterController::Listener
{
    void parameterChanged (Parameter*) override { entries.add ("write"); }
    void gestureBegan (Parameter*) override { entries.add ("begin"); }
    void gestureEnded (Parameter*) override { entries.add ("end"); }

    void controllerGestureStarted (ParameterController*) override { entries.add ("gestureStarted"); }
    void controllerValueChanged (ParameterController*) override { entries.add ("valueChanged"); }
    void controllerGestureEnded (ParameterController*) override { entries.add ("gestureEnded"); }
    void controllerWheelStarted (ParameterController*) override { entries.add ("wheelStarted"); }
    void controllerWheelEnded (ParameterController*) override { entries.add ("wheelEnded"); }

    juce::StringArray entries;
};
