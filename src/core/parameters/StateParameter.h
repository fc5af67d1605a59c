#pragma once

#include "core/parameters/BoolParameter.h"

/** A bool parameter whose value text is "On" or "Off". */
class StateParameter : public BoolParameter
{
public:
    StateParameter (int index, const juce::String& name, const juce::String& text);

    std::unique_ptr<Parameter> clone (int newIndex, const juce::String& newName) const override;
    juce::String getValueText() const override;

    /** "on" or "off" in any letter case; any other text is read as BoolParameter reads it. */
    void setValueFromText (const juce::String& text, bool notify) override;

private:
    StateParameter (const StateParameter& other, int newIndex, const juce::String& newName);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StateParameter)
};
