/*
 * Adds focus rules to a JUCE text field. Gaining focus registers a desktop-wide mouse watcher, and
 * losing it removes the watcher again, so presses elsewhere are seen only in between. The
 * selection saved in focusLost() is used up by the next focusGained(). Colours are set again
 * whenever the look-and-feel changes, because they may not be available earlier.
 */
#include "ui/TextEditorEx.h"

#include "ui/DrawingHelpers.h"
#include "ui/EmbeddedFonts.h"
#include "ui/UiColourIds.h"

TextEditorEx::TextEditorEx() : juce::TextEditor ({}, 0)
{
    setSelectAllWhenFocused (true);
    setPopupMenuEnabled (false);
    // This changes the text already there; setFont() covers text inserted later.
    applyFontToAllText (EmbeddedFonts::get().regularFont);
    setFont (EmbeddedFonts::get().regularFont);
    setBorder (juce::BorderSize<int> (6, 5, 2, 5));
    setIndents (0, 0);
}

TextEditorEx::~TextEditorEx()
{
    // The desktop keeps a plain pointer to the watcher, which must not outlive this object if the
    // field is destroyed while focused.
    juce::Desktop::getInstance().removeGlobalMouseListener (&outsideClickWatcher);
}

void TextEditorEx::setFontHeight (float height)
{
    const auto font = getFont().withHeight (height);
    applyFontToAllText (font);
    setFont (font);
}

void TextEditorEx::setReadOnly (bool shouldBeReadOnly)
{
    juce::TextEditor::setReadOnly (shouldBeReadOnly);
    setCaretVisible (! shouldBeReadOnly);
    setWantsKeyboardFocus (! shouldBeReadOnly);
    updateBackground();
}

void TextEditorEx::updateBackground()
{
    if (! canFindColour (*this, UiColourIds::textFieldBackground))
        return;

    setColour (juce::TextEditor::backgroundColourId,
               findColour (isReadOnly() ? UiColourIds::textFieldBackgroundReadOnly : UiColourIds::textFieldBackground));
}

void TextEditorEx::focusGained (FocusChangeType cause)
{
    // The base class selects all the text here, so the saved selection can only be restored
    // afterwards.
    juce::TextEditor::focusGained (cause);

    // The exchange empties the saved state even when a click brought the focus; the click's own
    // caret position then stands and no stale selection returns later.
    if (const auto lost = std::exchange (lostSelection, {}); lost.has_value() && cause != focusChangedByMouseClick)
    {
        const auto [selection, caret] = *lost;

        if (selection.isEmpty())
        {
            setCaretPosition (caret);
        }
        else
        {
            // From the selection's other end, so that selecting leaves the caret at its own.
            setCaretPosition (caret == selection.getStart() ? selection.getEnd() : selection.getStart());
            setHighlightedRegion (selection);
        }
    }

    if (unfocusOnOutsideClick)
        juce::Desktop::getInstance().addGlobalMouseListener (&outsideClickWatcher);

    if (onFocusGained != nullptr)
        onFocusGained();
}

void TextEditorEx::focusLost (FocusChangeType cause)
{
    // Must be read before the highlight is cleared below.
    if (restoresSelectionOnRefocus)
        lostSelection.emplace (getHighlightedRegion(), getCaretPosition());

    juce::TextEditor::focusLost (cause);
    setHighlightedRegion ({});

    if (unfocusOnOutsideClick)
        juce::Desktop::getInstance().removeGlobalMouseListener (&outsideClickWatcher);
}

void TextEditorEx::enablementChanged()
{
    // Text is shown at half opacity while disabled; lookAndFeelChanged() also comes through here
    // to pick up new colours.
    if (canFindColour (*this, UiColourIds::textFieldText))
        applyColourToAllText (findColour (UiColourIds::textFieldText).withAlpha (isEnabled() ? 1.0f : 0.5f), true);

    juce::TextEditor::enablementChanged();
}

void TextEditorEx::lookAndFeelChanged()
{
    juce::TextEditor::lookAndFeelChanged();
    enablementChanged();
    updateBackground();
}

void TextEditorEx::returnPressed()
{
    juce::TextEditor::returnPressed();

    if (unfocusOnReturn)
        giveAwayKeyboardFocus();
}

void TextEditorEx::escapePressed()
{
    juce::TextEditor::escapePressed();
    giveAwayKeyboardFocus();
}

void TextEditorEx::OutsideClickWatcher::mouseDown (const juce::MouseEvent& e)
{
    // Compared in screen coordinates, because the event may belong to another component. The flag
    // is read at each press, so clearing it takes effect while the field is focused.
    if (editor.unfocusOnOutsideClick && ! editor.getScreenBounds().contains (e.getScreenPosition()))
        editor.giveAwayKeyboardFocus();
}
