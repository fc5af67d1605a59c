#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Admits at most eight hexadecimal digits and shows them upper-case: the input filter of a colour field. */
class ValueFilter : public juce::TextEditor::LengthAndCharacterRestriction
{
public:
    ValueFilter();

    juce::String filterNewText (juce::TextEditor& editor, const juce::String& newInput) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueFilter)
};
