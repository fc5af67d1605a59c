/*
 * Pins what three derived look-and-feels change and what they keep. The plain DefaultLookAndFeel
 * serves as the yardstick for the dialog font. Buttons are detached from their look-and-feel at
 * the end of a test, so that no button is left pointing at one.
 */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/DefaultLookAndFeelNoColours.h"
#include "ui/DialogButtonLF.h"
#include "ui/TagButtonLAF.h"
#include "ui/UiColourIds.h"

TEST (DerivedLookAndFeels, DialogButtonsHaveAFixedFont)
{
    DialogButtonLF dialog;
    DefaultLookAndFeel plain;
    juce::TextButton button ("OK");

    EXPECT_FLOAT_EQ (dialog.getTextButtonFont (button, 40).getHeight(), 14.5f);
    EXPECT_FLOAT_EQ (dialog.getTextButtonFont (button, 12).getHeight(), 14.5f);
    button.setLookAndFeel (&plain);
    // The plain font is 0.76 of the height here, 40 * 0.76 = 30.4, while the dialog font stays
    // 14.5 at heights 40 and 12.
    EXPECT_FLOAT_EQ (plain.getTextButtonFont (button, 40).getHeight(), 30.4f);
    button.setLookAndFeel (nullptr);
}

TEST (DerivedLookAndFeels, TagButtonsMeasureNarrower)
{
    TagButtonLAF tag;
    juce::TextButton button ("Bass");
    button.setLookAndFeel (&tag);

    const auto textWidth = tag.getTextButtonFont (button, 20).getStringWidth ("Bass");
    EXPECT_EQ (tag.getTextButtonWidthToFitText (button, 20), textWidth + 10);
    button.setLookAndFeel (nullptr);
}

TEST (DerivedLookAndFeels, NoColoursStartsEmptyAndStillFollowsTheTheme)
{
    juce::SharedResourcePointer<GuiTheme> theme;
    DefaultLookAndFeelNoColours laf;

    EXPECT_FALSE (laf.isColourSpecified (UiColourIds::mainText));
    EXPECT_FALSE (laf.isColourSpecified (juce::TextButton::buttonColourId));
    EXPECT_FALSE (laf.isColourSpecified (UiColourIds::framePanelBorder));

    // SharedResourcePointer gives all its users one GuiTheme, so this change can reach laf
    // although laf was built before it.
    theme->setTheme (3);
    EXPECT_EQ (laf.findColour (UiColourIds::mainText), juce::Colour (0xffc1ab8c));
}
