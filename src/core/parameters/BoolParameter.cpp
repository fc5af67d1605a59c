/*
 * Holds an on/off state in one atomic integer. The setters reduce their input to 0 or 1, each by
 * its own rule, and pass it to setState(), which swaps the value and reports a change. Subclasses
 * reuse all of this and supply only their words through getStateText().
 */
#include "core/parameters/BoolParameter.h"

#include "core/parameters/ValueTexts.h"

BoolParameter::BoolParameter (int index, const juce::String& name, bool initialValue) : Parameter (index, name)
{
    value = initialValue ? 1 : 0;
}

BoolParameter::BoolParameter (int index, const juce::String& name, const juce::String& text) : Parameter (index, name)
{
    BoolParameter::setValueFromText (text, false);
}

BoolParameter::BoolParameter (int index, const juce::String& name, const char* text)
    : BoolParameter (index, name, juce::String (text))
{
}

BoolParameter::BoolParameter (const BoolParameter& other, int newIndex, const juce::String& newName)
    : Parameter (other, newIndex, newName)
{
    value = other.value.load();
}

std::unique_ptr<Parameter> BoolParameter::clone (int newIndex, const juce::String& newName) const
{
    return std::unique_ptr<Parameter> (new BoolParameter (*this, newIndex, newName));
}

juce::String BoolParameter::getValueText() const
{
    return getStateText ("true", "false");
}

juce::String BoolParameter::getStateText (const char* onText, const char* offText) const
{
    return value.load() == 1 ? onText : offText;
}

//==============================================================================
void BoolParameter::setValue (float plainValue, bool notify)
{
    // Anything but zero is on, so 0.2 gives 1 here but 0 in setNormalisedValue(). NaN also
    // differs: it compares unequal to zero and gives 1 here, yet fails the 0.5 test there.
    setState (plainValue != 0.0f ? 1 : 0, notify);
}

void BoolParameter::setNormalisedValue (float normalisedValue, bool notify)
{
    setState (normalisedValue >= 0.5f ? 1 : 0, notify);
}

void BoolParameter::setIntValue (int newValue, bool notify)
{
    setState (newValue != 0 ? 1 : 0, notify);
}

void BoolParameter::setBoolValue (bool newValue, bool notify)
{
    setState (newValue ? 1 : 0, notify);
}

void BoolParameter::setValueFromText (const juce::String& text, bool notify)
{
    if (text == "true" || text == "1" || text == "on" || text == "yes")
        setState (1, notify);
    else if (text == "false" || text == "0" || text == "off" || text == "no")
        setState (0, notify);
    else
        setNormalisedValue (readFloatText (text), notify);
}

void BoolParameter::copyValueFrom (const Parameter& other, bool notify)
{
    // Takes the source's own idea of on: a linear float parameter at 3 in 0 to 10 is below its
    // middle and copies as off, though setValue (3) would give on.
    setBoolValue (other.getBoolValue(), notify);
}

void BoolParameter::setState (int state, bool notify)
{
    // The exchange stands first so that the state is stored even when notify is false. Being one
    // atomic step, it lets only one of two threads setting the same new state see a change.
    if (value.exchange (state) != state && notify)
        notifyValueChanged();
}
