#pragma once

#include "core/parameters/Parameter.h"

/** A parameter whose value is a text, such as the preset name. The text is guarded by a
    read-write lock; the numeric readers read it as a number. */
class StringParameter : public Parameter
{
public:
    StringParameter (int index, const juce::String& name, const juce::String& text);

    //==============================================================================
    std::unique_ptr<Parameter> clone (int newIndex, const juce::String& newName) const override;

    float getValue() const override;
    float getNormalisedValue() const override;
    int getIntValue() const override;

    /** "true" or a text whose leading integer is not 0; so a stored bool reads back as itself. */
    bool getBoolValue() const override;
    juce::String getValueText() const override;
    juce::var getValueVar() const override { return getValueText(); }

    void setValue (float plainValue, bool notify) override;
    void setNormalisedValue (float normalisedValue, bool notify) override;
    void setIntValue (int value, bool notify) override;
    void setBoolValue (bool value, bool notify) override;
    void setValueFromText (const juce::String& text, bool notify) override;
    void copyValueFrom (const Parameter& other, bool notify) override;

private:
    juce::ReadWriteLock lock;
    juce::String text;

    StringParameter (const StringParameter& other, int newIndex, const juce::String& newName);
    void store (const juce::String& newText, bool notify);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StringParameter)
};
