#pragma once

#include "core/parameters/BoolParameter.h"

/** A bool parameter whose value text is "1" or "0". */
class LogicParameter : public BoolParameter
{
public:
    LogicParameter (int index, const juce::String& name, const juce::String& text);

    std::unique_ptr<Parameter> clone (int newIndex, const juce::String& newName) const override;
    juce::String getValueText() const override;

    /** Exactly "1" or "0"; any other text is read as BoolParameter reads it. */
    void setValueFromText (const juce::String& text, bool notify) override;

private:
    LogicParameter (const LogicParameter& other, int newIndex, const juce::String& newName);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LogicParameter)
};
