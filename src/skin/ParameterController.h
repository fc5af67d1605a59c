#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "core/parameters/Parameter.h"

class ParameterManager;

/**
    Mix-in of every parameter-bound widget. It binds parameters by name through the ParameterManager, refuses the
    kinds the widget cannot control, listens to each bound parameter asynchronously so the widget hears of value
    changes on the message thread (parameterValueChanged), writes the user's edits back with notification inside the
    parameter's gestures, and tells its own listeners (the editor) what the user is doing.

    Binding happens while the widget is built, on the skin-loading thread under the message-manager lock; after that
    everything runs on the message thread. Parameters outlive every widget; the destructor detaches the controller
    from each of them. Listeners are not owned.
*/
class ParameterController : public Parameter::Listener
{
public:
    //==============================================================================
    /** What the user does with a control. Message thread; each call names the control concerned. */
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** The mouse went down on a control of several parameters. */
        virtual void controllerInteractionStarted (ParameterController*) {}
        /** A press or drag began; the parameter's gesture is open. */
        virtual void controllerGestureStarted (ParameterController*) {}
        /** The user changed the value. */
        virtual void controllerValueChanged (ParameterController* controller) = 0;
        /** The press or drag ended; the parameter's gesture is closed. */
        virtual void controllerGestureEnded (ParameterController*) {}
        /** The mouse went up on a control of several parameters. */
        virtual void controllerInteractionEnded (ParameterController*) {}
        /** A mouse-wheel change began. */
        virtual void controllerWheelStarted (ParameterController*) {}
        /** The mouse-wheel change ended. */
        virtual void controllerWheelEnded (ParameterController*) {}
    };

    //==============================================================================
    ParameterController() = default;
    ~ParameterController() override;

    /** Presses with Shift or the secondary button belong to the editor (reset, parameter pop-up), not the control;
        so do their drags and release. */
    static bool isLeftToTheEditor (const juce::MouseEvent& e)
    {
        return e.mods.isShiftDown() || e.mods.isRightButtonDown();
    }

    //==============================================================================
    /** Binds the parameter named by the element's "param" attribute (exact name), keeping any others bound. False
        when there is no "param", no parameter of that name, or the parameter is refused. */
    bool attachFromSkin (const juce::ValueTree& element, ParameterManager* manager);

    /** Binds, in document order, the parameter named by the "name" of each "param" child of a "parameters"
        element; any other element binds nothing. */
    void attachListFromSkin (const juce::ValueTree& element, ParameterManager* manager);

    /** Binds the parameter (after detaching all others when asked). Refuses null, parameters this widget does not
        accept and ones already bound. On success the widget is shown the current value at once. */
    bool attachParameter (Parameter* parameter, bool detachOthers);

    /** attachParameter without detaching the others. */
    void addParameter (Parameter* parameter);

    /** Unbinds every parameter. */
    void detachAll();

    bool isControlling (Parameter* parameter) const;

    /** The first bound parameter, or null. */
    virtual Parameter* getParameter() const;

    /** The bound parameters in binding order. */
    const juce::Array<Parameter*>& getParameters() const noexcept { return boundParameters; }

    //==============================================================================
    /** Message thread. Each writes with notification to the given bound parameter, or to the first one when null;
        nothing happens when the target is not bound or nothing is. */
    void setValue (float plainValue, Parameter* parameter = nullptr);
    void setIntValue (int value, Parameter* parameter = nullptr);
    void setBoolValue (bool value, Parameter* parameter = nullptr);

    /** Message thread. Open and close the target's gesture, with the same target rule as the writes. */
    void beginGesture (Parameter* parameter = nullptr);
    void endGesture (Parameter* parameter = nullptr);

    //==============================================================================
    /** Message thread. A listener is held once; the caller keeps it alive until it removes itself. */
    void addListener (Listener* listener);
    void removeListener (Listener* listener);
    bool hasListener (Listener* listener) const;

    /** Message thread. Each tells the listeners, newest first, with this controller. A listener may remove itself
        or others during the call: none is called twice and none that remains is skipped. */
    void notifyInteractionStarted();
    void notifyGestureStarted();
    void notifyValueChanged();
    void notifyGestureEnded();
    void notifyInteractionEnded();
    void notifyWheelStarted();
    void notifyWheelEnded();

protected:
    //==============================================================================
    /** Whether this widget can control the parameter; all by default. */
    virtual bool acceptsParameter (Parameter* parameter);

    /** Message thread (or the binding thread, once, when bound). The widget shows the parameter's value. */
    virtual void parameterValueChanged (Parameter* parameter);

    /** After the parameter was bound. */
    virtual void parameterAttached (Parameter* parameter);

    /** After a parameter (possibly null) was refused. */
    virtual void parameterRejected (Parameter* parameter);

private:
    juce::Array<Parameter*> boundParameters; // not owned; in binding order
    juce::Array<Listener*> listeners;        // not owned; a removal during a walk leaves a null hole
    int numActiveWalks = 0;

    void parameterChanged (Parameter* parameter) override;
    Parameter* findTarget (Parameter* parameter) const;
    void callListeners (void (Listener::*callback) (ParameterController*));

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterController)
};
