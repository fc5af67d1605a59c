#pragma once

#include "core/parameters/BoolParameter.h"

/** A bool parameter whose value text is "yes" or "no". */
class AnswerParameter : public BoolParameter
{
public:
    AnswerParameter (int index, const juce::String& name, const juce::String& text);

    std::unique_ptr<Parameter> clone (int newIndex, const juce::String& newName) const override;
    juce::String getValueText() const override;

    /** Exactly "yes" or "no"; any other text is read as BoolParameter reads it. */
    void setValueFromText (const juce::String& text, bool notify) override;

private:
    AnswerParameter (const AnswerParameter& other, int newIndex, const juce::String& newName);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnswerParameter)
};
