#include <gtest/gtest.h>

#include "browser/FiltersEditor.h"
#include "support/DesignText.h"
#include "support/JucePrinters.h"
#include "support/TempFolder.h"
#include "ui/DefaultLookAndFeel.h"

namespace
{
using namespace DesignText;

class FiltersEditorTest : public TempFolderTest
{
protected:
    FiltersEditorTest() { file = getFolder().getChildFile ("User.filter"); }

    std::unique_ptr<FiltersEditor> makeEditor (const juce::String& fileText = {})
    {
        if (fileText.isNotEmpty())
        {
            EXPECT_TRUE (file.replaceWithText (fileText));
        }

        auto created = std::make_unique<FiltersEditor> (file);
        created->setLookAndFeel (&laf);
        created->onFilterChanged = [this] { ++filterChanges; };
        created->onDesignReloaded = [this] { ++reloads; };
        return created;
    }

    static void pick (FiltersEditor& target, const juce::String& tag, int state = FilterComp::on)
    {
        target.getFilterComp().setTagState (tag, state);
    }

    void TearDown() override
    {
        if (editor != nullptr)
            editor->setLookAndFeel (nullptr);
    }

    DefaultLookAndFeel laf;
    juce::File file;
    std::unique_ptr<FiltersEditor> editor;
    int filterChanges = 0, reloads = 0;
};
} // namespace

TEST_F (FiltersEditorTest, MergesTheUsersGroupsAfterTheSourcesGroups)
{
    editor = makeEditor ("<Filter>"
                         "<group name=\"Src\" tags=\"x\"/>"
                         "<group name=\"Mood\" tags=\"Dark|s1\" all=\"1\"/>"
                         "<group name=\"mood\" tags=\"Other\"/>"
                         "<group name=\"Kit\" tags=\"Dark|Snare\"/>"
                         "<group name=\"Copies\" tags=\"s2\"/>"
                         "<group name=\"By\" tags=\"author/Ann\"/>"
                         "<group name=\"\" tags=\"loose\"/>"
                         "</Filter>");
    EXPECT_EQ (describe (editor->getMergedDesign()), "Src:x;*Mood:Dark|s1;Copies:s2;:loose") << "before the sources";

    editor->setSourcesDesign (makeDesign ("Src:s1|s2;:u"));

    EXPECT_EQ (describe (editor->getUserDesign()), "*Mood:Dark;Copies:") << "a group left empty stays";
    EXPECT_EQ (describe (editor->getMergedDesign()), "Src:s1|s2;*Mood:Dark;Copies:;:u");
    EXPECT_EQ (describe (editor->getFilterComp().getDesign()), describe (editor->getMergedDesign()));
    EXPECT_EQ (describe (editor->getFilterComp().fixedDesign), "Src:s1|s2;:u");
    EXPECT_EQ (reloads, 1);

    // The same sources again change nothing and read nothing.
    editor->setSourcesDesign (makeDesign ("Src:s1|s2;:u"));
    EXPECT_EQ (reloads, 1);
}

TEST_F (FiltersEditorTest, SavesOnlyTheUsersOwnGroups)
{
    editor = makeEditor();
    editor->setSourcesDesign (makeDesign ("Src:s"));
    editor->setMergedDesign (makeDesign ("Src:s;*Mood:Dark|s;Kit:Snare;By:author/Ann;:loose"), false);
    EXPECT_FALSE (file.exists()) << "only a save writes";

    editor->setMergedDesign (makeDesign ("Src:s;*Mood:Dark|s;Kit:Snare|Kick;By:author/Ann;:loose"), true);
    EXPECT_EQ (describe (FilterDesign::loadFromFile (file)), "*Mood:Dark;Kit:Snare|Kick");

    const auto text = file.loadFileAsString();
    EXPECT_EQ (text.indexOf ("all="), text.lastIndexOf ("all=")) << "\"all\" only for the All group";

    // What was saved comes back after a reload.
    auto second = makeEditor();
    second->setSourcesDesign (makeDesign ("Src:s"));
    EXPECT_EQ (describe (second->getMergedDesign()), "Src:s;*Mood:Dark;Kit:Snare|Kick");
    second->setLookAndFeel (nullptr);
}

TEST_F (FiltersEditorTest, AFailedWriteKeepsTheShownDesign)
{
    file = getFolder().getChildFile ("missing").getChildFile ("User.filter");
    editor = makeEditor();
    editor->setMergedDesign (makeDesign ("Mood:Dark"), true);
    EXPECT_FALSE (file.exists());
    EXPECT_EQ (describe (editor->getFilterComp().getDesign()), "Mood:Dark");
}

TEST_F (FiltersEditorTest, HeldWritesWriteAndTellNothing)
{
    // User data restored from a backup: what the editor holds is older than the restored file.
    editor = makeEditor();
    editor->isWriteHeld = [] { return true; };
    int failures = 0;
    editor->onWriteFailed = [&failures] (const WriteProblem&) { ++failures; };

    editor->setMergedDesign (makeDesign ("Mood:Dark"), true);
    editor->setLookAndFeel (nullptr);
    editor.reset();

    EXPECT_FALSE (file.exists()) << "not even when the editor goes";
    EXPECT_EQ (failures, 0);
}

TEST_F (FiltersEditorTest, PickedChipsBecomeTheQuery)
{
    editor = makeEditor();
    editor->setMergedDesign (makeDesign ("Mood:Dark|Warm;Kit:Snare|Kick;Empty:"), false);

    pick (*editor, "Warm");
    pick (*editor, "Kick");
    EXPECT_EQ (describe (editor->getQueryDesign()), "Mood:Warm;Kit:Kick");
    EXPECT_EQ (editor->getQueryDesign().name, "State");
    EXPECT_EQ (filterChanges, 2);

    // Any/All in a group with a chip on changes the query; in a group without, nothing.
    editor->getFilterComp().getRow (0)->getGroup().all = true;
    editor->getFilterComp().onOperatorChanged();
    EXPECT_EQ (describe (editor->getQueryDesign()), "*Mood:Warm;Kit:Kick");
    editor->getFilterComp().getRow (2)->getGroup().all = true;
    editor->getFilterComp().onOperatorChanged();
    EXPECT_EQ (filterChanges, 3);

    pick (*editor, "Warm", FilterComp::off);
    pick (*editor, "Kick", FilterComp::off);
    EXPECT_TRUE (editor->getQueryDesign().groups.isEmpty());
    EXPECT_EQ (filterChanges, 5) << "once per pick that changed the query";
}

TEST_F (FiltersEditorTest, TagsThatDisappearLeaveTheQuery)
{
    editor = makeEditor();
    editor->setMergedDesign (makeDesign ("Mood:Dark|Warm;Kit:Snare"), false);
    pick (*editor, "Warm");
    pick (*editor, "Snare");
    filterChanges = 0;

    editor->setMergedDesign (makeDesign ("Mood:Dark|Hot;Kit:Snare"), false);
    EXPECT_EQ (describe (editor->getQueryDesign()), "Kit:Snare");
    EXPECT_EQ (editor->getFilterComp().getOnTags(), juce::StringArray ({ "Snare" }));
    EXPECT_EQ (filterChanges, 1);
}

TEST_F (FiltersEditorTest, AnInactiveFilterGivesSearchesNoGroups)
{
    editor = makeEditor();
    editor->setMergedDesign (makeDesign ("Mood:Dark"), false);
    pick (*editor, "Dark");
    filterChanges = 0;

    editor->setActive (false);
    editor->setActive (false);
    EXPECT_TRUE (editor->getActiveFilter().groups.isEmpty());
    EXPECT_FALSE (editor->getFilterComp().isEnabled());
    EXPECT_EQ (filterChanges, 1);

    editor->setActive (true);
    EXPECT_EQ (describe (editor->getActiveFilter()), "Mood:Dark");
}

TEST_F (FiltersEditorTest, StateKeepsTheQueryAndTheSwitch)
{
    editor = makeEditor();
    editor->setMergedDesign (makeDesign ("Mood:Dark|Warm;Kit:Snare"), false);
    pick (*editor, "Warm");
    editor->getFilterComp().getRow (0)->getGroup().all = true;
    editor->getFilterComp().onOperatorChanged();
    editor->setActive (false);
    const auto state = editor->getState();
    EXPECT_EQ (state.getType().toString(), "FiltersEditor");

    auto restored = makeEditor();
    restored->setMergedDesign (makeDesign ("Mood:Dark|Warm;Kit:Snare"), false);
    restored->setState (state);
    EXPECT_EQ (describe (restored->getQueryDesign()), "*Mood:Warm");
    EXPECT_FALSE (restored->isActive());
    EXPECT_TRUE (restored->getFilterComp().getDesign().groups[0].all) << "the shown switch follows the query";
    EXPECT_EQ (restored->getFilterComp().getOnTags(), juce::StringArray ({ "Warm" }));

    // Another type changes nothing; a query under another name restores only the switch.
    restored->setState (juce::ValueTree ("Other").setProperty ("active", true, nullptr));
    EXPECT_FALSE (restored->isActive());

    juce::ValueTree renamed ("FiltersEditor");
    renamed.appendChild (makeDesign ("Kit:Snare").toValueTree().setProperty ("name", "Other", nullptr), nullptr);
    restored->setState (renamed);
    EXPECT_TRUE (restored->isActive()) << "absent means active";
    EXPECT_EQ (describe (restored->getQueryDesign()), "*Mood:Warm");
    restored->setLookAndFeel (nullptr);
}

TEST_F (FiltersEditorTest, IsNinePixelsTallerThanTheFilterEditorAfterALayout)
{
    editor = makeEditor();
    editor->setMergedDesign (makeDesign ("Mood:Dark|Warm;Kit:Snare"), false);

    editor->setLayoutWidth (200);
    auto& comp = editor->getFilterComp();
    EXPECT_EQ (editor->getWidth(), 200);
    EXPECT_GT (comp.getBottom(), 0);
    EXPECT_EQ (editor->getHeight(), comp.getBottom() + 9);

    editor->setMergedDesign (makeDesign ("Mood:Dark|Warm;Kit:Snare;More:x"), false);
    EXPECT_EQ (editor->getHeight(), comp.getBottom());
}
