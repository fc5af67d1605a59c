/*
 * Opens a popup menu, a combo box popup, a tooltip and a focused text editor on a real display,
 * and compares their sizes and pixels with DefaultLookAndFeel's own measurements and with fixed
 * colours. The fixture selects theme 1 and puts an owner component on the desktop. Menus open as
 * desktop windows of their own, so the tests search the desktop for a window besides the owner and
 * take a snapshot of it. The look-and-feel must outlive these windows, so TearDown closes them
 * first.
 */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "support/DisplayTests.h"
#include "support/MessageLoop.h"
#include "ui/DefaultLookAndFeel.h"
#include "ui/RenderProbe.h"

namespace
{
/** Shows real windows, so it needs an X display (CI runs the suite under xvfb-run); without one every test fails. */
class LookAndFeelDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (DisplayTests::prepare()) << "needs an X display (run under xvfb-run)";

        // The colours expected in these tests are those of theme 1.
        theme->setTheme (1);
        owner.setLookAndFeel (&laf);
        owner.setBounds (100, 100, 300, 200);
        owner.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        owner.setVisible (true);
        MessageLoop::pump();
    }

    void TearDown() override
    {
        // Menus need the message loop to close fully, hence the pump. One that stayed open would
        // go on drawing with laf, which is destroyed with the fixture.
        juce::PopupMenu::dismissAllActiveMenus();
        MessageLoop::pump();
        owner.setLookAndFeel (nullptr);
    }

    /** The first desktop window that is not the owner, once one shows up. */
    juce::Component* waitForOtherWindow()
    {
        // Stays null if no window shows up within 3000 ms, so callers assert on the result before
        // using it.
        juce::Component* found = nullptr;
        MessageLoop::pumpUntil (
            [&]
            {
                auto& desktop = juce::Desktop::getInstance();
                // The loop does not stop at a match, so if one pass finds several windows the last
                // in the desktop's list is kept.
                for (int i = 0; i < desktop.getNumComponents(); ++i)
                    if (auto* c = desktop.getComponent (i); c != &owner && c->isShowing())
                        found = c;
                return found != nullptr;
            },
            3000);
        return found;
    }

    juce::SharedResourcePointer<GuiTheme> theme;
    DefaultLookAndFeel laf;
    juce::Component owner;
};
} // namespace

TEST_F (LookAndFeelDisplay, PopupMenuIsDrawnAndSizedByTheLookAndFeel)
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&laf);
    menu.addItem (1, "First");
    menu.addSeparator();
    menu.addItem (2, "Second", true, true);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&owner));

    auto* window = waitForOtherWindow();
    ASSERT_NE (window, nullptr) << "the menu did not open";

    int itemW = 0, itemH = 0, separatorW = 0, separatorH = 0;
    laf.getIdealPopupMenuItemSize ("Second", false, 0, itemW, itemH);
    laf.getIdealPopupMenuItemSize ({}, true, 0, separatorW, separatorH);
    // Two item rows, one separator row and the border at top and bottom. With items of 20, a
    // separator of 10 and a border of 2 that would be 54.
    EXPECT_EQ (window->getHeight(), 2 * itemH + separatorH + 2 * laf.getPopupMenuBorderSize());

    const auto snapshot = window->createComponentSnapshot (window->getLocalBounds());
    const auto h = window->getHeight();
    EXPECT_COLOUR_NEAR (snapshot.getPixelAt (0, 0), juce::Colours::black);
    // Halfway down, clear of the corners, column 0 is still the black outline and column 1 is
    // already background, so the outline is one pixel wide.
    EXPECT_COLOUR_NEAR (snapshot.getPixelAt (0, h / 2), juce::Colours::black);
    EXPECT_COLOUR_NEAR (snapshot.getPixelAt (1, h / 2), juce::Colour (0xffb6b6b6));

    // The separator line sits 5 pixels into its row, under the first item.
    const auto separatorY = laf.getPopupMenuBorderSize() + itemH + 5;
    EXPECT_COLOUR_NEAR (snapshot.getPixelAt (window->getWidth() / 2, separatorY), juce::Colour (0xff838383));
    menu.setLookAndFeel (nullptr);
}

TEST_F (LookAndFeelDisplay, ComboBoxPopupTicksTheCurrentItem)
{
    juce::ComboBox box;
    owner.addAndMakeVisible (box);
    box.setBounds (10, 10, 200, 24);
    box.addItem ("One", 1);
    box.addItem ("Two", 2);
    box.setSelectedId (2, juce::dontSendNotification);

    box.showPopup();
    auto* window = waitForOtherWindow();
    ASSERT_NE (window, nullptr) << "the combo box popup did not open";

    const auto snapshot = window->createComponentSnapshot (window->getLocalBounds());
    const auto border = laf.getPopupMenuBorderSize();
    // The popup has two equal rows and no separator, so a window 44 high with a border of 2 would
    // give rows of 20.
    const auto rowHeight = (window->getHeight() - 2 * border) / 2;

    // Counts the pixels at the left end of a row that differ from the menu background. The margin
    // of 4 keeps the border and the neighbouring row out: with a border of 2 and rows of 20, row 1
    // is scanned over y 26 to 37 and x 6 to 21.
    const auto inkInIconColumn = [&] (int row)
    {
        int ink = 0;
        for (int y = border + row * rowHeight + 4; y < border + (row + 1) * rowHeight - 4; ++y)
            for (int x = border + 4; x < border + rowHeight; ++x)
                ink += RenderProbe::isClose (snapshot.getPixelAt (x, y), juce::Colour (0xffb6b6b6), 30) ? 0 : 1;
        return ink;
    };

    // The row without a tick must be entirely background, while the ticked one only needs more
    // than 10 other pixels, so the check does not depend on the exact shape of the tick.
    EXPECT_EQ (inkInIconColumn (0), 0);
    EXPECT_GT (inkInIconColumn (1), 10) << "tick of the current item";
    box.hidePopup();
}

TEST_F (LookAndFeelDisplay, TooltipWindowTakesItsBoundsAndLookFromTheLookAndFeel)
{
    // Without a parent component the tooltip becomes a desktop window of its own, so its screen
    // bounds can be compared directly.
    juce::TooltipWindow tooltips (nullptr, 0);
    tooltips.setLookAndFeel (&laf);

    const auto display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    // Near the top left corner there is room to the right and below, so the tip sits at its plain
    // offset: on a display that starts at 0, 0 the point is 50, 50 and the tip starts at 60, 56.
    const auto point = display.getPosition() + juce::Point<int> (50, 50);
    tooltips.displayTip (point, "Output Volume");
    MessageLoop::pumpUntil ([&] { return tooltips.isShowing(); }, DisplayTests::scaledMs (3000));
    ASSERT_TRUE (tooltips.isShowing());

    const auto expected = laf.getTooltipBounds ("Output Volume", point, display);
    EXPECT_EQ (tooltips.getScreenBounds(), expected);
    EXPECT_EQ (expected.getPosition(), point + juce::Point<int> (10, 6));

    const auto snapshot = tooltips.createComponentSnapshot (tooltips.getLocalBounds());
    EXPECT_COLOUR_NEAR (snapshot.getPixelAt (3, tooltips.getHeight() / 2), juce::Colours::black);
    tooltips.hideTip();
    tooltips.setLookAndFeel (nullptr);
}

TEST_F (LookAndFeelDisplay, FocusedTextEditorKeepsTheFrameworkFrame)
{
    juce::TextEditor editor;
    // Red makes it plain whether this colour is used for the frame: the check on the top edge
    // expects grey even with the focus.
    editor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::red);
    owner.addAndMakeVisible (editor);
    editor.setBounds (10, 10, 120, 24);

    editor.grabKeyboardFocus();
    MessageLoop::pumpUntil ([&] { return editor.hasKeyboardFocus (true); }, DisplayTests::scaledMs (3000));
    ASSERT_TRUE (editor.hasKeyboardFocus (true));

    const auto snapshot = editor.createComponentSnapshot (editor.getLocalBounds());
    EXPECT_COLOUR_NEAR (snapshot.getPixelAt (60, 0), juce::Colour (0xff747474));
    EXPECT_COLOUR_NEAR (snapshot.getPixelAt (60, 12), juce::Colours::white);
}
