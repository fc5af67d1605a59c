#include <functional>
#include <gtest/gtest.h>

#include "browser/FiltersEditor.h"
#include "support/BrowserInstance.h"
#include "support/DesignText.h"
#include "support/FilterPaneSteps.h"
#include "support/FolderListing.h"
#include "support/JucePrinters.h"
#include "support/LockHoldingJob.h"
#include "support/ScopedEnvironment.h"
#include "support/StopAtFileStep.h"
#include "support/UserPresetsBrowserTest.h"
#include "ui/DefaultLookAndFeel.h"

// Edits of one filter group made in two instances, one of which had to wait (kept beside the file, or shown in a
// pane that had not read the other's edit yet): whatever order they reach the file in, the edit made last wins,
// and the panes show what the file holds.

namespace
{
using namespace DesignText;
using namespace FilterPaneSteps;

/** The environment variable that hands the other process of a test the filter file. */
const char* const otherFileVariable = "TARNOVEX_TEST_OTHER_FILTER_FILE";

/** One edit a user makes in a Filter pane. */
using GroupEdit = std::function<void (FilterComp&)>;

GroupEdit renaming (const char* from, const char* to)
{
    return [=] (FilterComp& pane) { renameGroup (pane, from, to); };
}

GroupEdit removing (const char* name)
{
    return [=] (FilterComp& pane) { removeGroup (pane, name); };
}

GroupEdit adding (const char* name)
{
    return [=] (FilterComp& pane) { addGroup (pane, name); };
}

GroupEdit movingTag (const char* tag, const char* groupName)
{
    return [=] (FilterComp& pane) { moveTag (pane, tag, groupName); };
}

/** Renames the second of the two groups the editor shows, as its owner does when the user renamed it. */
void renameSecondGroup (FiltersEditor& editor, const juce::String& name)
{
    auto design = editor.getMergedDesign();
    ASSERT_EQ (design.groups.size(), 2) << describe (design);
    design.groups.getReference (1).name = name;
    editor.setMergedDesign (design, true);
}

/** The other instance's edit and the user's, and the user's groups that the file ends with when each is the later.
    Both panes show "GA" when the edits are made. */
struct GroupEditCase
{
    const char* label;
    GroupEdit otherEdit, userEdit;
    const char *ifUserLast, *ifOtherLast;
};

const GroupEditCase groupEditCases[] = {
    { "a rename against a rename", renaming ("GA", "GX"), renaming ("GA", "GY"), "Places:Road;GY:", "Places:Road;GX:" },
    { "a rename against a removal", renaming ("GA", "GX"), removing ("GA"), "Places:Road", "Places:Road;GX:" },
    { "a removal against a rename", removing ("GA"), renaming ("GA", "GY"), "Places:Road;GY:", "Places:Road" },
    { "a rename against a tag put into the group", renaming ("GA", "GX"), movingTag ("Road", "GA"), "Places:;GX:Road",
      "Places:;GX:Road" },
    { "a group added against one of the same name", adding ("Drums"), adding ("DRUMS"),
      "Places:Road;GA:;DRUMS:", "Places:Road;GA:;Drums:" },
};

class TarnovexKeptGroupEdits : public TarnovexUserPresetsTest
{
protected:
    void SetUp() override
    {
        TarnovexUserPresetsTest::SetUp();
        writeGroupsWithoutIds();
    }

    juce::File filterFile() const { return settingsFile ("User.filter"); }

    /** The file as every file written before groups had ids is. */
    void writeGroupsWithoutIds() const
    {
        ASSERT_TRUE (filterFile().replaceWithText (
            "<Filter><group name=\"Places\" tags=\"Road\"/><group name=\"GA\"/></Filter>"));
    }

    juce::String groupsInFile() const { return describe (FilterDesign::loadFromFile (filterFile())); }

    /** The user's groups as the pane shows them: its groups less the sources', the unnamed and author groups. */
    static juce::String shownUserGroups (ContentBrowser& shown)
    {
        const auto& editor = shown.getFiltersEditor();
        FilterDesign user;

        for (const auto& group : editor.getMergedDesign().groups)
            if (group.name.isNotEmpty() && ! group.isAuthorOnly() &&
                ! editor.getSourcesDesign().groupNames().contains (group.name))
                user.groups.add (group);

        return describe (user);
    }

    /** The kept and damaged files beside the filter groups. */
    juce::StringArray keptFiles() const
    {
        juce::StringArray kept;

        for (const auto& name : namesInFolder (filterFile().getParentDirectory()))
            if (name.endsWith (".kept") || name.endsWith (".damaged"))
                kept.add (name);

        return kept;
    }

    /** Runs the pane's edit, which the job that holds the filter groups makes wait beside them. */
    void keepEdit (const LockHoldingJob& job, const GroupEdit& edit, FilterComp& pane, const char* label)
    {
        ASSERT_TRUE (job.isHolding()) << label;
        const auto numKept = keptFiles().size();
        edit (pane);
        EXPECT_EQ (keptFiles().size(), numKept + 1) << label << ": kept at once";
    }

    /** Starts this test binary as another process that renames the second group to "GX" and ends; empty when it
        did, else what it said. */
    juce::String renameInOtherProcess() const
    {
        const ScopedEnvironment file { otherFileVariable, filterFile().getFullPathName().toRawUTF8() };
        juce::ChildProcess other;

        if (! other.start (juce::StringArray {
                juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
                "--gtest_filter=TarnovexKeptGroupEditsOther.*", "--gtest_also_run_disabled_tests" }))
            return "the other process did not start";

        const auto output = other.readAllProcessOutput();
        return other.waitForProcessToFinish (30000) && other.getExitCode() == 0 ? juce::String() : output;
    }
};
} // namespace

TEST_F (TarnovexKeptGroupEdits, TheEditMadeHereWinsOverAnOlderOneAnotherInstanceKept)
{
    for (const auto& c : groupEditCases)
    {
        writeGroupsWithoutIds();
        auto& user = openBrowser();

        {
            // Another editor's job holds the groups until the other instance closed; the user's pane still shows "GA".
            const LockHoldingJob job (filterFile());
            BrowserInstance other (createProcessor());
            keepEdit (job, c.otherEdit, other.filter(), c.label);
        }

        juce::Thread::sleep (5); // edits of one millisecond have no order
        c.userEdit (user.getFiltersEditor().getFilterComp());

        EXPECT_EQ (groupsInFile(), juce::String (c.ifUserLast)) << c.label;
        EXPECT_EQ (shownUserGroups (user), juce::String (c.ifUserLast)) << c.label;
        EXPECT_EQ (keptFiles(), juce::StringArray()) << c.label;
        EXPECT_EQ (takeMessage (300), juce::String()) << c.label;
        closeBrowser();
    }
}

TEST_F (TarnovexKeptGroupEdits, AnotherInstancesLaterEditWinsOverAnOlderOneKeptHereAndThePaneShowsIt)
{
    for (const auto& c : groupEditCases)
    {
        writeGroupsWithoutIds();
        auto& user = openBrowser();
        BrowserInstance other (createProcessor());

        {
            const LockHoldingJob job (filterFile());
            keepEdit (job, c.userEdit, user.getFiltersEditor().getFilterComp(), c.label);
            EXPECT_TRUE (takeMessage().startsWith ("Save failed|")) << c.label;
        }

        // The other instance's pane still shows "GA"; its edit writes the one kept here too.
        juce::Thread::sleep (5);
        c.otherEdit (other.filter());

        EXPECT_EQ (groupsInFile(), juce::String (c.ifOtherLast)) << c.label;
        EXPECT_EQ (shownUserGroups (*other.browser), juce::String (c.ifOtherLast)) << c.label;
        EXPECT_TRUE (MessageLoop::pumpUntil ([&] { return shownUserGroups (user) == c.ifOtherLast; }, 2000))
            << c.label << ": shown " << shownUserGroups (user);
        EXPECT_EQ (keptFiles(), juce::StringArray()) << c.label;
        EXPECT_EQ (takeMessage (300), juce::String()) << c.label;
        closeBrowser();
    }
}

TEST_F (TarnovexKeptGroupEdits, TheRenameMadeLastWinsAcrossProcesses)
{
    // Another process renames the group while this pane shows the name the file had; the file had no ids yet.
    auto& user = openBrowser();
    ASSERT_EQ (renameInOtherProcess(), juce::String());
    ASSERT_EQ (groupsInFile(), "Places:Road;GX:");
    juce::Thread::sleep (5);
    renameGroup (user.getFiltersEditor().getFilterComp(), "GA", "GY");
    EXPECT_EQ (groupsInFile(), "Places:Road;GY:") << "the rename made here is the later";
    EXPECT_EQ (shownUserGroups (user), "Places:Road;GY:");

    // A rename kept here, then one of the other process made later, which writes both.
    {
        const LockHoldingJob job (filterFile());
        renameGroup (user.getFiltersEditor().getFilterComp(), "GY", "GZ");
        EXPECT_TRUE (takeMessage().startsWith ("Save failed|"));
    }

    juce::Thread::sleep (5);
    ASSERT_EQ (renameInOtherProcess(), juce::String());
    EXPECT_EQ (groupsInFile(), "Places:Road;GX:") << "the other process's rename is the later";
    EXPECT_EQ (keptFiles(), juce::StringArray());

    user.hide (false);
    user.show();
    MessageLoop::pump();
    EXPECT_EQ (shownUserGroups (user), "Places:Road;GX:");
    EXPECT_EQ (takeMessage (300), juce::String());
}

TEST_F (TarnovexKeptGroupEdits, APresetsTagAnotherInstanceTookOutOfAGroupShowsAmongTheTagsOfNoGroup)
{
    ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), "Trip", "Lofi", "Ann"));
    ASSERT_TRUE (filterFile().replaceWithText ("<Filter><group name=\"Places\" tags=\"Road|Lofi\"/></Filter>"));
    auto& user = openBrowser();
    BrowserInstance other (createProcessor());

    removeTag (other.filter(), "Lofi");
    ASSERT_EQ (groupsInFile(), "Places:Road");

    const auto isLofiUnassigned = [&user]
    {
        for (const auto& group : user.getFiltersEditor().getMergedDesign().groups)
            if (group.tags.contains ("Lofi"))
                return group.name.isEmpty();

        return false;
    };

    EXPECT_TRUE (MessageLoop::pumpUntil (isLofiUnassigned, 2000));
    EXPECT_EQ (shownUserGroups (user), "Places:Road");
}

/** The other process of TheRenameMadeLastWinsAcrossProcesses; runs only when that test starts it. */
TEST (TarnovexKeptGroupEditsOther, DISABLED_RenamesTheSecondGroupToGX)
{
    const auto* path = std::getenv (otherFileVariable);
    ASSERT_NE (path, nullptr);
    DefaultLookAndFeel lookAndFeel;
    FiltersEditor editor { juce::File (path), lookAndFeel };
    renameSecondGroup (editor, "GX");
    EXPECT_FALSE (editor.getProblem().isProblem()) << editor.getProblem().describe();
}

TEST_F (TarnovexKeptGroupEdits, AKillRightAfterTheUsersEditWasWrittenOverAnOlderKeptOneLeavesItToTheNextStart)
{
    {
        // Another instance renamed the group while a job held the groups, and closed.
        const LockHoldingJob job (filterFile());
        DefaultLookAndFeel lookAndFeel;
        FiltersEditor other (filterFile(), lookAndFeel);
        renameSecondGroup (other, "GX");
        ASSERT_EQ (keptFiles().size(), 1);
    }

    // The other process's user renames it too, later; that process dies the moment its write has the file's name.
    const ScopedEnvironment file { otherFileVariable, filterFile().getFullPathName().toRawUTF8() };
    ASSERT_EQ (StopAtFileStep::killChildWhereItStops ("TarnovexKeptGroupEditsKilled.DISABLED_RenamesTheSecondGroupToGY",
                                                      "written"),
               juce::String());
    ASSERT_EQ (groupsInFile(), "Places:Road;GY:");

    auto& user = openBrowser();
    EXPECT_TRUE (MessageLoop::pumpUntil ([this] { return keptFiles().isEmpty(); }))
        << keptFiles().joinIntoString (", ");
    EXPECT_EQ (groupsInFile(), "Places:Road;GY:");
    EXPECT_EQ (shownUserGroups (user), "Places:Road;GY:");
    EXPECT_EQ (takeMessage (300), juce::String());
}

/** The other process of AKillRightAfterTheUsersEditWasWrittenOverAnOlderKeptOneLeavesItToTheNextStart; runs only when
    that test starts it. */
TEST (TarnovexKeptGroupEditsKilled, DISABLED_RenamesTheSecondGroupToGY)
{
    const auto* path = std::getenv (otherFileVariable);
    ASSERT_NE (path, nullptr);
    const juce::File file (path);
    DefaultLookAndFeel lookAndFeel;
    FiltersEditor editor { file, lookAndFeel };
    StopAtFileStep::stopAfter (StopAtFileStep::Step::named,
                               [file] (const juce::String& named) { return named == file.getFullPathName(); });
    renameSecondGroup (editor, "GY");
    ADD_FAILURE() << "not stopped";
}

TEST_F (TarnovexKeptGroupEdits, EditsThatClashWithAnOlderOneAnotherInstanceKeptAreToldAsOneInstanceTellsThem)
{
    const struct
    {
        const char* label;
        const char* groups; // the file's, without ids
        GroupEdit otherEdit, userEdit;
        const char *inFile, *told;
    } cases[] = {
        { "a tag put into a group, which is then removed", "<group name=\"Places\" tags=\"Road\"/><group name=\"GA\"/>",
          movingTag ("Road", "GA"), removing ("GA"), "Places:",
          "The tag \"Road\" went with the group \"GA\", which was removed after another instance of the plug-in had "
          "put the tag into it." },
        { "a group added, then another renamed to its name",
          "<group name=\"Places\" tags=\"Road\"/><group name=\"GA\"/>", adding ("GN"), renaming ("GA", "GN"),
          "Places:Road;GA:;GN:", "The group \"GA\" could not be renamed to \"GN\": Group already exists." },
        { "two groups renamed to one name",
          "<group name=\"Places\" tags=\"Road\"/><group name=\"GA\"/><group name=\"GB\"/>", renaming ("GA", "GZ"),
          renaming ("GB", "GZ"),
          "Places:Road;GZ:;GB:", "The group \"GB\" could not be renamed to \"GZ\": Group already exists." },
    };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (filterFile().replaceWithText ("<Filter>" + juce::String (c.groups) + "</Filter>"));
        auto& user = openBrowser();

        {
            const LockHoldingJob job (filterFile());
            BrowserInstance other (createProcessor());
            keepEdit (job, c.otherEdit, other.filter(), c.label);
        }

        juce::Thread::sleep (5);
        c.userEdit (user.getFiltersEditor().getFilterComp());

        EXPECT_EQ (groupsInFile(), juce::String (c.inFile)) << c.label;
        EXPECT_EQ (shownUserGroups (user), juce::String (c.inFile)) << c.label;
        EXPECT_EQ (takeMessage(), "Change failed|The filter groups were changed in another instance of the plug-in "
                                  "too.\n\n" +
                                      juce::String (c.told))
            << c.label;
        EXPECT_EQ (takeMessage (300), juce::String()) << c.label << ": told once";
        closeBrowser();
    }
}
