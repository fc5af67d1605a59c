/*
 * Shows a bool parameter as "On" or "Off" and accepts these words as input, leaving storage and
 * other texts to BoolParameter.
 */
#include "core/parameters/StateParameter.h"

StateParameter::StateParameter (int index, const juce::String& name, const juce::String& text)
    : BoolParameter (index, name, text)
{
    // The base constructor cannot reach this override, so the text is read again here for "On" and
    // "Off" to count. No listener is notified.
    StateParameter::setValueFromText (text, false);
}

StateParameter::StateParameter (const StateParameter& other, int newIndex, const juce::String& newName)
    : BoolParameter (other, newIndex, newName)
{
}

std::unique_ptr<Parameter> StateParameter::clone (int newIndex, const juce::String& newName) const
{
    return std::unique_ptr<Parameter> (new StateParameter (*this, newIndex, newName));
}

juce::String StateParameter::getValueText() const
{
    return getStateText ("On", "Off");
}

void StateParameter::setValueFromText (const juce::String& text, bool notify)
{
    if (text.equalsIgnoreCase ("on") || text.equalsIgnoreCase ("off"))
        setState (text.equalsIgnoreCase ("on") ? 1 : 0, notify);
    else
        BoolParameter::setValueFromText (text, notify);
}
