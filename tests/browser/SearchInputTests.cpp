/*
 * Drives a search field without a window, by handing keys, text, mouse events and focus changes
 * straight to it. The fixture writes the field's three callbacks into one list of strings, so a
 * test can check which came and in what order. The helpers run the message loop after the input,
 * since callbacks may arrive by message. The tests at the end turn to layout and colours, down to
 * the pixels the field paints.
 */
#include <gtest/gtest.h>

#include "browser/SearchInput.h"
#include "support/JucePrinters.h"
#include "support/MessageLoop.h"
#include "support/MouseEvents.h"
#include "ui/DefaultLookAndFeel.h"
#include "ui/UiColourIds.h"

namespace
{
class SearchInputTest : public ::testing::Test
{
protected:
    SearchInputTest()
    {
        input.setLookAndFeel (&laf);
        input.setBounds (0, 0, 200, 30);
        // The text is read inside the callback, so a bare "search:" proves that the field was
        // already empty when it reported.
        input.onSearchChanged = [this] { calls.add ("search:" + input.getText()); };
        input.onReturnOrEscape = [this] { calls.add ("returnOrEscape"); };
        input.onFocusLost = [this] { calls.add ("focusLost"); };
    }

    ~SearchInputTest() override { input.setLookAndFeel (nullptr); }

    void press (int keyCode)
    {
        input.keyPressed (juce::KeyPress (keyCode));
        MessageLoop::pump();
    }

    void type (const juce::String& text)
    {
        input.insertTextAtCaret (text);
        MessageLoop::pump();
    }

    /** The default look-and-feel answers font requests from the embedded typefaces; it must be in place before
        the field builds its font. */
    struct DefaultWhileAlive
    {
        explicit DefaultWhileAlive (juce::LookAndFeel& laf) { juce::LookAndFeel::setDefaultLookAndFeel (&laf); }
        ~DefaultWhileAlive() { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }
    };

    // The order of these members matters: asDefault registers laf, and input is built once that
    // default is in place. Destruction runs backwards, so the default is withdrawn before laf
    // goes.
    DefaultLookAndFeel laf;
    DefaultWhileAlive asDefault { laf };
    SearchInput input { "Search" };
    juce::StringArray calls;
};
} // namespace

TEST_F (SearchInputTest, TheClearButtonShowsExactlyWhileTheFieldHoldsText)
{
    EXPECT_FALSE (input.getClearButton().isVisible());
    EXPECT_EQ (input.getTextToShowWhenEmpty(), "Search");

    type ("a");
    EXPECT_TRUE (input.getClearButton().isVisible());

    // Deleting the last letter counts as a search too, reported with an empty text.
    press (juce::KeyPress::backspaceKey);
    EXPECT_TRUE (input.isEmpty());
    EXPECT_FALSE (input.getClearButton().isVisible());
    EXPECT_EQ (calls, juce::StringArray ({ "search:a", "search:" }));
}

TEST_F (SearchInputTest, EscapeAndTheClearButtonEmptyTheFieldThenReport)
{
    type ("drums");
    // Drops what typing reported, so the list holds just what the key causes.
    calls.clear();

    press (juce::KeyPress::escapeKey);
    EXPECT_TRUE (input.isEmpty());
    EXPECT_EQ (input.getCaretPosition(), 0);
    EXPECT_FALSE (input.getClearButton().isVisible());
    EXPECT_EQ (calls, juce::StringArray ({ "search:", "returnOrEscape" }));

    // An already empty field still reports both.
    calls.clear();
    press (juce::KeyPress::escapeKey);
    EXPECT_EQ (calls, juce::StringArray ({ "search:", "returnOrEscape" }));

    type ("bass");
    calls.clear();
    // triggerClick posts the click instead of running it, so the test waits for both callbacks; if
    // they don't come in time, the comparison below fails.
    input.getClearButton().triggerClick();
    MessageLoop::pumpUntil ([this] { return calls.size() >= 2; }, 1000);
    EXPECT_TRUE (input.isEmpty());
    EXPECT_FALSE (input.getClearButton().isVisible());
    EXPECT_EQ (calls, juce::StringArray ({ "search:", "returnOrEscape" }));

    // Escape also forgets the undo history, so undo cannot bring the text back.
    press ('z' | juce::ModifierKeys::commandModifier);
    // The last text was removed by the clear button, so that way of emptying has to drop the undo
    // history as well.
    EXPECT_TRUE (input.isEmpty());
}

TEST_F (SearchInputTest, TheClearButtonEmptiesAFieldThatLostTheFocusJustBefore)
{
    // A window manager takes the window's focus as a tap arrives, so the field's focus loss comes first, and the
    // tap's press and release come before any message.
    type ("bass");
    input.focusLost (juce::Component::focusChangedByMouseClick);
    juce::Component& button = input.getClearButton();
    const auto tap = mouseEventFor (button, juce::ModifierKeys::leftButtonModifier);
    // Nothing is pumped between the focus loss and these two calls, so whatever the focus loss has
    // posted is still waiting when the button is released.
    button.mouseDown (tap);
    button.mouseUp (tap);
    MessageLoop::pump (50);

    EXPECT_TRUE (input.isEmpty());
    EXPECT_FALSE (input.getClearButton().isVisible());
}

// Return shares its callback with escape, but it keeps the text and sends no search.
TEST_F (SearchInputTest, ReturnReportsWithoutTouchingTheText)
{
    type ("keys");
    calls.clear();
    press (juce::KeyPress::returnKey);
    EXPECT_EQ (input.getText(), "keys");
    EXPECT_EQ (calls, juce::StringArray ({ "returnOrEscape" }));
}

TEST_F (SearchInputTest, LosingTheFocusClearsTheSelectionThenReports)
{
    type ("pads");
    // Without a selection, the check below would pass on a field that clears nothing.
    input.selectAll();
    calls.clear();

    input.focusLost (juce::Component::focusChangedDirectly);
    MessageLoop::pump();

    EXPECT_TRUE (input.getHighlightedRegion().isEmpty());
    EXPECT_EQ (calls, juce::StringArray ({ "focusLost" }));
}

TEST_F (SearchInputTest, TheClearButtonSitsInsideTheRightEndAndTheTextAvoidsIt)
{
    struct LayoutCase
    {
        int height;
        juce::Rectangle<int> button;
        // Expected left and right borders of the text, in pixels.
        int left, right;
    };

    // The numbers hang together. At height 30 the button ends at 175 + 21 = 196, which leaves a
    // margin of 4 in a field 200 wide, and the right border is 21 + 4 = 25, so the text stops
    // where the button starts. At height 20 the same sum is 14 + 3 = 17.
    const LayoutCase cases[] = {
        { 30, { 175, 4, 21, 21 }, 4, 25 },
        { 20, { 183, 3, 14, 14 }, 3, 17 },
        { 25, { 179, 4, 17, 17 }, 4, 21 },
    };

    for (const auto& c : cases)
    {
        // A new height may change the side borders but not the top and bottom ones, which are
        // compared with this copy.
        const auto before = input.getBorder();
        input.setSize (200, c.height);
        EXPECT_EQ (input.getClearButton().getBounds(), c.button) << c.height;
        EXPECT_EQ (input.getBorder().getLeft(), c.left) << c.height;
        EXPECT_EQ (input.getBorder().getRight(), c.right) << c.height;
        EXPECT_EQ (input.getBorder().getTop(), before.getTop()) << c.height;
        EXPECT_EQ (input.getBorder().getBottom(), before.getBottom()) << c.height;
    }
}

TEST_F (SearchInputTest, HandsItsColoursToAllTextAndToTheClearButton)
{
    type ("MMMM");
    EXPECT_TRUE (input.findColour (juce::TextEditor::outlineColourId).isTransparent());
    EXPECT_EQ (input.getClearButton().findColour (UiColourIds::iconButtonNormal),
               laf.findColour (UiColourIds::searchIcon));

    // The browser sets its own colours on the field, then the field hands them on.
    input.setColour (juce::TextEditor::textColourId, juce::Colours::red);
    input.setColour (UiColourIds::searchIcon, juce::Colours::green);
    input.sendLookAndFeelChange();
    EXPECT_EQ (input.getClearButton().findColour (UiColourIds::iconButtonNormal), juce::Colours::green);

    // Text typed before the change takes the new colour too: its glyphs draw red.
    juce::Image image (juce::Image::ARGB, 200, 30, true);
    juce::Graphics g (image);
    input.paintEntireComponent (g, false);
    auto reddish = 0;

    // Scans the left 150 pixels, well short of the clear button at 175, so the button cannot add
    // to the count. Red has to lead green and blue by more than 100, which rules out grey and
    // white pixels.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 150; ++x)
            if (const auto p = image.getPixelAt (x, y);
                p.getRed() > p.getGreen() + 100 && p.getRed() > p.getBlue() + 100)
                ++reddish;

    EXPECT_GT (reddish, 0);
}
