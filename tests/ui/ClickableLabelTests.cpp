/*
 * Calls the label's mouse handlers directly, without a window, and watches two results: the text
 * colour in force and the number of clicks. The two colours differ, so each check can tell which
 * one the label last applied.
 */
#include <gtest/gtest.h>

#include "support/MouseEvents.h"
#include "ui/ClickableLabel.h"
#include "ui/UiColourIds.h"

namespace
{
const juce::Colour normal (0xff000080), hover (0xffff8000);

juce::MouseEvent eventFor (juce::Component& component)
{
    return mouseEventFor (component);
}

struct ClickableLabelMouse : ::testing::Test
{
    ClickableLabelMouse()
    {
        label.setColour (UiColourIds::clickableLabelText, normal);
        label.setColour (UiColourIds::clickableLabelTextOver, hover);
        label.onClick = [this] { ++clicks; };
        // The colours were set under the label's own ids, while textColour() reads
        // Label::textColourId; this call carries the normal colour over before a test starts.
        label.lookAndFeelChanged();
    }

    juce::Colour textColour() const { return label.findColour (juce::Label::textColourId); }

    ClickableLabel label { "Presets" };
    int clicks = 0;
};
} // namespace

TEST_F (ClickableLabelMouse, ClickableLabelReactsToMouse)
{
    label.clickable = true;
    const auto e = eventFor (label);

    label.mouseEnter (e);
    EXPECT_EQ (textColour(), hover);
    label.mouseDown (e);
    // The click counts on the press; no mouseUp is ever sent.
    EXPECT_EQ (clicks, 1);
    label.mouseExit (e);
    EXPECT_EQ (textColour(), normal);
}

TEST_F (ClickableLabelMouse, UnclickableOrDisabledLabelIgnoresMouse)
{
    const auto e = eventFor (label);

    // Each pass lacks just one condition: first the label is enabled but not clickable, then
    // clickable but disabled.
    for (const auto makeClickable : { false, true })
    {
        label.clickable = makeClickable;
        label.setEnabled (! makeClickable);

        label.mouseEnter (e);
        label.mouseDown (e);
        EXPECT_EQ (textColour(), normal) << (makeClickable ? "disabled" : "not clickable");
        EXPECT_EQ (clicks, 0) << (makeClickable ? "disabled" : "not clickable");
    }
}

TEST_F (ClickableLabelMouse, HoverColourStaysUntilTheNextLookAndFeelChange)
{
    const auto e = eventFor (label);
    label.clickable = true;
    label.mouseEnter (e);

    label.clickable = false;
    // With clickable off the exit is ignored too, so the hover colour is not taken back here.
    label.mouseExit (e);
    EXPECT_EQ (textColour(), hover);

    label.lookAndFeelChanged();
    EXPECT_EQ (textColour(), normal);
}
