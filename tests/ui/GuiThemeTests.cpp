/*
 * Checks that GuiTheme tells its listeners about real changes only, that shared pointers reach one
 * object while any of them is held, and that DefaultLookAndFeel takes its colours from that object
 * unless it was fixed to a theme. Each test holds its own SharedResourcePointer, and the theme is
 * deleted with the last one, so a test starts at theme 1 whatever the test before it had set.
 */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/DefaultLookAndFeel.h"
#include "ui/GuiTheme.h"
#include "ui/UiColourIds.h"

namespace
{
struct CountingListener : GuiTheme::Listener
{
    void themeChanged() override { ++calls; }
    int calls = 0;
};
} // namespace

TEST (GuiTheme, NotifiesOnlyOnRealChange)
{
    juce::SharedResourcePointer<GuiTheme> theme;
    CountingListener listener;
    theme->addListener (&listener);

    theme->setTheme (1);
    EXPECT_EQ (listener.calls, 0) << "the same theme again";

    theme->setTheme (3);
    EXPECT_EQ (listener.calls, 1);
    EXPECT_EQ (theme->getTheme(), 3);

    // Removed while the theme is still held, as the listener lives on the stack.
    theme->removeListener (&listener);
    theme->setTheme (1);
    EXPECT_EQ (listener.calls, 1) << "a removed listener is not told";
}

TEST (GuiTheme, IsSharedWhileHeldAndStartsAtOneAgain)
{
    {
        juce::SharedResourcePointer<GuiTheme> first;
        first->setTheme (3);

        juce::SharedResourcePointer<GuiTheme> second;
        EXPECT_EQ (second->getTheme(), 3);
        EXPECT_EQ (&first.getObject(), &second.getObject());
    }

    // Both pointers above are gone here, which deleted the object that held 3; this one creates a
    // new theme.
    juce::SharedResourcePointer<GuiTheme> fresh;
    EXPECT_EQ (fresh->getTheme(), 1);
}

TEST (GuiTheme, EveryLookAndFeelFollowsTheChange)
{
    // Two look-and-feels stand for two plug-in instances in one host process.
    juce::SharedResourcePointer<GuiTheme> theme;
    DefaultLookAndFeel first, second;

    theme->setTheme (3);
    EXPECT_EQ (first.findColour (UiColourIds::errorText), juce::Colour (0xffc2810e));
    EXPECT_EQ (second.findColour (UiColourIds::errorText), juce::Colour (0xffc2810e));

    theme->setTheme (1);
    EXPECT_EQ (first.findColour (UiColourIds::errorText), juce::Colour (0xffff0000));
    EXPECT_EQ (second.findColour (UiColourIds::errorText), juce::Colour (0xffff0000));
}

TEST (GuiTheme, ALookAndFeelOnAFixedThemeKeepsItsSchemeAndOneOnTheSharedThemeIgnoresTheNumber)
{
    juce::SharedResourcePointer<GuiTheme> theme;
    DefaultLookAndFeel fixedOnThree (true, 3), shared (false, 3);
    EXPECT_EQ (fixedOnThree.findColour (UiColourIds::errorText), juce::Colour (0xffc2810e));
    EXPECT_EQ (shared.findColour (UiColourIds::errorText), juce::Colour (0xffff0000)) << "the shared theme is 1";

    // Two real changes, so a fixed look-and-feel that listened to the shared theme would end up
    // with the red of theme 1.
    theme->setTheme (3);
    theme->setTheme (1);
    EXPECT_EQ (fixedOnThree.findColour (UiColourIds::errorText), juce::Colour (0xffc2810e));
    EXPECT_EQ (shared.findColour (UiColourIds::errorText), juce::Colour (0xffff0000));
}
