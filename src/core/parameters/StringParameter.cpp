/*
 * Holds a parameter's value as text and converts to and from numbers on demand. The setters turn
 * their argument into text and pass it to store, the single place where the text changes after
 * construction; the numeric readers start from getValueText, which copies the text under the read
 * lock. Readers and writers on different threads thus see whole texts.
 */
#include "core/parameters/StringParameter.h"

#include "core/parameters/ValueTexts.h"

StringParameter::StringParameter (int index, const juce::String& name, const juce::String& initialText)
    : Parameter (index, name), text (initialText)
{
}

// Reads the source through getValueText, so its lock is held while the text is copied.
StringParameter::StringParameter (const StringParameter& other, int newIndex, const juce::String& newName)
    : Parameter (other, newIndex, newName), text (other.getValueText())
{
}

std::unique_ptr<Parameter> StringParameter::clone (int newIndex, const juce::String& newName) const
{
    return std::unique_ptr<Parameter> (new StringParameter (*this, newIndex, newName));
}

//==============================================================================
float StringParameter::getValue() const
{
    return readFloatText (getValueText());
}

float StringParameter::getNormalisedValue() const
{
    return limitToRange (getValue(), 0.0f, 1.0f);
}

int StringParameter::getIntValue() const
{
    return getValueText().getIntValue();
}

bool StringParameter::getBoolValue() const
{
    const auto current = getValueText();
    return current == "true" || current.getIntValue() != 0;
}

juce::String StringParameter::getValueText() const
{
    const juce::ScopedReadLock readLock (lock);
    return text;
}

//==============================================================================
void StringParameter::setValue (float plainValue, bool notify)
{
    store (generalText (plainValue), notify);
}

void StringParameter::setNormalisedValue (float normalisedValue, bool notify)
{
    // Stored without scaling, so 0.5 becomes "0.5"; limiting to 0..1 happens on reading.
    store (generalText (normalisedValue), notify);
}

void StringParameter::setIntValue (int value, bool notify)
{
    store (juce::String (value), notify);
}

void StringParameter::setBoolValue (bool value, bool notify)
{
    store (value ? "true" : "false", notify);
}

void StringParameter::setValueFromText (const juce::String& newText, bool notify)
{
    store (newText, notify);
}

void StringParameter::copyValueFrom (const Parameter& other, bool notify)
{
    store (other.getValueText(), notify);
}

void StringParameter::store (const juce::String& newText, bool notify)
{
    {
        const juce::ScopedWriteLock writeLock (lock);

        // Setting an equal text is no change and notifies nobody.
        if (text == newText)
            return;

        text = newText;
    }

    // The write lock has been released by now, so other threads can read the new text while
    // listeners run.
    if (notify)
        notifyValueChanged();
}
