/*
 * Puts a FilterComp in a real window and checks which right clicks and button clicks open a pop-up
 * menu. SetUp builds a design with one plain and one author group and shows the component; a test
 * then triggers a menu and learns from the return value of dismissAllActiveMenus whether one had
 * opened. The same call closes the menu, and pumping the message loop afterwards lets the
 * dismissal finish before the next check.
 */
#include <gtest/gtest.h>

#include "browser/FilterComp.h"
#include "support/DisplayTests.h"
#include "support/MessageLoop.h"
#include "support/MouseEvents.h"
#include "ui/DefaultLookAndFeel.h"

namespace
{
/** Opens real pop-up menus, so it needs an X display (CI runs the suite under xvfb-run). */
class FilterCompDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed assertion here leaves SetUp at once and GoogleTest skips the test body, so no
        // menu is opened without a display; TearDown still runs.
        ASSERT_TRUE (DisplayTests::prepare()) << "needs an X display (run under xvfb-run)";

        FilterDesign design;
        design.groups.add ({ "Mood", { "Dark", "Warm" }, false });
        design.groups.add ({ "By", { "author/Ann" }, false });

        comp.setLookAndFeel (&laf);
        comp.tagMenusEnabled = true;
        comp.setDesign (design);
        comp.configureChips (true, false, {}, {}, { "Dark" });
        comp.setLayoutWidth (300);
        comp.setTopLeftPosition (100, 100);
        comp.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        comp.setVisible (true);
        MessageLoop::pump();
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        MessageLoop::pump();
        comp.setLookAndFeel (nullptr);
    }

    bool rightClickOpensAMenu (FilterTagComp& chip)
    {
        // Menus open synchronously; look before the pointer's state can close them.
        chip.mouseUp (mouseEventFor (chip, juce::ModifierKeys::rightButtonModifier));
        const auto opened = juce::PopupMenu::dismissAllActiveMenus();
        MessageLoop::pump();
        return opened;
    }

    DefaultLookAndFeel laf;
    FilterComp comp;
};
} // namespace

TEST_F (FilterCompDisplay, ALockedChipStillOpensItsMenuButAnAuthorChipNever)
{
    auto& locked = *comp.getRow (0)->getChip (0);
    ASSERT_TRUE (locked.isLocked());
    EXPECT_TRUE (rightClickOpensAMenu (locked));
    EXPECT_EQ (locked.getState(), FilterComp::off) << "a right click changes no state";

    EXPECT_FALSE (rightClickOpensAMenu (*comp.getRow (1)->getChip (0)));

    // Chip 1 is the unlocked tag Warm of a plain group, so it is the flag that keeps its menu
    // shut.
    comp.tagMenusEnabled = false;
    EXPECT_FALSE (rightClickOpensAMenu (*comp.getRow (0)->getChip (1)));
}

TEST_F (FilterCompDisplay, TheMenuButtonOpensTheGroupMenuOnlyWhileGroupMenusAreOn)
{
    comp.setEditableGroups (true);
    auto& row = *comp.getRow (0);
    ASSERT_TRUE (row.getMenuButton().isVisible());

    row.getMenuButton().onClick();
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    MessageLoop::pump();

    comp.groupMenusEnabled = false;
    row.getMenuButton().onClick();
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());
}
