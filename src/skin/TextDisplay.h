#pragma once

#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "skin/ContainedComponent.h"
#include "skin/ParameterController.h"

class Skin;
class TextEditorEx;

/**
    Shows a parameter's value text on one line in a skin font, optionally over a fixed shadow text, with a
    placeholder while the text is empty. It follows its parameter and never writes it.

    Its owner may switch on a tooltip with the whole text when it does not fit, marquee scrolling of an over-long
    text, and an inline editor opened by a press, whose result only changes what is shown unless the owner's hooks
    do more. Built on the skin-loading thread, used on the message thread.
*/
class TextDisplay : public juce::Component,
                    public ParameterController,
                    public juce::SettableTooltipClient,
                    public ContainedComponent,
                    private juce::AsyncUpdater,
                    private juce::Timer
{
public:
    TextDisplay (const juce::String& widgetName, const juce::String& initialText);

    /** Reads "name", "x", "y", "w", "h" (150 x 30 when either is 0 or less), "placeholder", "shadow",
        "justification", the "font" child, "txtCol", "bkgCol", "shdCol", "param" and a "Container" child. */
    TextDisplay (const juce::ValueTree& element, Skin& skin);
    ~TextDisplay() override;

    //==================================================================================================================
    /** Gives the text the inline editor starts with; the shown text when empty. */
    std::function<juce::String()> editorTextFunction;

    /** Turns the text typed into the inline editor into the text to show; the typed text when empty. */
    std::function<juce::String (const juce::String&)> textFromEditorFunction;

    /** Called after a typed text has been applied. */
    std::function<void()> onTextEntered;

    /** Called on a left-button press without Shift. */
    std::function<void (const juce::MouseEvent&)> onClick;

    /** A press (other than the editor's Shift and secondary ones) opens the inline editor. */
    bool editableOnClick = false;

    /** A text wider than the text area scrolls slowly to its end and starts again. */
    bool scrollWhenTooLong = false;

    /** Restrictions of the inline editor: 0 for no length limit, empty for any character. */
    int maxInputLength = 0;
    juce::String allowedCharacters;

    /** When present, takes the place of the restrictions above; the display keeps it. */
    std::unique_ptr<juce::TextEditor::InputFilter> inputFilter;

    //==================================================================================================================
    /** Shows the text; nothing happens when it is the one shown. */
    void setText (const juce::String& newText);
    const juce::String& getText() const noexcept { return text; }

    /** Shown instead of an empty text. */
    void setPlaceholder (const juce::String& newPlaceholder);
    const juce::String& getPlaceholder() const noexcept { return placeholder; }

    const juce::String& getShadowText() const noexcept { return shadowText; }

    /** The text width, tooltip and scrolling follow a new font only with the next new text. */
    void setFont (const juce::Font& newFont);
    const juce::Font& getFont() const noexcept { return font; }

    juce::Justification getJustification() const noexcept { return justification; }

    void setTooltipWhenTruncated (bool shouldShowTooltip);

    /** The inline editor while it is open, else null. */
    TextEditorEx* getInlineEditor() const noexcept { return inlineEditor.get(); }

    /** Whether the scrolling timer runs. */
    bool isScrolling() const { return isTimerRunning(); }

    /** The area the text and the shadow are drawn into: the whole display unless a subclass narrows it. */
    virtual juce::Rectangle<float> getTextArea() const;

    //==================================================================================================================
    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void colourChanged() override;

protected:
    /** The skin constructor without "param" and "Container": a subclass binds with bindFromSkin once it exists, so
        that its own acceptsParameter and parameterValueChanged are the ones that run. */
    TextDisplay (const juce::ValueTree& element, Skin& skin, bool bindNow);

    /** Binds the element's "param" and builds its "Container"; the last step of a skin constructor. */
    void bindFromSkin (const juce::ValueTree& element, Skin& skin);

    void parameterValueChanged (Parameter* parameter) override;
    void handleCommandMessage (int commandId) override;

private:
    juce::String text, placeholder, shadowText;
    bool tooltipWhenTruncated = false;
    int scrollStep = 0;
    int textWidth = 0;
    std::unique_ptr<TextEditorEx> inlineEditor;
    juce::Font font { "Tahoma", 13.0f, juce::Font::plain };
    juce::Justification justification { juce::Justification::centredLeft };

    void updateTooltip();
    void updateScrolling();
    void closeEditor (bool apply);

    void handleAsyncUpdate() override;
    void timerCallback() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextDisplay)
};
