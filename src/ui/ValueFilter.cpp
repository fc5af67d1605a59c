/*
 * Lets the base class limit the input to eight hexadecimal digits, then upper-cases what it
 * admits.
 */
#include "ui/ValueFilter.h"

ValueFilter::ValueFilter() : juce::TextEditor::LengthAndCharacterRestriction (8, "0123456789abcdefABCDEF") {}

juce::String ValueFilter::filterNewText (juce::TextEditor& editor, const juce::String& newInput)
{
    return LengthAndCharacterRestriction::filterNewText (editor, newInput).toUpperCase();
}
