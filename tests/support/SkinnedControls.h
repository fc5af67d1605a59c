#pragma once

#include <map>
#include <memory>
#include <utility>

#include <juce_gui_basics/juce_gui_basics.h>

#include "core/parameters/BoolParameter.h"
#include "core/parameters/EnumParameter.h"
#include "core/parameters/FloatParameter.h"
#include "core/parameters/IntParameter.h"
#include "core/parameters/ParameterManager.h"
#include "core/parameters/StateParameter.h"
#include "skin/ParameterController.h"
#include "skin/Skin.h"
#include "support/MouseEvents.h"

/** What the tests of the skinned controls share: a skin with images and parameters built in code, mouse events for
    components that are not on the desktop, and a log of what a control tells its listeners and its parameter. */
namespace SkinnedControls
{
/**
    A skin whose images and one GUI description are held in memory, over a parameter manager with: "Gain" float -12 to
   12 (0), "Active" bool (true), "Hold" bool (false), "Power" state bool (off), "Mode" int 0 to 3 (1), "Shape" enum of 4
   items
    ("Saw"), "Offset" int -2 to 5 (0), "Fixed" int 4 to 4.
*/
class ControlSkin : public Skin
{
public:
    ControlSkin() : Skin (&manager)
    {
        manager.addParameter (std::make_unique<FloatParameter> (0, "Gain", -12.0f, 12.0f, 0.0f));
        manager.addParameter (std::make_unique<BoolParameter> (1, "Active", true));
        manager.addParameter (std::make_unique<BoolParameter> (2, "Hold", false));
        manager.addParameter (std::make_unique<StateParameter> (3, "Power", "off"));
        manager.addParameter (std::make_unique<IntParameter> (4, "Mode", 0, 3, 1));
        manager.addParameter (std::make_unique<EnumParameter> (5, "Shape", "Sine;Saw;Square;Noise", "Saw"));
        manager.addParameter (std::make_unique<IntParameter> (6, "Offset", -2, 5, 0));
        manager.addParameter (std::make_unique<IntParameter> (7, "Fixed", 4, 4, 4));
    }

    juce::Image getImage (const juce::String& name) override
    {
        const auto found = images.find (name);
        return found != images.end() ? found->second : juce::Image();
    }

    bool hasResource (const juce::String& name) override { return images.count (name) > 0; }
    juce::String getResourceText (const juce::String&) override { return {}; }
    juce::ValueTree getGuiTree (const juce::String&) override
    {
        const auto xml = juce::parseXML (gui);
        return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
    }
    void readResource (const juce::String&, juce::MemoryBlock&) override {}

    Parameter& parameter (const char* name) const { return *manager.getParameterByName (name); }

    /** Builds the element through the skin's factory, as a GUI description would, and casts it to the control. */
    template <typename Control>
    std::unique_ptr<Control> create (const juce::String& xml)
    {
        auto parsed = juce::parseXML (xml);
        auto made = createComponent (parsed != nullptr ? juce::ValueTree::fromXml (*parsed) : juce::ValueTree());
        auto* control = dynamic_cast<Control*> (made.get());

        if (control == nullptr)
            return nullptr;

        made.release();
        return std::unique_ptr<Control> (control);
    }

    ParameterManager manager { nullptr, 0 };
    std::map<juce::String, juce::Image> images;
    juce::String gui; // the one GUI description, as XML text
};

/** An image of frames of the given size stacked vertically, frame i filled with the grey level i. */
inline juce::Image makeStrip (int frameWidth, int frameHeight, int numFrames)
{
    juce::Image image (juce::Image::ARGB, frameWidth, frameHeight * numFrames, true);
    juce::Graphics g (image);

    for (int i = 0; i < numFrames; ++i)
    {
        g.setColour (juce::Colour::greyLevel ((float) i / 255.0f));
        g.fillRect (0, i * frameHeight, frameWidth, frameHeight);
    }

    return image;
}

//==============================================================================
/**
    Mouse events for a component that is not on the desktop, as its parent would pass them on. Each event is a
    millisecond later than the one before, so JUCE takes no wheel event for a repeat of the last one.
*/
class Mouse
{
public:
    explicit Mouse (juce::Component& target) : component (target) {}

    juce::MouseEvent event (juce::Point<float> position, juce::ModifierKeys mods = {})
    {
        time += juce::RelativeTime::milliseconds (1);

        if (mods.isAnyMouseButtonDown() && ! isDown)
        {
            isDown = true;
            downPosition = position;
            downTime = time;
        }

        return mouseEventFor (component, mods, position, isDown ? downPosition : position, time,
                              isDown ? downTime : time, isDown && position != downPosition);
    }

    /** mods are the keys held with the left button, unless they name a button themselves. */
    void press (juce::Point<float> position, juce::ModifierKeys mods = {})
    {
        component.mouseDown (event (position, withButton (mods)));
    }

    void drag (juce::Point<float> position, juce::ModifierKeys mods = {})
    {
        component.mouseDrag (event (position, withButton (mods)));
    }

    void release (juce::Point<float> position, juce::ModifierKeys mods = {})
    {
        component.mouseUp (event (position, withButton (mods)));
        isDown = false;
    }

    void click (juce::Point<float> position, juce::ModifierKeys mods = {})
    {
        press (position, mods);
        release (position, mods);
    }

    /** One wheel event; deltaY is positive upwards. */
    void wheel (float deltaY)
    {
        juce::MouseWheelDetails details;
        details.deltaX = 0.0f;
        details.deltaY = deltaY;
        details.isReversed = false;
        details.isSmooth = false;
        details.isInertial = false;
        component.mouseWheelMove (event (component.getLocalBounds().getCentre().toFloat()), details);
    }

private:
    juce::Component& component;
    juce::Time time = juce::Time::getCurrentTime();
    juce::Time downTime;
    juce::Point<float> downPosition;
    bool isDown = false;

    static juce::ModifierKeys withButton (juce::ModifierKeys mods)
    {
        return mods.isAnyMouseButtonDown() ? mods : mods.withFlags (juce::ModifierKeys::leftButtonModifier);
    }
};

//==============================================================================
/**
    One log, in order, of what a control tells its listeners ("started", "value", "ended", "wheelStarted",
    "wheelEnded", "interactionStarted", "interactionEnded") and what its parameter tells its synchronous listeners
    ("begin", "=" followed by the value text, "end").
*/
class EventLog : public ParameterController::Listener, public Parameter::Listener
{
public:
    EventLog (ParameterController& control, Parameter& p) : controller (control), parameter (p)
    {
        controller.addListener (this);
        parameter.addListener (this);
    }

    ~EventLog() override
    {
        controller.removeListener (this);
        parameter.removeListener (this);
    }

    void controllerInteractionStarted (ParameterController*) override { events.add ("interactionStarted"); }
    void controllerGestureStarted (ParameterController*) override { events.add ("started"); }
    void controllerValueChanged (ParameterController*) override { events.add ("value"); }
    void controllerGestureEnded (ParameterController*) override { events.add ("ended"); }
    void controllerInteractionEnded (ParameterController*) override { events.add ("interactionEnded"); }
    void controllerWheelStarted (ParameterController*) override { events.add ("wheelStarted"); }
    void controllerWheelEnded (ParameterController*) override { events.add ("wheelEnded"); }

    void parameterChanged (Parameter*) override { events.add ("=" + parameter.getValueText()); }
    void gestureBegan (Parameter*) override { events.add ("begin"); }
    void gestureEnded (Parameter*) override { events.add ("end"); }

    /** The events so far, which are then forgotten. */
    juce::StringArray take() { return std::exchange (events, {}); }

private:
    ParameterController& controller;
    Parameter& parameter;
    juce::StringArray events;
};

/** The events written as one list, for short expectations. */
inline juce::StringArray events (std::initializer_list<const char*> list)
{
    juce::StringArray result;

    for (const auto* item : list)
        result.add (item);

    return result;
}
} // namespace SkinnedControls
