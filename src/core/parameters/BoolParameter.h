#pragma once

#include "core/parameters/Parameter.h"

/**
    An on/off parameter stored as 0 or 1. Its value text is "true" or "false"; the subkinds
    StateParameter, LogicParameter and AnswerParameter only use other words.
*/
class BoolParameter : public Parameter
{
public:
    BoolParameter (int index, const juce::String& name, bool value);

    /** Reads the text as setValueFromText() does. */
    BoolParameter (int index, const juce::String& name, const juce::String& text);

    /** Keeps a literal from picking the bool constructor. */
    BoolParameter (int index, const juce::String& name, const char* text);

    //==============================================================================
    std::unique_ptr<Parameter> clone (int newIndex, const juce::String& newName) const override;

    float getValue() const override { return value.load() == 1 ? 1.0f : 0.0f; }
    float getNormalisedValue() const override { return getValue(); }
    int getIntValue() const override { return value.load(); }
    bool getBoolValue() const override { return value.load() == 1; }
    juce::String getValueText() const override;
    juce::var getValueVar() const override { return getBoolValue(); }

    void setValue (float plainValue, bool notify) override;
    void setNormalisedValue (float normalisedValue, bool notify) override;
    void setIntValue (int newValue, bool notify) override;
    void setBoolValue (bool newValue, bool notify) override;

    /** "true", "1", "on", "yes" and "false", "0", "off", "no" (exact case); any other text is
        read as a normalised value. */
    void setValueFromText (const juce::String& text, bool notify) override;
    void copyValueFrom (const Parameter& other, bool notify) override;

protected:
    BoolParameter (const BoolParameter& other, int newIndex, const juce::String& newName);

    /** Stores the state as given; notifies only on a change with notify true. */
    void setState (int state, bool notify);

    /** The value text for 1 and for 0. */
    juce::String getStateText (const char* onText, const char* offText) const;

private:
    std::atomic<int> value { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BoolParameter)
};
