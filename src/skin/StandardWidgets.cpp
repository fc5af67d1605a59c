/*
 * Turns one element of a GUI description into a ready widget. createStandardWidget looks the
 * element's type up in a fixed table and calls the creator it finds, which names and places the
 * widget and then applies the attributes that kind understands. The creators share no state and
 * hand ownership to the caller. An attribute the element lacks reads as an empty value, so it
 * becomes 0, false or empty text unless a creator tests for it first.
 */
#include "skin/StandardWidgets.h"

#include <map>

#include "skin/CheckBox.h"
#include "skin/ElementAttributes.h"
#include "ui/ColourEditor.h"

namespace
{
const juce::Identifier nameAttribute { "name" }, xAttribute { "x" }, yAttribute { "y" }, widthAttribute { "w" },
    heightAttribute { "h" }, textAttribute { "text" };

void placeAt (juce::Component& widget, const juce::ValueTree& element)
{
    widget.setTopLeftPosition (element[xAttribute], element[yAttribute]);
}

void setBounds (juce::Component& widget, const juce::ValueTree& element)
{
    // No default size is applied: without "w" or "h" the widget is 0 wide or high and stays
    // invisible until someone sizes it.
    widget.setBounds (element[xAttribute], element[yAttribute], element[widthAttribute], element[heightAttribute]);
}

juce::String getName (const juce::ValueTree& element)
{
    return element[nameAttribute].toString();
}

/** Creates a plain widget of one kind from its element. */
template <typename Widget>
std::unique_ptr<juce::Component> createPlaced (const juce::ValueTree& element)
{
    auto widget = std::make_unique<Widget> (getName (element));
    setBounds (*widget, element);
    return widget;
}

std::unique_ptr<juce::Component> createCheckBox (const juce::ValueTree& element)
{
    auto box = std::make_unique<CheckBox> (getName (element));
    setBounds (*box, element);
    box->setButtonText (element[textAttribute].toString());
    return box;
}

std::unique_ptr<juce::Component> createColourEditor (const juce::ValueTree& element)
{
    // The field keeps the size it gives itself.
    auto editor = std::make_unique<ColourEditor> (getName (element));
    placeAt (*editor, element);
    return editor;
}

std::unique_ptr<juce::Component> createLabel (const juce::ValueTree& element)
{
    auto label = std::make_unique<juce::Label> (getName (element), element[textAttribute].toString());
    setBounds (*label, element);

    // The optional attributes are fetched by pointer, so a missing one keeps the label's own
    // default instead of parsing an empty text.
    if (const auto* justification = element.getPropertyPointer ("justification"))
        label->setJustificationType (parseJustification (justification->toString()));

    if (const auto* colour = element.getPropertyPointer ("txtCol"))
        label->setColour (juce::Label::textColourId, parseColour (colour->toString()));

    if (const auto* colour = element.getPropertyPointer ("bkgCol"))
        label->setColour (juce::Label::backgroundColourId, parseColour (colour->toString()));

    // getFont returns a copy, so the changed font has to be set back. Typeface and height stay the
    // label's own; only the three styles come from the element.
    auto font = label->getFont();
    font.setBold (element["bold"]);
    font.setUnderline (element["underline"]);
    font.setItalic (element["italic"]);
    label->setFont (font);
    return label;
}

std::unique_ptr<juce::Component> createTextButton (const juce::ValueTree& element)
{
    auto button = std::make_unique<juce::TextButton> (getName (element));
    setBounds (*button, element);
    // JUCE starts a button's text off as its name, so this also runs without a "text" attribute:
    // the button is then blank rather than showing its name.
    button->setButtonText (element[textAttribute].toString());
    button->setToggleable (element["toggleState"]);
    button->setWantsKeyboardFocus (element["keyboardFocus"]);
    return button;
}

std::unique_ptr<juce::Component> createTextEditor (const juce::ValueTree& element)
{
    auto editor = std::make_unique<juce::TextEditor> (getName (element));
    setBounds (*editor, element);
    editor->setText (element[textAttribute].toString(), false);
    editor->setTextToShowWhenEmpty (element["placeholder"].toString(), juce::Colour (0xff808080));

    if (element["readOnly"])
    {
        editor->setReadOnly (true);
        editor->setCaretVisible (false);
        editor->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xffd3d3d3));
    }

    if (element["multiline"])
    {
        // The second argument switches word wrap off: a long line runs on sideways, and only a
        // line break starts a new one.
        editor->setMultiLine (true, false);
        editor->setReturnKeyStartsNewLine (true);
    }

    // Missing attributes give 0 and an empty text, which JUCE takes as no length limit and any
    // character.
    editor->setInputRestrictions (element["inputLen"], element["inputChars"].toString());
    editor->setSelectAllWhenFocused (element["selectAll"]);
    return editor;
}

std::unique_ptr<juce::Component> createTreeView (const juce::ValueTree& element)
{
    auto tree = createPlaced<juce::TreeView> (element);
    // The plain component pointer is enough here, because JUCE stores colours by id on any
    // component.
    tree->setColour (juce::TreeView::backgroundColourId, juce::Colours::white);
    return tree;
}
} // namespace

std::unique_ptr<juce::Component> createStandardWidget (const juce::ValueTree& element)
{
    using Creator = std::unique_ptr<juce::Component> (*) (const juce::ValueTree&);

    static const std::map<juce::String, Creator> creators {
        { "CheckBox", createCheckBox },
        { "ColourEditor", createColourEditor },
        { "ComboBox", createPlaced<juce::ComboBox> },
        { "Label", createLabel },
        { "ListBox", createPlaced<juce::ListBox> },
        { "Table", createPlaced<juce::TableListBox> },
        { "TextButton", createTextButton },
        { "TextEditor", createTextEditor },
        { "TreeView", createTreeView },
    };

    // The match is exact, case included: "Label" runs createLabel, "label" gives null. An invalid
    // element has an empty type name and so ends in null too.
    const auto found = creators.find (element.getType().toString());
    return found != creators.end() ? found->second (element) : nullptr;
}
