#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_gui_extra/juce_gui_extra.h>

/**
    Edits one colour as an eight-digit AARRGGBB hexadecimal field with a "#" button that opens a colour selector in
    a call-out box. The call-out box opens inside the editor (the nearest FrontWindow owner, else the top-level
    component), never as a desktop window. Message thread only.
*/
class ColourEditor : public juce::Component,
                     private juce::Button::Listener,
                     private juce::ChangeListener,
                     private juce::TextEditor::Listener
{
public:
    explicit ColourEditor (const juce::String& name);
    ~ColourEditor() override;

    //==============================================================================
    /** Stores the colour when it differs and always rewrites the field from the stored colour. */
    void setCurrentColour (juce::Colour c);
    juce::Colour getCurrentColour() const noexcept { return currentColour; }

    /** Reads the field, padded on the right with zeros to eight digits, as the new colour. */
    void applyText();

    /** Rewrites the field from the stored colour, dropping what was typed. */
    void refreshText();

    /** Eight upper-case hexadecimal digits AARRGGBB, or empty for 0x00000000. */
    static juce::String colourToText (juce::Colour c);

    //==============================================================================
    void resized() override;

private:
    juce::TextEditor textEditor;
    juce::TextButton button { "#" };
    juce::Colour currentColour { 0x00000000 };
    juce::Component::SafePointer<juce::ColourSelector> selector; // owned by the open call-out box

    void buttonClicked (juce::Button*) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;
    void textEditorFocusLost (juce::TextEditor&) override;

    juce::Component& findPopupHost();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ColourEditor)
};
