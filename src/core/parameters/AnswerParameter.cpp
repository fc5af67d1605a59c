/*
 * Swaps the words of an on/off parameter for "yes" and "no", while the state and its change
 * reports stay in BoolParameter.
 */
#include "core/parameters/AnswerParameter.h"

AnswerParameter::AnswerParameter (int index, const juce::String& name, const juce::String& text)
    : BoolParameter (index, name, text)
{
    // Virtual calls do not reach a subclass while its base is being constructed, so this class
    // reads the text by its own rules here.
    AnswerParameter::setValueFromText (text, false);
}

AnswerParameter::AnswerParameter (const AnswerParameter& other, int newIndex, const juce::String& newName)
    : BoolParameter (other, newIndex, newName)
{
}

std::unique_ptr<Parameter> AnswerParameter::clone (int newIndex, const juce::String& newName) const
{
    return std::unique_ptr<Parameter> (new AnswerParameter (*this, newIndex, newName));
}

juce::String AnswerParameter::getValueText() const
{
    return getStateText ("yes", "no");
}

void AnswerParameter::setValueFromText (const juce::String& text, bool notify)
{
    if (text == "yes" || text == "no")
        setState (text == "yes" ? 1 : 0, notify);
    else
        BoolParameter::setValueFromText (text, notify);
}
