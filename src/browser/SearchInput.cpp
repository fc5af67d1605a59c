#include "browser/SearchInput.h"

#include "browser/BrowserIcons.h"
#include "ui/DrawingHelpers.h"
#include "ui/UiColourIds.h"

SearchInput::SearchInput (const juce::String& placeholder)
    : juce::TextEditor ({}, 0), clearButton (createClearIcon(), nullptr, false, createClearIcon())
{
    // Coloured by lookAndFeelChanged().
    setTextToShowWhenEmpty (placeholder, {});
    setSelectAllWhenFocused (true);
    setColour (outlineColourId, juce::Colours::transparentBlack);

    onTextChange = [this] { handleTextChanged(); };
    onReturnKey = [this]
    {
        if (onReturnOrEscape != nullptr)
            onReturnOrEscape();
    };
    onEscapeKey = [this] { handleEscape(); };
    juce::TextEditor::onFocusLost = [this]
    {
        setHighlightedRegion ({});

        if (onFocusLost != nullptr)
            onFocusLost();
    };

    // The button must not take the focus from the field, or from whatever holds it.
    clearButton.setMouseClickGrabsKeyboardFocus (false);
    clearButton.onClick = [this] { escapePressed(); };

    addChildComponent (clearButton);
    clearButton.setVisible (! isEmpty());
    lookAndFeelChanged();
}

void SearchInput::handleTextChanged()
{
    clearButton.setVisible (! isEmpty());

    if (onSearchChanged != nullptr)
        onSearchChanged();
}

void SearchInput::handleEscape()
{
    // The text value is emptied as well: a focus loss makes JUCE copy the text into it and write that copy back into
    // the field a message later, which would undo this clearing. A window manager takes the window's focus just as a
    // click on the clear button arrives.
    clear();
    getTextValue() = juce::String();
    setCaretPosition (0);
    handleTextChanged();

    if (onReturnOrEscape != nullptr)
        onReturnOrEscape();
}

void SearchInput::resized()
{
    juce::TextEditor::resized();

    const auto h = getHeight();
    const auto size = (int) (h * 0.7);
    const auto margin = (h - size) / 2;
    clearButton.setBounds (getWidth() - size - margin, margin, size, size);

    const auto border = getBorder();
    const juce::BorderSize<int> wanted (border.getTop(), margin, border.getBottom(), size + margin);

    if (wanted != border)
        setBorder (wanted);
}

void SearchInput::lookAndFeelChanged()
{
    juce::TextEditor::lookAndFeelChanged();

    if (! canFindColour (*this, UiColourIds::searchEmptyText))
        return;

    setTextToShowWhenEmpty (getTextToShowWhenEmpty(), findColour (UiColourIds::searchEmptyText));
    applyColourToAllText (findColour (textColourId), true);
    clearButton.setColour (UiColourIds::iconButtonNormal, findColour (UiColourIds::searchIcon));
    clearButton.setColour (UiColourIds::iconButtonOver, findColour (UiColourIds::searchIconOver));
}
