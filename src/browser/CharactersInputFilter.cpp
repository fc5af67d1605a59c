/*
 * Strips the refused characters from inserted text, first calling the optional callback once per
 * insertion, however many it holds.
 */
#include "browser/CharactersInputFilter.h"

CharactersInputFilter::CharactersInputFilter (const juce::String& refusedCharacters) : refused (refusedCharacters) {}

juce::String CharactersInputFilter::filterNewText (juce::TextEditor&, const juce::String& newInput)
{
    if (onInvalidCharacter != nullptr && newInput.containsAnyOf (refused))
        onInvalidCharacter();

    return newInput.removeCharacters (refused);
}
