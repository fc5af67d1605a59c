/*
 * Covers the layout, the icon colours and the parameter link of a text button with an icon. The
 * icon's area follows from the button's height, and the width that fits the text is built on it.
 * The shown icon changes with the toggle and enabled states, and the toggle state is tied both
 * ways to a BoolParameter, whose changes a listener counts.
 */
#include <gtest/gtest.h>

#include "core/parameters/BoolParameter.h"
#include "support/MessageLoop.h"
#include "support/TestEditor.h"
#include "ui/BuiltInIcons.h"
#include "ui/TextButtonWithIcon.h"

TEST (TextButtonWithIcon, LaysOutItsIconByTheHeight)
{
    TextButtonWithIcon button ("Sources");
    button.setSize (100, 30);
    // The icon is a square with 4 pixels above and below it: 30 - 2 * 4 = 22.
    EXPECT_EQ (button.getIconArea(), juce::Rectangle<int> (10, 4, 22, 22));
    EXPECT_EQ (button.getIconAreaWidth(), 43);
    EXPECT_EQ (button.getShownIcon(), nullptr) << "no icon before setIcon";

    TestEditor editor;
    editor.addAndMakeVisible (button);
    button.changeWidthToFitText (30);
    const auto textWidth = button.getLookAndFeel().getTextButtonFont (button, 30).getStringWidth ("Sources");
    // The fitted width is the text in the button's own font, plus 43 for the icon's part and 20
    // more.
    EXPECT_EQ (button.getWidth(), textWidth + 43 + 20);

    TextButtonWithIcon flat ("Flat");
    flat.setSize (100, 30);
    flat.setSize (100, 0);
    EXPECT_EQ (flat.getIconArea(), juce::Rectangle<int> (10, 4, 22, 22)) << "a zero height lays nothing out";
}

TEST (TextButtonWithIcon, ShowsTheIconCopyForItsStateInItsTextColours)
{
    TestEditor editor;
    TextButtonWithIcon button ("Sources");
    editor.addAndMakeVisible (button);
    button.setSize (100, 30);
    button.setColour (juce::TextButton::textColourOffId, juce::Colours::red);
    button.setColour (juce::TextButton::textColourOnId, juce::Colours::green);
    button.setIcon (*createBuiltInIcon (20));

    const auto holds = [] (juce::Drawable* d, juce::Colour c)
    { return d != nullptr && d->createCopy()->replaceColour (c, juce::Colours::transparentBlack); };

    EXPECT_TRUE (holds (button.getShownIcon(), juce::Colours::red));
    EXPECT_EQ (button.getShownIcon()->getParentComponent(), &button);

    button.setToggleState (true, juce::dontSendNotification);
    button.buttonStateChanged();
    EXPECT_TRUE (holds (button.getShownIcon(), juce::Colours::green));

    // The button is still toggled on, so the disabled icon takes the on colour at half opacity,
    // not the off colour.
    button.setEnabled (false);
    EXPECT_TRUE (holds (button.getShownIcon(), juce::Colours::green.withAlpha (0.5f)));
}

TEST (TextButtonWithIcon, FollowsItsBoolParameterAndWritesItsToggleBack)
{
    BoolParameter parameter (0, "Pinned", false);
    struct Counter : public Parameter::Listener
    {
        void parameterChanged (Parameter*) override { ++changes; }
        int changes = 0;
    } counter;
    parameter.addListener (&counter);

    TextButtonWithIcon button ("Pinned");
    button.setClickingTogglesState (true);
    ASSERT_TRUE (button.attachParameter (&parameter, false));

    parameter.setBoolValue (true, true);
    MessageLoop::pump (20);
    EXPECT_TRUE (button.getToggleState());
    // A button that wrote the shown value back would have raised the count to 2.
    EXPECT_EQ (counter.changes, 1) << "showing the value writes nothing back";

    // The click turns the button off, and the parameter has to follow with exactly one more
    // notification.
    button.triggerClick();
    MessageLoop::pump (20);
    EXPECT_FALSE (button.getToggleState());
    EXPECT_FALSE (parameter.getBoolValue());
    EXPECT_EQ (counter.changes, 2) << "the button's own toggle reaches other listeners";

    // The counter is destroyed before the parameter because it was declared later, so it has to
    // leave the listener list while both still exist.
    parameter.removeListener (&counter);
}
