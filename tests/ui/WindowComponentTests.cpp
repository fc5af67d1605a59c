/*
 * Tests how a window sizes itself around its content, lays out its title and close button, and
 * goes through being shown and closed. SizedWindow supplies the content size that updateSize asks
 * for and opens up the title and the button for checking. Showing goes through FrontWindow with a
 * TestEditor as parent, which also supplies the theme's colours.
 */
#include <gtest/gtest.h>

#include "support/TestEditor.h"
#include "ui/UiColourIds.h"
#include "ui/WindowComponent.h"

namespace
{
struct SizedWindow : public WindowComponent
{
    // updateSize asks for the content size, so both fields have to be set before it runs. The call
    // already reaches the override below, because the base class is complete by then.
    SizedWindow (int w, int h) : contentWidth (w), contentHeight (h) { updateSize(); }

    void getContentSize (int& width, int& height) override
    {
        width = contentWidth;
        height = contentHeight;
    }

    juce::Label& getTitleLabel() { return title; }
    juce::DrawableButton& getCloseButton() { return closeButton; }

    int contentWidth, contentHeight;
};
} // namespace

TEST (WindowComponent, SizesItselfAroundItsContent)
{
    struct SizeCase
    {
        int w, h, border;
        int expectedWidth, expectedHeight;
    };

    // An empty content still gives the minimum of 150 x 80. A frame counts twice in the width and
    // once in the height: 400 + 20 + 2 * 3 = 426 and 100 + 54 + 3 = 157. A negative frame counts
    // as 0, which gives 420 x 154.
    const SizeCase cases[] = {
        { 0, 0, 3, 150, 80 },
        { 400, 100, 3, 426, 157 },
        { 400, 100, -2, 420, 154 },
    };

    for (const auto& c : cases)
    {
        SizedWindow window (c.w, c.h);
        window.setBorderThickness (c.border);
        window.updateSize();
        EXPECT_EQ (window.getWidth(), c.expectedWidth) << c.w << " x " << c.h << ", frame " << c.border;
        EXPECT_EQ (window.getHeight(), c.expectedHeight) << c.w << " x " << c.h << ", frame " << c.border;
    }

    SizedWindow window (400, 100);
    // No frame was set here, and the results match the frame of 3 above: the content starts 10 + 3
    // = 13 from the left. The title leaves out 68 pixels, twice the close button's 34.
    EXPECT_EQ (window.getContentArea(), juce::Rectangle<int> (13, 44, 400, 100));
    EXPECT_EQ (window.getTitleLabel().getBounds(), juce::Rectangle<int> (11, 7, 426 - 68, 20));
    EXPECT_EQ (window.getCloseButton().getBounds(), juce::Rectangle<int> (426 - 34, 0, 34, 34));
}

TEST (WindowComponent, HidesTheCloseButtonWithoutMovingTheTitle)
{
    SizedWindow window (300, 50);
    const auto titleBounds = window.getTitleLabel().getBounds();
    EXPECT_TRUE (window.getCloseButton().isVisible());

    window.setCloseButtonVisible (false);

    EXPECT_FALSE (window.getCloseButton().isVisible());
    EXPECT_EQ (window.getTitleLabel().getBounds(), titleBounds);
}

TEST (WindowComponent, AZeroSizeKeepsTheLastLayout)
{
    SizedWindow window (300, 50);
    const auto area = window.getContentArea();
    window.setSize (0, 0);
    EXPECT_EQ (window.getContentArea(), area);
}

TEST (WindowComponent, TheCloseButtonHidesTheWindowAndTheStackLetsItGo)
{
    TestEditor editor;
    SizedWindow window (200, 50);
    auto hiddenCalls = 0;
    window.onHidden = [&] { ++hiddenCalls; };
    FrontWindow::showCentred (&editor, &window, 3);

    window.getCloseButton().triggerClick();
    // The click was only posted, so the window is hidden while this loop runs.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    // Closing hides the window and takes it off the editor's stack, but does not delete it: it is
    // a local variable of this test.
    EXPECT_FALSE (window.isVisible());
    EXPECT_EQ (hiddenCalls, 1);
    EXPECT_EQ (editor.getNumWindows(), 0);
    EXPECT_FALSE (editor.isVeiled());
}

TEST (WindowComponent, TakesTheThemeColoursWhenShown)
{
    TestEditor editor;
    SizedWindow window (200, 50);
    // Until it is shown under an editor, the title has a plain white text instead of the theme's
    // colour.
    EXPECT_EQ (window.getTitleLabel().findColour (juce::Label::textColourId), juce::Colours::white);

    FrontWindow::showCentred (&editor, &window, 3);

    EXPECT_EQ (window.getTitleLabel().findColour (juce::Label::textColourId),
               editor.lookAndFeel.findColour (UiColourIds::windowTitleText));

    // The close cross is recoloured each time, following the colour it has now.
    for (const auto colour : { juce::Colours::red, juce::Colours::green })
    {
        editor.lookAndFeel.setColour (UiColourIds::windowCloseIcon, colour);
        // Setting a colour in a look and feel tells no component about it, so the window has to be
        // notified. In the second round the cross is red, and that red is what has to be replaced.
        window.sendLookAndFeelChange();
        auto copy = window.getCloseButton().getNormalImage()->createCopy();
        EXPECT_TRUE (copy->replaceColour (colour, juce::Colours::transparentBlack)) << colour.toString();
    }
}
