/*
 * Edits an ARGB colour as hex text or through a pop-up colour selector. Both routes end in
 * setCurrentColour, which stores the colour and rewrites the text. Typed text is committed by
 * Return or by losing the focus, while Escape puts back the text of the stored colour.
 */
#include "ui/ColourEditor.h"

#include "ui/FrontWindow.h"
#include "ui/ValueFilter.h"

ColourEditor::ColourEditor (const juce::String& name) : juce::Component (name)
{
    textEditor.addListener (this);
    textEditor.setSelectAllWhenFocused (true);
    textEditor.setInputFilter (new ValueFilter(), true);
    textEditor.setTextToShowWhenEmpty ("AARRBBGG", juce::Colour (0xff808080));
    addAndMakeVisible (textEditor);
    addAndMakeVisible (button);
    button.addListener (this);
    setSize (100, 20);
}

ColourEditor::~ColourEditor()
{
    // The call-out box may outlive us; it must not report to a deleted listener.
    if (selector != nullptr)
        selector->removeChangeListener (this);
}

void ColourEditor::setCurrentColour (juce::Colour c)
{
    if (c != currentColour)
        currentColour = c;

    // Runs even when the colour is unchanged, so that a short entry is still replaced by its full
    // eight digits.
    refreshText();
}

void ColourEditor::applyText()
{
    // Missing digits are filled with zeros on the right: "FF80" becomes "FF800000", and an empty
    // field becomes transparent black.
    const auto padded = textEditor.getText().paddedRight ('0', 8);
    setCurrentColour (juce::Colour ((juce::uint32) padded.getHexValue32()));
}

void ColourEditor::refreshText()
{
    textEditor.setText (colourToText (currentColour), false);
}

juce::String ColourEditor::colourToText (juce::Colour c)
{
    const auto argb = c.getARGB();

    if (argb == 0)
        return {};

    // Leading zeros must be kept: 0x00123456 without them would read "123456", which applyText
    // would turn into 12345600.
    return juce::String::toHexString ((juce::int64) argb).paddedLeft ('0', 8).toUpperCase();
}

void ColourEditor::resized()
{
    const auto buttonWidth = juce::jmin (getWidth(), 20);
    button.setBounds (getWidth() - buttonWidth, 0, buttonWidth, getHeight());
    // Leaves a one-pixel gap: at width 100 the text takes 79 and the button starts at 80. At width
    // 20 or less the text width is 0, never negative.
    textEditor.setBounds (0, 0, juce::jmax (getWidth() - buttonWidth, 1) - 1, getHeight());
}

juce::Component& ColourEditor::findPopupHost()
{
    for (auto* c = getParentComponent(); c != nullptr; c = c->getParentComponent())
        if (dynamic_cast<FrontWindow*> (c) != nullptr)
            return *c;

    return *getTopLevelComponent();
}

void ColourEditor::buttonClicked (juce::Button*)
{
    auto colourSelector = std::make_unique<juce::ColourSelector> (
        juce::ColourSelector::showAlphaChannel | juce::ColourSelector::showColourAtTop |
            juce::ColourSelector::showSliders | juce::ColourSelector::showColourspace,
        4, 7);
    colourSelector->setName ("background");
    // A fully transparent colour opens the selector at opaque mid grey instead; currentColour is
    // not changed here.
    colourSelector->setCurrentColour (currentColour.getAlpha() == 0 ? juce::Colour (0xff808080) : currentColour,
                                      juce::sendNotification);
    colourSelector->addChangeListener (this);
    colourSelector->setColour (juce::ColourSelector::backgroundColourId, juce::Colours::transparentBlack);
    colourSelector->setSize (300, 400);
    // Must be taken before the move below hands the selector to the call-out box; the destructor
    // needs it to unregister.
    selector = colourSelector.get();

    auto& host = findPopupHost();
    const auto area = &host == this ? getLocalBounds() : host.getLocalArea (this, getLocalBounds());
    juce::CallOutBox::launchAsynchronously (std::move (colourSelector), area, &host);
}

void ColourEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (auto* colourSelector = dynamic_cast<juce::ColourSelector*> (source))
        setCurrentColour (colourSelector->getCurrentColour());
}

void ColourEditor::textEditorReturnKeyPressed (juce::TextEditor&)
{
    applyText();
}

void ColourEditor::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    refreshText();
}

void ColourEditor::textEditorFocusLost (juce::TextEditor&)
{
    applyText();
}
