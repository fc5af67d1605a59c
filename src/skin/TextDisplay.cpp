/*
 * Draws one line of text over an optional shadow text and can lay a text editor over itself for
 * typed input. Parameter changes and applied edits both end in setText, which repaints and brings
 * the tooltip and the scroll timer up to date; the timer only advances a step counter that paint
 * turns into an offset. A press opens the editor through an asynchronous update, and the editor's
 * keys and focus loss return as posted commands that lead to closeEditor.
 */
#include "skin/TextDisplay.h"

#include "skin/ElementAttributes.h"
#include "skin/Skin.h"
#include "ui/DrawingHelpers.h"
#include "ui/TextEditorEx.h"
#include "ui/UiColourIds.h"

namespace
{
const juce::Identifier nameAttribute { "name" }, xAttribute { "x" }, yAttribute { "y" }, wAttribute { "w" },
    hAttribute { "h" }, placeholderAttribute { "placeholder" }, shadowAttribute { "shadow" },
    justificationAttribute { "justification" }, textColourAttribute { "txtCol" },
    backgroundColourAttribute { "bkgCol" }, shadowColourAttribute { "shdCol" };

// The inline editor's hooks post these to the display, so the editor is never deleted inside its own callback.
constexpr int applyEditorCommand = 0x7e17a001;
constexpr int discardEditorCommand = 0x7e17a002;

/** Sets the colour when the element has the attribute. */
void readColour (juce::Component& component, const juce::ValueTree& element, const juce::Identifier& attribute,
                 int colourId)
{
    if (element.hasProperty (attribute))
        component.setColour (colourId, parseColour (element[attribute].toString()));
}
} // namespace

TextDisplay::TextDisplay (const juce::String& widgetName, const juce::String& initialText)
    : juce::Component (widgetName), text (initialText)
{
    // These come before the element's colours are read, so an attribute replaces them. Left
    // transparent, the background and the shadow are skipped by paint.
    setColour (UiColourIds::textDisplayBackground, juce::Colour (0x00000000));
    setColour (UiColourIds::textDisplayText, juce::Colour (0xff000000));
    setColour (UiColourIds::textDisplaySecondaryText, juce::Colour (0x00000000));
}

TextDisplay::TextDisplay (const juce::ValueTree& element, Skin& skin) : TextDisplay (element, skin, true) {}

TextDisplay::TextDisplay (const juce::ValueTree& element, Skin& skin, bool bindNow)
    : TextDisplay (element[nameAttribute].toString(), {})
{
    setTopLeftPosition (element[xAttribute], element[yAttribute]);

    const int w = element[wAttribute], h = element[hAttribute];
    // Width and height fall back together: "w" of 80 without "h" gives 150 x 30, not 80 x 30.
    setSize (w > 0 && h > 0 ? w : 150, w > 0 && h > 0 ? h : 30);

    placeholder = element[placeholderAttribute].toString();
    // Without the attribute the shadow is one character repeated 200 times, of which only what
    // fits the text area is drawn; an attribute that is present but empty gives no shadow.
    shadowText =
        element.getProperty (shadowAttribute, juce::String::repeatedString (juce::String::charToString (0xa5), 200))
            .toString();

    if (element.hasProperty (justificationAttribute))
        justification = parseJustification (element[justificationAttribute].toString());

    font = skin.getElementFont (element, font);

    readColour (*this, element, textColourAttribute, UiColourIds::textDisplayText);
    readColour (*this, element, backgroundColourAttribute, UiColourIds::textDisplayBackground);
    readColour (*this, element, shadowColourAttribute, UiColourIds::textDisplaySecondaryText);

    if (bindNow)
        bindFromSkin (element, skin);
}

// Defined here because the header only forward-declares TextEditorEx, and deleting the inline
// editor needs the complete type.
TextDisplay::~TextDisplay() = default;

void TextDisplay::bindFromSkin (const juce::ValueTree& element, Skin& skin)
{
    attachFromSkin (element, skin.getParameterManager());
    createContainer (element, *this);
}

//======================================================================================================================
void TextDisplay::setText (const juce::String& newText)
{
    // Returning here also leaves the scroll position alone, so a repeated value does not send a
    // moving text back to its start.
    if (newText == text)
        return;

    // Stored before the updates below, since both measure this member.
    text = newText;
    repaint();
    updateTooltip();
    updateScrolling();
}

void TextDisplay::setPlaceholder (const juce::String& newPlaceholder)
{
    if (newPlaceholder == placeholder)
        return;

    placeholder = newPlaceholder;

    if (text.isEmpty())
        repaint();
}

void TextDisplay::setFont (const juce::Font& newFont)
{
    if (newFont == font)
        return;

    font = newFont;
    repaint();
}

void TextDisplay::setTooltipWhenTruncated (bool shouldShowTooltip)
{
    tooltipWhenTruncated = shouldShowTooltip;
    updateTooltip();
}

juce::Rectangle<float> TextDisplay::getTextArea() const
{
    return getLocalBounds().toFloat();
}

void TextDisplay::updateTooltip()
{
    // With the switch off the tooltip is not touched, so one set by an owner stays. With it on, a
    // text 120 wide in an area 100 wide becomes the tooltip, and one that fits clears it.
    if (tooltipWhenTruncated)
        setTooltip ((float) font.getStringWidth (text) > getTextArea().getWidth() ? text : juce::String());
}

void TextDisplay::updateScrolling()
{
    textWidth = font.getStringWidth (text);

    // Each 200 ms tick moves the text by one pixel, about five pixels a second.
    if (scrollWhenTooLong && (float) textWidth > getTextArea().getWidth())
        startTimer (200);
    else
        stopTimer();

    scrollStep = 0;
}

void TextDisplay::timerCallback()
{
    ++scrollStep;
    repaint();
}

//======================================================================================================================
void TextDisplay::paint (juce::Graphics& g)
{
    const auto background = findColour (UiColourIds::textDisplayBackground);

    if (! background.isTransparent())
        fillRoundedRect (g, getLocalBounds(), background, 3.5f);

    auto area = getTextArea();
    g.setFont (font);

    const auto shadowColour = findColour (UiColourIds::textDisplaySecondaryText);

    if (! shadowColour.isTransparent())
    {
        g.setColour (shadowColour);
        g.drawText (shadowText, area, justification, false);
    }

    g.setColour (findColour (UiColourIds::textDisplayText));

    // textWidth is 0 while the text is empty, so a placeholder never scrolls.
    const auto overflow = textWidth - (int) area.getWidth();

    if (overflow > 0)
    {
        // A text 160 wide in a display 100 wide and 20 high overflows by 60, so the offset runs
        // from 0 to 79 and starts again: the end comes into view at 60 and the last steps leave a
        // gap behind it. Without the timer scrollStep stays 0.
        const auto offset = (float) (scrollStep % (overflow + getHeight()));
        // withLeft keeps the right edge, so the area widens as it moves left and the text scrolled
        // into view is not cut off.
        area = area.withLeft (area.getX() - offset);
    }

    g.drawText (text.isNotEmpty() ? text : placeholder, area, justification, false);
}

void TextDisplay::colourChanged()
{
    repaint();
}

//======================================================================================================================
void TextDisplay::mouseDown (const juce::MouseEvent& e)
{
    // Shift and secondary presses belong to the editor, which opens the parameter pop-up for them.
    if (isLeftToTheEditor (e))
        return;

    if (e.mods.isLeftButtonDown() && onClick)
        onClick (e);

    // The editor opens from the message loop, after this press has been handled; presses that
    // arrive before then share one update.
    if (editableOnClick)
        triggerAsyncUpdate();
}

void TextDisplay::handleAsyncUpdate()
{
    // An editor still open is dropped and its text discarded.
    closeEditor (false);

    inlineEditor = std::make_unique<TextEditorEx>();
    auto& editor = *inlineEditor;

    editor.setBounds (getLocalBounds());
    editor.applyFontToAllText (font);
    // Must come before setText, because JUCE gives inserted text the font that is current at that
    // moment.
    editor.setFont (font);
    editor.setJustification (juce::Justification::centred);
    editor.setText (editorTextFunction ? editorTextFunction() : text, true);
    editor.setInputRestrictions (maxInputLength, allowedCharacters);
    editor.setCaretPosition (0);
    editor.selectAll();
    editor.setBorder (juce::BorderSize<int> (0));

    addAndMakeVisible (editor);
    editor.grabKeyboardFocus();

    // Set once the editor is filled and focused, so none of the steps above can post a command.
    editor.onEscapeKey = [this] { postCommandMessage (discardEditorCommand); };
    editor.onReturnKey = [this] { postCommandMessage (applyEditorCommand); };
    // Losing the focus applies the text just as Return does; only Escape discards it.
    editor.onFocusLost = editor.onReturnKey;

    // The editor gets a pointer it does not own, so inputFilter must not be replaced while the
    // editor is open.
    if (inputFilter != nullptr)
        editor.setInputFilter (inputFilter.get(), false);
}

void TextDisplay::handleCommandMessage (int commandId)
{
    if (commandId == applyEditorCommand || commandId == discardEditorCommand)
        closeEditor (commandId == applyEditorCommand);
    else
        juce::Component::handleCommandMessage (commandId);
}

void TextDisplay::closeEditor (bool apply)
{
    // Return also takes the focus away, so a second apply may arrive after the editor is gone.
    if (inlineEditor == nullptr)
        return;

    // Taken out of the member first: getInlineEditor() already gives null while the owner's hooks
    // run, yet the editor lives until this method returns.
    auto editor = std::move (inlineEditor);
    editor->onEscapeKey = nullptr;
    editor->onReturnKey = nullptr;
    editor->onFocusLost = nullptr;

    if (! apply)
        return;

    const auto typed = editor->getText();
    setText (textFromEditorFunction ? textFromEditorFunction (typed) : typed);

    // Called even when the applied text equals the one shown and setText did nothing.
    if (onTextEntered)
        onTextEntered();
}

//======================================================================================================================
void TextDisplay::parameterValueChanged (Parameter* parameter)
{
    setText (Parameter::formatValueText (*parameter));
}
