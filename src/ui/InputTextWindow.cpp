/*
 * Adds a name field and an error line to an AlertWindow and lets "OK" through only for a usable
 * name. Each edit arrives in textEditorTextChanged(), which strips leading space, asks
 * isTextValid(), picks the error text and enables or disables the default button. The input filter
 * reports a refused character by raising the rejected flag, which the next text change turns into
 * a message and clears. Return and Escape in the field are passed on as clicks of the default and
 * escape buttons.
 */
#include "ui/InputTextWindow.h"

#include "core/LetterCase.h"
#include "ui/UiColourIds.h"

namespace Vq7
{
namespace
{
constexpr int fieldHeight = 25;
constexpr int errorHeight = 16;
} // namespace

InputTextWindow::InputTextWindow (Caller* callerToTell, const juce::String& titleText, const juce::String& messageText,
                                  const juce::String& initial, const juce::StringArray& existing,
                                  const juce::String& existsText, bool isCaseSensitive, CharactersInputFilter* filter)
    : AlertWindow (callerToTell, titleText, messageText), existingNames (existing), existsMessage (existsText),
      caseSensitive (isCaseSensitive), initialText (initial), inputFilter (filter)
{
    addButton (cancelButton, true, false);
    addButton (okButton, false, true);

    addAndMakeVisible (textField);
    textField.setText (initialText, false);
    textField.addListener (this);
    textField.setSelectAllWhenFocused (true);
    // Shown again with its editor, the window keeps what the user typed and where.
    textField.restoresSelectionOnRefocus = true;
    textField.unfocusOnReturn = false; // a refused name leaves the window open for more typing
    textField.setInputFilter (inputFilter.get(), false);

    if (inputFilter != nullptr)
    {
        notAllowedMessage = "Characters not allowed:";

        for (auto c : inputFilter->getRefusedCharacters())
            notAllowedMessage << " " << juce::String::charToString (c);

        // Only a flag is raised here; textEditorTextChanged() shows the message.
        inputFilter->onInvalidCharacter = [this] { rejected = true; };
    }

    errorLabel.setText (existsMessage, juce::dontSendNotification);
    errorLabel.setJustificationType (juce::Justification::topLeft);
    addChildComponent (errorLabel);

    resized();
    // setText() above sent no notification, so the check is run by hand to give "OK" its first
    // state. The error line is then hidden again, so that the window does not open with a
    // complaint before anything was typed.
    textEditorTextChanged (textField);
    errorLabel.setVisible (false);
}

InputTextWindow* InputTextWindow::show (Caller* caller, const juce::String& title, const juce::String& message,
                                        const juce::String& initialText, const juce::StringArray& existingNames,
                                        const juce::String& existsMessage, bool caseSensitive,
                                        CharactersInputFilter* filter, juce::Component* parent)
{
    auto window = std::make_unique<InputTextWindow> (caller, title, message, initialText, existingNames, existsMessage,
                                                     caseSensitive, filter);

    if (parent == nullptr)
        parent = dynamic_cast<juce::Component*> (caller);

    if (parent != nullptr)
        showWindow (window.get(), parent);

    // With neither a parent nor a caller that is a component, the window is returned without
    // having been shown.
    return window.release();
}

juce::String InputTextWindow::getText() const
{
    return textField.getText().trim();
}

bool InputTextWindow::isTextValid() const
{
    const auto text = getText();

    if (text.isEmpty())
        return false;

    if (text == initialText)
        return true;

    // The initial text is the thing's own name: it may change its letter case unless another name equals the text.
    auto otherNames = existingNames;

    // Only one entry is removed, matched by exact case. Renaming "Bass" to "BASS" while ignoring
    // case passes if the list holds just "Bass", but is refused if it also holds "bass".
    if (const auto own = otherNames.indexOf (initialText); own >= 0)
        otherNames.remove (own);

    return caseSensitive ? ! otherNames.contains (text) : ! LetterCase::isAnySameIgnoringCase (otherNames, text);
}

//==============================================================================
void InputTextWindow::lookAndFeelChanged()
{
    AlertWindow::lookAndFeelChanged();
    errorLabel.setColour (juce::Label::textColourId, findColour (UiColourIds::errorText));
}

void InputTextWindow::getContentSize (int& width, int& height)
{
    AlertWindow::getContentSize (width, height);
    // Makes room for what resized() places under the message: the field, a gap and the error line.
    height += fieldHeight + getContentMargins().getTop() + errorHeight;
}

void InputTextWindow::resized()
{
    AlertWindow::resized();

    if (getWidth() < 1 || getHeight() < 1)
        return;

    textField.setBounds (contentArea.getX(), getMessageBounds().getBottom() + 10, contentArea.getWidth(), fieldHeight);
    errorLabel.setBounds (contentArea.getX(), textField.getBottom(), contentArea.getWidth(), errorHeight);
}

juce::Component* InputTextWindow::getKeyboardTarget()
{
    return &textField;
}

//==============================================================================
void InputTextWindow::textEditorReturnKeyPressed (juce::TextEditor&)
{
    // buttonClicked() is called directly, so the button's disabled state would not stop it; the
    // name is checked here instead.
    if (auto* button = getDefaultButton(); button != nullptr && isTextValid())
        buttonClicked (button);
}

void InputTextWindow::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    if (auto* button = getEscapeButton())
        buttonClicked (button);
}

void InputTextWindow::textEditorTextChanged (juce::TextEditor&)
{
    const auto text = textField.getText();
    const auto withoutLeadingSpace = text.trimStart();

    // Set without notification so that this method does not call itself. Trailing space stays in
    // the field, since the user may be about to type the next word; getText() trims it.
    if (withoutLeadingSpace != text)
        textField.setText (withoutLeadingSpace, false);

    const auto valid = isTextValid();

    // A refused character takes precedence over a taken name, and its message can show while "OK"
    // is enabled, because the remaining text may be valid.
    if (rejected)
    {
        errorLabel.setText (notAllowedMessage, juce::dontSendNotification);
        errorLabel.setVisible (true);
        rejected = false;
    }
    else if (! valid)
    {
        // An empty field disables "OK" but gets no message.
        errorLabel.setText (getText().isNotEmpty() ? existsMessage : juce::String(), juce::dontSendNotification);
        errorLabel.setVisible (true);
    }
    else
    {
        errorLabel.setVisible (false);
    }

    if (auto* button = getDefaultButton())
        button->setEnabled (valid);
}
} // namespace Vq7
