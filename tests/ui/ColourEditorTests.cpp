/*
 * Checks the colour editor's hex field and the selector its button opens. The tests reach the
 * parts by position: child 0 is the text field and child 1 the button. Input goes straight to the
 * field, and the message loop then runs, because JUCE delivers many of the effects as posted
 * messages.
 */
#include <gtest/gtest.h>

#include "support/MessageLoop.h"
#include "ui/ColourEditor.h"
#include "ui/FrontWindow.h"

namespace
{
juce::TextEditor& fieldOf (ColourEditor& editor)
{
    return *dynamic_cast<juce::TextEditor*> (editor.getChildComponent (0));
}

void press (juce::TextEditor& field, int keyCode)
{
    // TextEditor posts its Return and Escape callbacks as messages, so the loop must run before
    // their effect can be seen.
    field.keyPressed (juce::KeyPress (keyCode));
    MessageLoop::pump (10);
}
} // namespace

TEST (ColourEditor, TypedDigitsArePaddedToAColourOnReturn)
{
    struct TypedCase
    {
        const char* typed;
        const char* shown;
        juce::uint32 colour;
        const char* afterReturn;
    };

    // Missing digits are filled with zeros on the right: "fff" becomes FFF00000, which is alpha ff
    // and red f0. In "12g4xz5678901" the letters g, x and z are dropped, leaving 1245678901, which
    // is cut to eight digits, 12456789. An empty field stays empty and means 00000000.
    const TypedCase cases[] = {
        { "", "", 0x00000000, "" },
        { "FF", "FF", 0xff000000, "FF000000" },
        { "fff", "FFF", 0xfff00000, "FFF00000" },
        { "12g4xz5678901", "12456789", 0x12456789, "12456789" },
        { "00ff0000", "00FF0000", 0x00ff0000, "00FF0000" },
    };

    for (const auto& c : cases)
    {
        ColourEditor editor ("colour");
        auto& field = fieldOf (editor);
        // insertTextAtCaret passes through the field's input filter as typing does; setText, used
        // in the next test, does not.
        field.insertTextAtCaret (c.typed);
        EXPECT_EQ (field.getText(), c.shown) << c.typed;

        press (field, juce::KeyPress::returnKey);
        EXPECT_EQ (editor.getCurrentColour().getARGB(), c.colour) << c.typed;
        EXPECT_EQ (field.getText(), c.afterReturn) << c.typed;
    }
}

TEST (ColourEditor, EscapeRestoresTheTextAndLeavingTheFieldApplies)
{
    ColourEditor editor ("colour");
    auto& field = fieldOf (editor);
    editor.setCurrentColour (juce::Colour (0x80ff0000));
    EXPECT_EQ (field.getText(), "80FF0000");

    // Sent without a change notice, so the field shows 12 while the colour is still 80FF0000, the
    // text Escape has to bring back.
    field.setText ("12", false);
    press (field, juce::KeyPress::escapeKey);
    EXPECT_EQ (field.getText(), "80FF0000");
    EXPECT_EQ (editor.getCurrentColour().getARGB(), 0x80ff0000u);

    field.setText ("FF00FF00", false);
    field.focusLost (juce::Component::focusChangedDirectly);
    MessageLoop::pump (10);
    EXPECT_EQ (editor.getCurrentColour().getARGB(), 0xff00ff00u);

    field.setText ("junk", false);
    // The colour is already ff00ff00, so returning early for an unchanged colour would leave
    // "junk" in the field.
    editor.setCurrentColour (juce::Colour (0xff00ff00));
    EXPECT_EQ (field.getText(), "FF00FF00") << "setting the same colour rewrites the field";
}

TEST (ColourEditor, SplitsItsWidthBetweenFieldAndButton)
{
    struct WidthCase
    {
        int width, fieldWidth, buttonWidth;
    };

    // The button takes 20 and a gap takes 1, so 100 leaves 79 for the field. At 21 and 20 nothing
    // is left and the field stops at 0; at 12 the button shrinks to the whole width.
    for (const auto& c :
         { WidthCase { 100, 79, 20 }, WidthCase { 21, 0, 20 }, WidthCase { 20, 0, 20 }, WidthCase { 12, 0, 12 } })
    {
        ColourEditor editor ("colour");
        editor.setSize (c.width, 20);
        EXPECT_EQ (editor.getChildComponent (0)->getWidth(), c.fieldWidth) << c.width;
        EXPECT_EQ (editor.getChildComponent (1)->getWidth(), c.buttonWidth) << c.width;
    }
}

TEST (ColourEditor, TheSelectorOpensInsideTheEditorAndStartsGreyForTransparentColours)
{
    struct Editor : public juce::Component, public FrontWindow
    {
        Editor() : FrontWindow (static_cast<juce::Component&> (*this)) { setSize (800, 600); }
    } pluginEditor;

    ColourEditor colourEditor ("colour");
    pluginEditor.addAndMakeVisible (colourEditor);
    colourEditor.setTopLeftPosition (100, 100);
    // Alpha is 0, so the red must not reach the selector, which is expected to start at opaque
    // grey, ff808080.
    colourEditor.setCurrentColour (juce::Colour (0x00ff0000));

    auto* button = dynamic_cast<juce::Button*> (colourEditor.getChildComponent (1));
    ASSERT_NE (button, nullptr);
    // triggerClick only posts the click; the box appears once the loop has run.
    button->triggerClick();
    MessageLoop::pump (20);

    juce::CallOutBox* box = nullptr;
    for (auto* child : pluginEditor.getChildren())
        if (auto* b = dynamic_cast<juce::CallOutBox*> (child))
            box = b;

    ASSERT_NE (box, nullptr) << "the call-out box is a child of the editor, not a desktop window";
    EXPECT_FALSE (box->isOnDesktop());

    auto* selector = dynamic_cast<juce::ColourSelector*> (box->getChildComponent (0));
    ASSERT_NE (selector, nullptr);
    EXPECT_EQ (selector->getCurrentColour().getARGB(), 0xff808080u);

    selector->setCurrentColour (juce::Colour (0xff123456));
    MessageLoop::pump (20);
    EXPECT_EQ (colourEditor.getCurrentColour().getARGB(), 0xff123456u) << "changes in the selector apply at once";

    // Dismissing is posted as well, so the loop runs while both editors still exist.
    box->dismiss();
    MessageLoop::pump (50);
}
