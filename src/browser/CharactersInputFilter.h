#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A text-editor input filter that drops a fixed set of characters from what is typed or pasted, and reports
    through onInvalidCharacter when it had to drop any. Message thread.
*/
class CharactersInputFilter : public juce::TextEditor::InputFilter
{
public:
    explicit CharactersInputFilter (const juce::String& refusedCharacters);

    /** The text with every refused character removed; calls onInvalidCharacter first when it held any. */
    juce::String filterNewText (juce::TextEditor& editor, const juce::String& newInput) override;

    const juce::String& getRefusedCharacters() const noexcept { return refused; }

    /** Called, when set, each time an inserted text contained a refused character. */
    std::function<void()> onInvalidCharacter;

private:
    juce::String refused;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CharactersInputFilter)
};
