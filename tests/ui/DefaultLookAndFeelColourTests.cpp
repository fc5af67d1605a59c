/*
 * Checks the colours a look and feel gives out under themes 1 and 3. A theme reaches it in two
 * ways: through the shared theme object, whose changes a living look and feel follows by itself,
 * or through applyTheme on the look and feel. The number last applied is remembered, so repeating
 * it writes nothing, and an unknown number is remembered without writing a colour. Tests that
 * expect red error text from a new look and feel rely on theme 1 being in force when they start.
 */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/DefaultLookAndFeel.h"
#include "ui/UiColourIds.h"

namespace
{
// One colour id with the ARGB value expected under each of the two themes.
struct ThemeColourCase
{
    // Takes JUCE's ids, those of UiColourIds and bare numbers alike, since findColour looks all of
    // them up in the same way.
    int colourId;
    juce::uint32 theme1;
    juce::uint32 theme3;
};

// A sample from every family, the derived values included.
const ThemeColourCase themeColourCases[] = {
    { juce::TextButton::buttonColourId, 0xffe5e5e5, 0xff181818 },
    { juce::TextButton::textColourOffId, 0xff871d1d, 0xffc2810e },
    { juce::TextEditor::highlightColourId, 0xfff25e0d, 0xffffffff },
    { juce::CaretComponent::caretColourId, 0xff000000, 0xffffffff },
    { juce::Label::backgroundColourId, 0x00000000, 0x00000000 },
    { juce::Label::textColourId, 0xff000000, 0xffc1ab8c },
    { juce::ScrollBar::thumbColourId, 0xff6e6e6e, 0xff54524e },
    { juce::PopupMenu::backgroundColourId, 0xffb6b6b6, 0xff262623 },
    { juce::PopupMenu::highlightedBackgroundColourId, 0xfff25e0d, 0xff54524e },
    { juce::ComboBox::outlineColourId, 0xff747474, 0xff54524e },
    { juce::TooltipWindow::outlineColourId, 0xff747474, 0xff54524e },
    { juce::DrawableButton::backgroundOnColourId, 0xfff0f0f0, 0x00000000 },
    { 0x1005003, 0xffffa35f, 0xffffa35f },
    { 0x1005004, 0xffff6c00, 0xffff6c00 },
    { UiColourIds::windowBackground, 0xffb6b6b6, 0xff181818 },
    { UiColourIds::windowCloseIconOver, 0xfff25e0d, 0xffffffff },
    { UiColourIds::aboutBackground, 0xff000000, 0xff000000 },
    { UiColourIds::aboutLinkText, 0xffff8c00, 0xffc2810e },
    { UiColourIds::mainText, 0xff000000, 0xffc1ab8c },
    { UiColourIds::errorText, 0xffff0000, 0xffc2810e },
    { UiColourIds::defaultButtonBackground, 0xff72833f, 0xffc2810e },
    { UiColourIds::buttonFrameOff, 0xff514747, 0xffc2810e },
    { UiColourIds::textFieldBackgroundReadOnly, 0x00000000, 0x00000000 },
    { UiColourIds::scrollBarThumbOver, 0xff000000, 0xffffffff },
    { UiColourIds::iconButtonOverOn, 0xff871d1d, 0xffc2810e },
    { UiColourIds::separatorLine, 0xff838383, 0xff54524e },
    { UiColourIds::searchEmptyText, 0xffffffff, 0xff54524e },
    { UiColourIds::enumPickerBackground, 0xff181d23, 0xff181818 },
    { UiColourIds::enumPickerEntryText, 0xff008890, 0xffc2810e },
    { UiColourIds::checkBoxTick, 0xffffffff, 0xff262623 },
    { UiColourIds::textDisplayBackground, 0xffffffff, 0xff54524e },
    { UiColourIds::textDisplaySecondaryText, 0x00000000, 0x00000000 },
    { UiColourIds::browserSeparator, 0xff838383, 0xff262623 },
    { UiColourIds::searchBackground, 0xffffffff, 0x00000000 },
    { UiColourIds::tagChipBackgroundDisabled, 0xffb4b4b4, 0x00000000 },
    { UiColourIds::resultsBackground, 0xffcdcdcd, 0xff262623 },
    { UiColourIds::resultsColumnSeparator, 0xffadadad, 0xff3d3a32 },
    { UiColourIds::resultsSecondIconButtonOn, 0xffff0000, 0xffff0000 },
    { UiColourIds::infoFieldCaret, 0xff000000, 0xffffffff },
    // Kept by the constructor in both themes.
    { UiColourIds::framePanelBackground, 0x00000000, 0x00000000 },
    { UiColourIds::framePanelBorder, 0xff000000, 0xff000000 },
    { UiColourIds::framePanelText, 0xffffffff, 0xffffffff },
    // JUCE's own default, which neither scheme touches.
    { juce::PopupMenu::highlightedTextColourId, 0xffffffff, 0xffffffff },
};

// Identifiers that only components set on themselves, and the gaps in the families.
const int undefinedColourIds[] = {
    UiColourIds::searchIconOver,
    UiColourIds::clickableLabelText,
    UiColourIds::clickableLabelTextOver,
    UiColourIds::analyserFirst,
    0xf002001,
    0xf00a00a,
    0xe00a027,
    0xe00a028,
};

// Holds the shared theme for the length of a test. A SharedResourcePointer keeps one object for
// all its holders and deletes it with the last of them, so the look and feel under test sees the
// numbers set through this pointer.
class DefaultLookAndFeelColours : public ::testing::Test
{
protected:
    juce::SharedResourcePointer<GuiTheme> theme;
};
} // namespace

TEST_F (DefaultLookAndFeelColours, SchemesGiveEveryListedColour)
{
    // Made once, outside the loop, so the second pass also checks the change from 1 to 3 in place.
    // A colour that theme 3 failed to write would still show its theme 1 value, such as ffffffff
    // instead of 00000000 for searchBackground.
    DefaultLookAndFeel laf;

    for (const auto themeNumber : { 1, 3 })
    {
        theme->setTheme (themeNumber);

        for (const auto& c : themeColourCases)
        {
            const auto expected = juce::Colour (themeNumber == 1 ? c.theme1 : c.theme3);
            EXPECT_EQ (laf.findColour (c.colourId).getARGB(), expected.getARGB())
                << "theme " << themeNumber << ", id 0x" << juce::String::toHexString (c.colourId);
        }
    }
}

TEST_F (DefaultLookAndFeelColours, ImageKnobColoursAreDefinedInBothSchemes)
{
    DefaultLookAndFeel laf;

    for (const auto themeNumber : { 1, 3 })
    {
        theme->setTheme (themeNumber);
        for (const auto id : { UiColourIds::vectorKnob, UiColourIds::vectorKnobOver })
        {
            // Checked apart from the value, because findColour returns black for an id without a
            // colour, and black would pass the transparency check below.
            EXPECT_TRUE (laf.isColourSpecified (id)) << "theme " << themeNumber;
            EXPECT_FALSE (laf.findColour (id).isTransparent()) << "theme " << themeNumber;
        }
    }

    // Theme 3 is still in force after the loop, so the two colours are compared under that theme
    // only.
    EXPECT_NE (laf.findColour (UiColourIds::vectorKnob), laf.findColour (UiColourIds::vectorKnobOver));
}

TEST_F (DefaultLookAndFeelColours, LeavesComponentOnlyIdentifiersUndefined)
{
    DefaultLookAndFeel laf;

    // Asks whether the id is specified instead of looking it up, since JUCE's findColour asserts
    // on an id that has no colour.
    for (const auto id : undefinedColourIds)
        EXPECT_FALSE (laf.isColourSpecified (id)) << "id 0x" << juce::String::toHexString (id);

    // Unlike the ids above, this one is checked by its value: it has to be transparent.
    EXPECT_TRUE (laf.findColour (juce::ScrollBar::backgroundColourId).isTransparent());
}

TEST_F (DefaultLookAndFeelColours, UnknownThemeChangesNothingButCountsAsApplied)
{
    DefaultLookAndFeel laf;

    for (const auto unknown : { 2, 0, -1 })
    {
        // Goes straight to the look and feel, leaving the shared theme's number alone. The error
        // text must keep the red of theme 1, ffff0000; theme 3 would have made it ffc2810e.
        laf.applyTheme (unknown);
        EXPECT_EQ (laf.findColour (UiColourIds::errorText), juce::Colour (0xffff0000)) << "theme " << unknown;
    }

    // With 1 still applied, applying it again would rewrite nothing; after 2 it does.
    laf.setColour (UiColourIds::errorText, juce::Colours::green);
    // The last number applied was -1, so 1 counts as a change and its red replaces the green.
    laf.applyTheme (1);
    EXPECT_EQ (laf.findColour (UiColourIds::errorText), juce::Colour (0xffff0000));
}

TEST_F (DefaultLookAndFeelColours, ApplyingTheSameThemeAgainKeepsOwnerChanges)
{
    DefaultLookAndFeel laf;
    laf.setColour (UiColourIds::errorText, juce::Colours::green);

    // Theme 1 was already applied on construction, so this call must return without writing; a
    // rewrite would turn the green back to red.
    laf.applyTheme (1);
    EXPECT_EQ (laf.findColour (UiColourIds::errorText), juce::Colours::green);
}

TEST_F (DefaultLookAndFeelColours, StartsWithTheThemeInForce)
{
    // Set before the look and feel exists, so no change notice can reach it: the constructor has
    // to read the current number itself.
    theme->setTheme (3);
    DefaultLookAndFeel laf;

    EXPECT_EQ (laf.findColour (UiColourIds::mainText), juce::Colour (0xffc1ab8c));
}

TEST_F (DefaultLookAndFeelColours, ComponentOverrideSurvivesThemeChange)
{
    DefaultLookAndFeel laf;
    juce::TextButton button;
    button.setLookAndFeel (&laf);
    // A colour set on the component is found before the look and feel is asked, so a theme change
    // cannot reach it.
    button.setColour (UiColourIds::buttonFrameOff, juce::Colours::transparentBlack);

    theme->setTheme (3);

    EXPECT_TRUE (button.findColour (UiColourIds::buttonFrameOff).isTransparent());
    // This id was not set on the button, so it comes from the look and feel and shows that theme 3
    // did arrive there.
    EXPECT_EQ (button.findColour (UiColourIds::buttonFrameOn), juce::Colour (0xffc2810e));
    button.setLookAndFeel (nullptr);
}

TEST_F (DefaultLookAndFeelColours, SetsMinimumHorizontalScaleToOne)
{
    // The factor is one setting for the whole process. Setting it to 0.7 first means that the 1.0
    // read below can only come from the constructor.
    juce::Font::setDefaultMinimumHorizontalScaleFactor (0.7f);
    DefaultLookAndFeel laf;

    EXPECT_EQ (juce::Font::getDefaultMinimumHorizontalScaleFactor(), 1.0f);
}
