/*
 * Reads and writes a bool parameter as "1" or "0", leaving other text to the base class.
 */
#include "core/parameters/LogicParameter.h"

LogicParameter::LogicParameter (int index, const juce::String& name, const juce::String& text)
    : BoolParameter (index, name, text)
{
    // While the base part is being built, a virtual call stops at BoolParameter, so the text is
    // read here once more.
    LogicParameter::setValueFromText (text, false);
}

LogicParameter::LogicParameter (const LogicParameter& other, int newIndex, const juce::String& newName)
    : BoolParameter (other, newIndex, newName)
{
}

std::unique_ptr<Parameter> LogicParameter::clone (int newIndex, const juce::String& newName) const
{
    // std::make_unique can't reach the private constructor.
    return std::unique_ptr<Parameter> (new LogicParameter (*this, newIndex, newName));
}

juce::String LogicParameter::getValueText() const
{
    return getStateText ("1", "0");
}

void LogicParameter::setValueFromText (const juce::String& text, bool notify)
{
    if (text == "1" || text == "0")
        setState (text == "1" ? 1 : 0, notify);
    else
        BoolParameter::setValueFromText (text, notify);
}
