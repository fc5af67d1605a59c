#pragma once

#include "core/parameters/Parameter.h"

/**
    Mix-in that binds a widget to plug-in parameters: it listens to each bound parameter asynchronously, so the
    widget hears of value changes on the message thread through parameterValueChanged, and writes the user's edits
    back with notification. Not bound to anything at first; the destructor detaches it from every parameter.
    Parameters outlive every widget. Message thread, except binding, which may happen on the skin-loading thread.
*/
class ParameterController : public Parameter::Listener
{
public:
    ParameterController() = default;
    ~ParameterController() override;

    //==============================================================================
    /** Binds the parameter (after detaching all others when asked). Refuses null, parameters this widget does not
        accept and ones already bound. On success the widget is shown the current value at once. */
    bool attachParameter (Parameter* parameter, bool detachOthers);

    /** Unbinds every parameter. */
    void detachAll();

    bool isControlling (Parameter* parameter) const;

    /** The first bound parameter, or null. */
    virtual Parameter* getParameter() const;

    //==============================================================================
    /** Writes with notification to the given bound parameter, or to the first one when null; nothing when the
        target is not bound or nothing is. */
    void setBoolValue (bool value, Parameter* parameter = nullptr);

protected:
    /** Whether this widget can control the parameter; all by default. */
    virtual bool acceptsParameter (Parameter* parameter);

    /** Message thread (or the binding thread, once, when bound). The widget shows the parameter's value. */
    virtual void parameterValueChanged (Parameter* parameter);

    virtual void parameterAttached (Parameter* parameter);
    virtual void parameterRejected (Parameter* parameter);

private:
    juce::Array<Parameter*> boundParameters; // not owned; in binding order

    void parameterChanged (Parameter* parameter) override;
    Parameter* findTarget (Parameter* parameter) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterController)
};
