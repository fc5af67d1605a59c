/*
 * Tests FilterComp by playing the user: a menu is built with createTagMenu or createGroupMenu, and
 * the chosen entry is passed as a number to tagMenuResult or groupMenuResult. The create call must
 * come first, because the component remembers from it which tag or group the number is about. Some
 * results open a name dialog, which is answered through alertWindowAnswer. Outcomes are read back
 * as design text from describe and as the callback log the fixture collects in calls.
 */
#include <gtest/gtest.h>

#include "browser/FilterComp.h"
#include "support/DesignText.h"
#include "support/JucePrinters.h"
#include "ui/DefaultLookAndFeel.h"

namespace
{
using namespace DesignText;

// Groups go straight into the array, past the checks of addGroupIfNew, so a test can start from
// whatever names and tags it likes.
FilterDesign designOf (std::initializer_list<TagGroup> groups)
{
    FilterDesign design;

    for (const auto& group : groups)
        design.groups.add (group);

    return design;
}

struct MenuEntry
{
    int id;
    juce::String text;
    bool enabled;
};

/** The entries of a menu, sub-menu entries after their parent as "parent/text". */
std::vector<MenuEntry> entriesOf (const juce::PopupMenu& menu, const juce::String& prefix = {})
{
    std::vector<MenuEntry> result;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();

        if (item.isSeparator)
            continue;

        result.push_back ({ item.itemID, prefix + item.text, item.isEnabled });

        if (item.subMenu != nullptr)
            for (const auto& sub : entriesOf (*item.subMenu, item.text + "/"))
                result.push_back (sub);
    }

    return result;
}

// Compares the full text in exact letter case and returns the first match, or nullptr. The pointer
// refers into the given vector, so it is valid only while that vector lives; with a temporary,
// that is until the end of the same statement.
const MenuEntry* find (const std::vector<MenuEntry>& entries, const juce::String& text)
{
    for (const auto& entry : entries)
        if (entry.text == text)
            return &entry;

    return nullptr;
}

// Each callback adds one line to calls, so comparing the whole array checks the order of the
// reports and also that refused actions reported nothing.
struct FilterCompTest : public ::testing::Test
{
    FilterCompTest()
    {
        comp.setLookAndFeel (&laf);
        comp.onTagMoved = [this] (const FilterComp&, juce::StringRef tag, juce::StringRef group)
        { calls.add ("moved " + juce::String (tag) + " to " + juce::String (group)); };
        comp.onTagRenamed = [this] (const FilterComp&, juce::StringRef from, juce::StringRef to)
        { calls.add ("tag " + juce::String (from) + " -> " + juce::String (to)); };
        comp.onTagsAdded = [this] (const FilterComp&, juce::StringRef text)
        { calls.add ("tags added " + juce::String (text)); };
        comp.onGroupAdded = [this] (const FilterComp&) { calls.add ("group added"); };
        comp.onGroupRenamed = [this] (const FilterComp&, juce::StringRef from, juce::StringRef to)
        { calls.add ("group " + juce::String (from) + " -> " + juce::String (to)); };
        comp.onGroupMoved = [this] (const FilterComp&, juce::StringRef group)
        { calls.add ("group moved " + juce::String (group)); };
        comp.onGroupRemoved = [this] (const FilterComp&, juce::StringRef group)
        { calls.add ("group removed " + juce::String (group)); };
    }

    ~FilterCompTest() override { comp.setLookAndFeel (nullptr); }

    /** Types the text into the open dialog and answers OK, whether or not the dialog would enable OK. */
    void answer (Vq7::InputTextWindow* dialog, const juce::String& text,
                 Vq7::AlertWindow::Answer answer = Vq7::AlertWindow::okButton)
    {
        // A failure here leaves only this helper; the calling test goes on.
        ASSERT_NE (dialog, nullptr);
        dialog->getTextField().setText (text);
        // The answer deletes the dialog, so the pointer must not be used after this call.
        comp.alertWindowAnswer (dialog, answer);
    }

    DefaultLookAndFeel laf;
    FilterComp comp;
    juce::StringArray calls;
};
} // namespace

TEST_F (FilterCompTest, ChipClicksKeepTheTagListsFreeOfRepeatsAndCaseVariants)
{
    comp.setDesign (designOf ({ { "G", { "Warm", "warm" }, false } }));
    comp.configureChips (true, false, {}, { "WARM" }, {});
    auto reports = 0;
    comp.onTagStateChanged = [&] { ++reports; };

    comp.setTagState ("Warm", FilterComp::on);
    // A repeated on adds nothing to the list, while the other spelling is a tag of its own: Warm,
    // Warm, warm gives Warm and warm.
    comp.setTagState ("Warm", FilterComp::on);
    comp.setTagState ("warm", FilterComp::on);
    EXPECT_EQ (comp.getOnTags(), juce::StringArray ({ "Warm", "warm" }));
    EXPECT_TRUE (comp.getMixedTags().isEmpty()) << "on removes every case variant from the mixed list";

    comp.setTagState ("WARM", FilterComp::off);
    EXPECT_TRUE (comp.getOnTags().isEmpty());

    comp.setTagState ("Warm", FilterComp::mixed);
    comp.setTagState ("Warm", FilterComp::mixed);
    EXPECT_EQ (comp.getMixedTags(), juce::StringArray ({ "Warm" }));
    // Three on, one off and two mixed calls make six reports, so a call that changes no list still
    // reports.
    EXPECT_EQ (reports, 6);

    EXPECT_EQ (comp.getInitialMixedTags(), juce::StringArray ({ "WARM" })) << "clicks leave the initial lists";
}

TEST_F (FilterCompTest, SelectionAndDesignCopies)
{
    comp.setDesign (designOf ({ { "A", { "a", "b" }, true }, { "B", { "c" }, false }, { "", { "d" }, false } }));
    comp.setLayoutWidth (300);
    comp.configureChips (true, false, { "b", "d" }, { "c" }, {});
    comp.selectTag ("a");

    // In design text ";" separates groups and "|" separates tags, "*" marks a group whose flag is
    // true, and an unnamed group starts with ":". The selection keeps only the tags that are on,
    // so B, whose c is merely mixed, stays as an empty group.
    EXPECT_EQ (describe (comp.getSelectionDesign()), "*A:a|b;B:;:d");
    EXPECT_EQ (describe (comp.getDesignWithoutOperators()), "A:a|b;B:c;:d");
    // Tag a was selected after b and d were configured, yet comes first: the result follows the
    // design, not the order of selection.
    EXPECT_EQ (comp.getTagsInState (FilterComp::on), juce::StringArray ({ "a", "b", "d" }));
    EXPECT_EQ (comp.getTagsInState (FilterComp::mixed), juce::StringArray ({ "c" }));
    EXPECT_EQ (comp.getRow (0)->getChip (0)->getState(), FilterComp::on) << "selectTag reconfigures the row";
}

TEST_F (FilterCompTest, FixedGroupsAreTheSourcesUnnamedAndAuthorGroups)
{
    comp.fixedDesign = designOf ({ { "Source", { "s" }, false } });
    comp.setDesign (designOf ({ { "Source", { "s" }, false },
                                { "Mine", { "m" }, false },
                                { "By", { "author/x" }, false },
                                { "Empty", {}, false },
                                { "", { "u" }, false } }));

    // A group counts as fixed if fixedDesign holds its name in any letter case, if it has no name,
    // or if its tags are author tags. Empty has no tags at all and is not taken for an author
    // group.
    EXPECT_TRUE (comp.isFixedGroup ("sOURCE"));
    EXPECT_TRUE (comp.isFixedGroup (""));
    EXPECT_TRUE (comp.isFixedGroup ("by"));
    EXPECT_FALSE (comp.isFixedGroup ("Mine"));
    EXPECT_FALSE (comp.isFixedGroup ("Empty"));

    comp.setEditableGroups (true);
    comp.setShowOperators (true);
    const bool editable[] = { false, true, false, true, false };

    for (int i = 0; i < comp.getNumRows(); ++i)
        EXPECT_EQ (comp.getRow (i)->isEditable(), editable[i]) << i;
}

TEST_F (FilterCompTest, TheTagMenuOffersOnlyWhatTheDesignAllows)
{
    comp.fixedDesign = designOf ({ { "Source", { "s" }, false } });
    comp.setDesign (designOf ({ { "Source", { "s" }, false },
                                { "Mine", { "m" }, false },
                                { "Other", {}, false },
                                { "By", { "author/x" }, false },
                                { "", { "u" }, false } }));

    const auto mine = entriesOf (comp.createTagMenu ("m"));
    ASSERT_NE (find (mine, "Rename"), nullptr);
    EXPECT_TRUE (find (mine, "Rename")->enabled);
    EXPECT_TRUE (find (mine, "Remove")->enabled);
    ASSERT_NE (find (mine, "Move to/Other"), nullptr) << "an empty named group is listed";
    // A target's id is 100 plus the group's index in the design, counting groups the menu leaves
    // out: Other has index 2 behind Source and Mine, so it gets 102.
    EXPECT_EQ (find (mine, "Move to/Other")->id, 102);
    // Mine is no target because it already holds m; the other three are fixed groups.
    for (const auto* unlisted : { "Move to/Mine", "Move to/Source", "Move to/By", "Move to/" })
        EXPECT_EQ (find (mine, unlisted), nullptr) << unlisted;

    const auto fixed = entriesOf (comp.createTagMenu ("s"));
    EXPECT_EQ (find (fixed, "Move to"), nullptr);
    for (const auto& entry : fixed)
        EXPECT_FALSE (entry.enabled) << entry.text;

    EXPECT_FALSE (find (entriesOf (comp.createTagMenu ("u")), "Remove")->enabled) << "unnamed group";
}

TEST_F (FilterCompTest, TagMenuResultsRemoveAndMoveTags)
{
    comp.setDesign (designOf ({ { "A", { "a", "A", "b" }, false }, { "B", {}, false }, { "", { "u" }, false } }));
    comp.setLayoutWidth (300);

    comp.createTagMenu ("a");
    // Entry 2 is Remove. Both a and A go, but the callback gets only the spelling the menu was
    // made for, with an empty group name as the sign of a removal.
    comp.tagMenuResult (2);
    EXPECT_EQ (describe (comp.getDesign()), "A:b;B:;:u") << "every case variant leaves the group";

    comp.createTagMenu ("b");
    comp.tagMenuResult (101);
    EXPECT_EQ (describe (comp.getDesign()), "A:;B:b;:u");

    comp.createTagMenu ("u");
    // 102 would be the unnamed group at index 2. The menu does not offer it, and the result is
    // refused as well.
    comp.tagMenuResult (102);
    EXPECT_EQ (describe (comp.getDesign()), "A:;B:b;:u") << "never into the unnamed group";

    // 0 is what JUCE reports for a menu closed without a choice, and 150 means index 50, which no
    // group has; neither changes the design or reports anything.
    comp.tagMenuResult (0);
    comp.tagMenuResult (150);
    EXPECT_EQ (calls, juce::StringArray ({ "moved a to ", "moved b to B" }));
    EXPECT_EQ (comp.getRow (1)->getNumChips(), 1) << "rows were rebuilt";
}

TEST_F (FilterCompTest, AMoveAnsweredAfterTheGroupsChangedGoesToTheGroupTheMenuNamedOrNowhere)
{
    // Another instance's groups can arrive while the menu is open.
    const std::tuple<const char*, FilterDesign, const char*> cases[] = {
        { "groups reordered", designOf ({ { "C", {}, false }, { "A", { "a" }, false }, { "B", {}, false } }),
          "C:;A:;B:a" },
        { "chosen group removed", designOf ({ { "A", { "a" }, false }, { "C", {}, false } }), "A:a;C:" },
        { "tag removed", designOf ({ { "A", {}, false }, { "B", {}, false }, { "C", {}, false } }), "A:;B:;C:" },
    };

    // The menu is built while B has index 1. In the first case index 1 is A when the answer comes,
    // and the tag must still reach B at index 2; in the second it is C, and the tag must stay
    // where it is. In the third the tag has gone, and the answer must not bring it back.
    for (const auto& [what, changed, expected] : cases)
    {
        comp.setDesign (designOf ({ { "A", { "a" }, false }, { "B", {}, false }, { "C", {}, false } }));
        comp.createTagMenu ("a");
        comp.setDesign (changed);
        comp.tagMenuResult (101); // "Move to/B"
        EXPECT_EQ (describe (comp.getDesign()), expected) << what;
    }
}

TEST_F (FilterCompTest, AMenuOrRenameDialogAnsweredAfterAnotherEditorRenamedTheGroupReachesIt)
{
    // The fourth value is the group's id. It stays "a" while the name goes from A to X, and the
    // open menu or dialog finds its group by it.
    const auto renamedElsewhere = designOf ({ { "X", {}, false, "a" }, { "B", {}, false, "b" } });

    comp.setDesign (designOf ({ { "A", {}, false, "a" }, { "B", {}, false, "b" } }));
    comp.createGroupMenu ("A");
    comp.groupMenuResult (1); // "Rename"
    comp.setDesign (renamedElsewhere);
    answer (comp.getRenameGroupDialog(), "Y");
    EXPECT_EQ (describe (comp.getDesign()), "Y:;B:");
    // The report names the group as it was called just before the rename, X, and not A as when the
    // menu was made.
    EXPECT_EQ (calls, juce::StringArray ({ "group X -> Y" }));

    comp.setDesign (designOf ({ { "A", {}, false, "a" }, { "B", {}, false, "b" } }));
    comp.createGroupMenu ("A");
    comp.setDesign (renamedElsewhere);
    comp.groupMenuResult (2); // "Remove"
    EXPECT_EQ (describe (comp.getDesign()), "B:");

    comp.setDesign (designOf ({ { "A", { "t" }, false, "a" }, { "B", {}, false, "b" } }));
    comp.createTagMenu ("t");
    comp.setDesign (designOf ({ { "A", { "t" }, false, "a" }, { "Z", {}, false, "b" } }));
    // The entry was built for B with id b; the group with that id is called Z by now, and the tag
    // goes there.
    comp.tagMenuResult (101); // "Move to/B"
    EXPECT_EQ (describe (comp.getDesign()), "A:;Z:t");
}

TEST_F (FilterCompTest, TheGroupMenuGuardsFixedAndNonEmptyGroups)
{
    comp.fixedDesign = designOf ({ { "Source", { "s" }, false } });
    comp.setDesign (designOf ({ { "Source", { "s" }, false },
                                { "First", {}, false },
                                { "Middle", { "m" }, false },
                                { "Last", {}, false },
                                { "", { "u" }, false } }));

    struct GroupMenuCase
    {
        const char* group;
        bool addTag, rename, remove, up, down;
    };

    // Up and down depend on the neighbouring groups that are not fixed: First cannot go up past
    // Source, and Last cannot go down past the unnamed group. Middle cannot be removed because it
    // still holds m.
    const GroupMenuCase cases[] = {
        { "Source", false, false, false, false, false }, { "First", true, true, true, false, true },
        { "Middle", true, true, false, true, true },     { "Last", true, true, true, true, false },
        { "", false, false, false, false, false },
    };

    for (const auto& c : cases)
    {
        const auto entries = entriesOf (comp.createGroupMenu (c.group));
        EXPECT_EQ (find (entries, "Add tag")->enabled, c.addTag) << c.group;
        EXPECT_EQ (find (entries, "Rename")->enabled, c.rename) << c.group;
        EXPECT_EQ (find (entries, "Remove")->enabled, c.remove) << c.group;
        EXPECT_EQ (find (entries, "Move up")->enabled, c.up) << c.group;
        EXPECT_EQ (find (entries, "Move down")->enabled, c.down) << c.group;
    }
}

TEST_F (FilterCompTest, GroupMenuResultsMoveAndRemoveGroups)
{
    comp.setDesign (designOf ({ { "A", { "a" }, false }, { "B", {}, false }, { "C", {}, false } }));

    comp.createGroupMenu ("B");
    comp.groupMenuResult (3);
    EXPECT_EQ (describe (comp.getDesign()), "B:;A:a;C:");

    // The component still refers to B from the last createGroupMenu, and B now has nothing above
    // it.
    comp.groupMenuResult (3);
    EXPECT_EQ (describe (comp.getDesign()), "B:;A:a;C:") << "already first";

    comp.createGroupMenu ("A");
    comp.groupMenuResult (2);
    EXPECT_EQ (describe (comp.getDesign()), "B:;A:a;C:") << "a group with tags stays";

    comp.createGroupMenu ("c");
    comp.groupMenuResult (2);
    EXPECT_EQ (describe (comp.getDesign()), "B:;A:a") << "found ignoring case";

    // Only the move and the removal that took effect are reported, the latter with the c the menu
    // was made for and not the stored C.
    EXPECT_EQ (calls, juce::StringArray ({ "group moved B", "group removed c" }));
}

TEST_F (FilterCompTest, NameDialogsAddAndRenameTagsAndGroups)
{
    comp.setDesign (designOf ({ { "A", { "a", "b" }, false }, { "", { "u" }, false } }));

    comp.showNewGroupDialog();
    ASSERT_NE (comp.getNewGroupDialog(), nullptr);
    EXPECT_EQ (comp.getNewGroupDialog()->getTextField().getText(), "My Group");
    answer (comp.getNewGroupDialog(), "Keys");
    EXPECT_EQ (comp.getNewGroupDialog(), nullptr) << "the answered dialog is deleted";
    EXPECT_EQ (describe (comp.getDesign()), "A:a|b;Keys:;:u");

    comp.createGroupMenu ("Keys");
    // Entry 5 asks for a new tag in the group the menu was made for; entry 1, used below, asks for
    // a new name.
    comp.groupMenuResult (5);
    EXPECT_EQ (comp.getNewTagDialog()->getTextField().getText(), "My Tag");
    answer (comp.getNewTagDialog(), "Piano");
    EXPECT_EQ (describe (comp.getDesign()), "A:a|b;Keys:Piano;:u");

    comp.createGroupMenu ("Keys");
    comp.groupMenuResult (1);
    answer (comp.getRenameGroupDialog(), "Pianos");
    EXPECT_EQ (describe (comp.getDesign()), "A:a|b;Pianos:Piano;:u");

    comp.createTagMenu ("a");
    comp.tagMenuResult (1);
    // The helper answers OK whatever the dialog thinks of the text, so the refusal tested here
    // comes from the component itself.
    answer (comp.getRenameTagDialog(), "b");
    EXPECT_EQ (describe (comp.getDesign()), "A:a|b;Pianos:Piano;:u") << "the group already holds the new name";

    comp.createTagMenu ("a");
    comp.tagMenuResult (1);
    answer (comp.getRenameTagDialog(), "c");
    EXPECT_EQ (describe (comp.getDesign()), "A:c|b;Pianos:Piano;:u");

    comp.showNewGroupDialog();
    answer (comp.getNewGroupDialog(), "Never", Vq7::AlertWindow::cancelButton);
    EXPECT_EQ (comp.getNewGroupDialog(), nullptr);

    EXPECT_EQ (calls, juce::StringArray ({ "group added", "tags added Piano", "group Keys -> Pianos", "tag a -> c" }));
}

TEST_F (FilterCompTest, NewTagAndGroupProposeNamesThatNoneHasInAnyLetterCase)
{
    comp.setDesign (designOf ({ { "my group", { "my tag", "my tag (1)" }, false } }));

    comp.showNewGroupDialog();
    auto* groupDialog = comp.getNewGroupDialog();
    ASSERT_NE (groupDialog, nullptr);
    EXPECT_EQ (groupDialog->getTextField().getText(), "My Group (1)");
    EXPECT_TRUE (groupDialog->isTextValid());
    // Answered directly and not through answer(), which would replace the proposed text.
    comp.alertWindowAnswer (groupDialog, Vq7::AlertWindow::okButton);

    comp.createGroupMenu ("my group");
    comp.groupMenuResult (5);
    auto* tagDialog = comp.getNewTagDialog();
    ASSERT_NE (tagDialog, nullptr);
    // Both "my tag" and "my tag (1)" are taken, since letter case is ignored, so 2 is the first
    // free number.
    EXPECT_EQ (tagDialog->getTextField().getText(), "My Tag (2)");
    EXPECT_TRUE (tagDialog->isTextValid());
    comp.alertWindowAnswer (tagDialog, Vq7::AlertWindow::okButton);

    EXPECT_EQ (describe (comp.getDesign()), "my group:my tag|my tag (1)|My Tag (2);My Group (1):")
        << "accepting the proposals adds no second name in another letter case";
}

TEST_F (FilterCompTest, NameDialogsRefuseAuthorAndDropForbiddenCharacters)
{
    comp.setDesign (designOf ({ { "A", { "a" }, false } }));

    comp.showNewGroupDialog();
    auto* dialog = comp.getNewGroupDialog();
    dialog->getTextField().setText ("aUTHOR");
    EXPECT_FALSE (dialog->isTextValid());
    dialog->getTextField().setText ("a");
    EXPECT_FALSE (dialog->isTextValid()) << "group names ignore case";

    comp.createGroupMenu ("A");
    comp.groupMenuResult (5);
    auto& field = comp.getNewTagDialog()->getTextField();
    field.setText ({});
    // Text inserted at the caret passes the input filter of a JUCE text editor, as typed text
    // does, whereas setText bypasses it. The dropped characters include "|", which separates tags
    // in stored designs.
    field.insertTextAtCaret ("x|y;z");
    EXPECT_EQ (field.getText(), "xyz");
}

TEST_F (FilterCompTest, LaysRowsOutInAColumnOrAFlow)
{
    comp.setDesign (designOf ({ { "A", { "a" }, false }, { "B", { "b" }, false }, { "C", { "c" }, false } }));
    EXPECT_EQ (comp.getWidth(), 0);
    EXPECT_EQ (comp.getRow (0)->getWidth(), 0) << "nothing is laid out without a width";

    comp.setLayoutWidth (200);
    EXPECT_EQ (comp.getRow (0)->getPosition(), juce::Point<int> (0, 0));
    EXPECT_EQ (comp.getRow (1)->getY(), comp.getRow (0)->getBottom() + 5);
    EXPECT_EQ (comp.getRow (2)->getY(), comp.getRow (1)->getBottom() + 5);
    EXPECT_EQ (comp.getBounds().getWidth(), 200);
    EXPECT_EQ (comp.getHeight(), comp.getRow (2)->getBottom());

    // Flow rows are as wide as their content; make room for exactly two of them per line.
    comp.flowLayout = true;
    // A generous width comes first, so that the rows get their natural widths, which can then be
    // measured.
    comp.setLayoutWidth (1000);
    const auto* first = comp.getRow (0);
    const auto* second = comp.getRow (1);
    // The line holds both rows and the 30 pixels between them with nothing to spare, so the third
    // row must wrap. The row pointers are used again afterwards, so a new layout width must not
    // rebuild the rows.
    comp.setLayoutWidth (first->getWidth() + 30 + second->getWidth());
    EXPECT_EQ (second->getPosition(), juce::Point<int> (first->getRight() + 30, 0));
    EXPECT_EQ (comp.getRow (2)->getPosition(), juce::Point<int> (0, second->getHeight() + 5));
}
