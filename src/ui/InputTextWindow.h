#pragma once

#include "browser/CharactersInputFilter.h"
#include "ui/AlertWindow.h"
#include "ui/TextEditorEx.h"

namespace Vq7
{
/**
    Asks for a name: a one-line field under the message, an error line, and "Cancel" and "OK". An empty name and a
    name that is already taken are refused ("OK" is disabled); the initial name always counts as free. An optional
    filter drops characters that names may not contain and the error line then lists them. Message thread only.
*/
class InputTextWindow : public AlertWindow, private juce::TextEditor::Listener
{
public:
    /** Takes ownership of the filter, which may be null. */
    InputTextWindow (Caller* caller, const juce::String& title, const juce::String& message,
                     const juce::String& initialText, const juce::StringArray& existingNames,
                     const juce::String& existsMessage, bool caseSensitive, CharactersInputFilter* filter);

    /** Creates the window and shows it in the parent, or in the caller when that is a component. The caller owns
        it. */
    static InputTextWindow* show (Caller* caller, const juce::String& title, const juce::String& message,
                                  const juce::String& initialText, const juce::StringArray& existingNames,
                                  const juce::String& existsMessage, bool caseSensitive, CharactersInputFilter* filter,
                                  juce::Component* parent = nullptr);

    /** The field's text without surrounding white space; read it when the answer is "OK". */
    juce::String getText() const;

    /** The text the window was shown with: the name that is to change. */
    const juce::String& getInitialText() const noexcept { return initialText; }

    /** Not empty, and the initial text or no other existing name: the initial text in another letter case is valid
        (a name can change its case only) unless another existing name equals it. */
    bool isTextValid() const;

    TextEditorEx& getTextField() noexcept { return textField; }
    const juce::Label& getErrorLabel() const noexcept { return errorLabel; }

    //==============================================================================
    void lookAndFeelChanged() override;
    void resized() override;
    void getContentSize (int& width, int& height) override;

protected:
    /** The text field. */
    juce::Component* getKeyboardTarget() override;

private:
    juce::StringArray existingNames;
    juce::String existsMessage;
    bool caseSensitive = false;
    juce::String initialText;
    juce::Label errorLabel;
    std::unique_ptr<CharactersInputFilter> inputFilter;
    bool rejected = false;
    juce::String notAllowedMessage;
    TextEditorEx textField; // last, so that it goes before the filter it borrows

    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;
    void textEditorTextChanged (juce::TextEditor&) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InputTextWindow)
};
} // namespace Vq7
