/*
 * Drives the filter groups editor against a real file in a temporary folder and compares its
 * designs and the saved file as short texts. In these texts ";" separates groups, ":" ends a
 * group's name, "|" separates tags and a leading "*" marks a group whose all flag is set. The
 * later tests put edits that could not be written into files beside the filter file, by hand or by
 * holding the file's lock, and check the order in which they are applied. An editor's look and
 * feel is detached before the editor goes, so a test that makes or resets its own editor does this
 * itself.
 */
#include <gtest/gtest.h>

#include "browser/FiltersEditor.h"
#include "core/DamagedFile.h"
#include "core/FileUpdateLock.h"
#include "support/DesignText.h"
#include "support/FolderListing.h"
#include "support/JucePrinters.h"
#include "support/TempFolder.h"
#include "ui/DefaultLookAndFeel.h"

namespace
{
using namespace DesignText;

class FiltersEditorTest : public TempFolderTest
{
protected:
    // Only names the path. The file does not exist until a test or an editor writes it, which lets
    // tests check that nothing was saved.
    FiltersEditorTest() { file = getFolder().getChildFile ("User.filter"); }

    // Empty text leaves the file as it is, so a second call opens what an earlier editor saved.
    // Editors made here share the fixture's counters.
    std::unique_ptr<FiltersEditor> makeEditor (const juce::String& fileText = {})
    {
        if (fileText.isNotEmpty())
        {
            EXPECT_TRUE (file.replaceWithText (fileText));
        }

        // The callbacks are attached after construction, so nothing the constructor may report is
        // counted.
        auto created = std::make_unique<FiltersEditor> (file, laf);
        created->onFilterChanged = [this] { ++filterChanges; };
        created->onDesignReloaded = [this] { ++reloads; };
        return created;
    }

    static void pick (FiltersEditor& target, const juce::String& tag, int state = FilterComp::on)
    {
        target.getFilterComp().setTagState (tag, state);
    }

    // The editor is null when a test has already reset it. Otherwise only its link to the look and
    // feel is cut here, and the editor itself goes with the fixture.
    void TearDown() override
    {
        if (editor != nullptr)
            editor->setLookAndFeel (nullptr);
    }

    /** One group edit as another instance keeps it: the groups before and after as "Filter" XML text. */
    struct KeptEdit
    {
        juce::String before, after;
        // Left at 0 where a test does not depend on which edit is newer; keep() still writes it as
        // time="0".
        juce::int64 timeMs = 0;
    };

    /** Writes a kept file beside the filter file, as an instance that could not write its edits does. */
    juce::File keep (const std::vector<KeptEdit>& edits, const juce::String& id = "1") const
    {
        // The before and after texts go in unescaped, so they must be whole XML elements. This
        // also lets a test pass text that makeDesign() would not produce.
        juce::String text ("<KeptChanges file=\"User.filter\">");

        for (const auto& edit : edits)
            text << "<Edit time=\"" << edit.timeMs << "\"><Before>" << edit.before << "</Before><After>" << edit.after
                 << "</After></Edit>";

        // The id keeps the files of several instances apart, for example
        // ".User.filter.other.kept". Keeping again under the same id replaces the earlier file.
        const auto kept = file.getSiblingFile (".User.filter." + id + ".kept");
        EXPECT_TRUE (kept.replaceWithText (text + "</KeptChanges>"));
        return kept;
    }

    /** A design as "Filter" XML text, for a kept edit. */
    static juce::String xmlOf (const juce::String& designText)
    {
        // The text is placed inside another document, where an XML header would not be allowed.
        return makeDesign (designText)
            .toValueTree()
            .createXml()
            ->toString (juce::XmlElement::TextFormat().withoutHeader().singleLine());
    }

    /** The kept and damaged files beside the filter file. */
    juce::StringArray keptFiles() const
    {
        // An empty result means that each kept edit was used up and none was set aside as damaged.
        juce::StringArray kept;

        for (const auto& name : namesInFolder (getFolder()))
            if (name.endsWith (".kept") || name.endsWith (".damaged"))
                kept.add (name);

        return kept;
    }

    /** Moves the tag out of every group of the editor's groups into the group of that name, as "Move to" does, and
        saves. */
    static void moveTag (FiltersEditor& target, const juce::String& tag, const juce::String& groupName)
    {
        // Works on a copy of the merged design, source groups included. The tag is removed
        // everywhere before it is added, so it ends in one group even if it starts in the target.
        auto design = target.getMergedDesign();

        for (auto& group : design.groups)
            group.tags.removeString (tag);

        // ADD_FAILURE does not stop the function, so with an unknown group the design is still
        // saved without the tag.
        if (! design.addTagsToGroup ({ tag }, groupName))
            ADD_FAILURE() << "no group " << groupName;

        target.setMergedDesign (design, true);
    }

    /** The group of the file that holds the tag; empty when none does. */
    juce::String groupHolding (const juce::String& tag) const
    {
        // Reads the file afresh instead of asking an editor, so it shows what was really written.
        // The first group with the tag wins.
        for (const auto& group : FilterDesign::loadFromFile (file).groups)
            if (group.tags.contains (tag))
                return group.name;

        return {};
    }

    // Declared before the editor, so it is destroyed after it.
    DefaultLookAndFeel laf;
    juce::File file;
    std::unique_ptr<FiltersEditor> editor;
    int filterChanges = 0, reloads = 0;
};
} // namespace

TEST_F (FiltersEditorTest, MergesTheUsersGroupsAfterTheSourcesGroups)
{
    // Of these groups, "mood" goes because its name differs from "Mood" only in case, "Kit" goes
    // whole, "Snare" included, since it repeats "Dark", and "By" goes with its author tag.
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

    // The sources now own "Src", "s1", "s2" and the unnamed group. The user's groups of those
    // names go, "Mood" loses "s1" and "Copies" loses its only tag, while the sources' unnamed
    // group stays last in the merged design.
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
    // The merged design mixes in what must not be saved: the source group, the source tag "s"
    // inside "Mood", the author group and the unnamed group.
    editor->setMergedDesign (makeDesign ("Src:s;*Mood:Dark|s;Kit:Snare;By:author/Ann;:loose"), false);
    EXPECT_FALSE (file.exists()) << "only a save writes";

    editor->setMergedDesign (makeDesign ("Src:s;*Mood:Dark|s;Kit:Snare|Kick;By:author/Ann;:loose"), true);
    EXPECT_EQ (describe (FilterDesign::loadFromFile (file)), "*Mood:Dark;Kit:Snare|Kick");

    const auto text = file.loadFileAsString();
    // Equal positions mean at most one "all=", and the starred "Mood" loaded above shows that
    // there is one. "Kit" therefore has none.
    EXPECT_EQ (text.indexOf ("all="), text.lastIndexOf ("all=")) << "\"all\" only for the All group";

    // What was saved comes back after a reload.
    auto second = makeEditor();
    second->setSourcesDesign (makeDesign ("Src:s"));
    EXPECT_EQ (describe (second->getMergedDesign()), "Src:s;*Mood:Dark;Kit:Snare|Kick");
    // TearDown() knows only the fixture's editor, so this local one is detached by hand.
    second->setLookAndFeel (nullptr);
}

TEST_F (FiltersEditorTest, AFailedWriteKeepsTheShownDesign)
{
    // The folder "missing" is not created, so the save has nowhere to write.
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
    // The editor is destroyed inside the test because closing is also a moment when a waiting edit
    // could be written. It also goes before the local counter that its callback refers to.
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
    // Only groups with a chip on enter the query, in the order of the design, so "Empty" is left
    // out.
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
    // Two picks on, one operator change that counted and two picks off make five.
    EXPECT_EQ (filterChanges, 5) << "once per pick that changed the query";
}

TEST_F (FiltersEditorTest, TagsThatDisappearLeaveTheQuery)
{
    editor = makeEditor();
    editor->setMergedDesign (makeDesign ("Mood:Dark|Warm;Kit:Snare"), false);
    pick (*editor, "Warm");
    pick (*editor, "Snare");
    // The two picks above were counted, so the count starts again for the change of design alone.
    filterChanges = 0;

    // "Warm" is replaced by "Hot", which does not inherit its on state. With no chip left on,
    // "Mood" leaves the query, and that is told once.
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
    // The second call changes nothing, so the count below stays at one.
    editor->setActive (false);
    EXPECT_TRUE (editor->getActiveFilter().groups.isEmpty());
    EXPECT_FALSE (editor->getFilterComp().isEnabled());
    EXPECT_EQ (filterChanges, 1);

    // Switching off kept the pick, so the same query is back without picking again.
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
    // The same groups are set before the state, so the restored "Warm" has a chip to show as on.
    restored->setMergedDesign (makeDesign ("Mood:Dark|Warm;Kit:Snare"), false);
    restored->setState (state);
    EXPECT_EQ (describe (restored->getQueryDesign()), "*Mood:Warm");
    EXPECT_FALSE (restored->isActive());
    EXPECT_TRUE (restored->getFilterComp().getDesign().groups[0].all) << "the shown switch follows the query";
    EXPECT_EQ (restored->getFilterComp().getOnTags(), juce::StringArray ({ "Warm" }));

    // Another type changes nothing; a query under another name restores only the switch.
    restored->setState (juce::ValueTree ("Other").setProperty ("active", true, nullptr));
    EXPECT_FALSE (restored->isActive());

    // This tree has no "active" property, and its query is named "Other" instead of "State". The
    // switch therefore turns on while the earlier query stays.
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
    // Without this, the height check below could pass on a filter editor that was not laid out.
    EXPECT_GT (comp.getBottom(), 0);
    EXPECT_EQ (editor->getHeight(), comp.getBottom() + 9);

    // The extra nine pixels come from setLayoutWidth() alone: after a change of groups the height
    // is exactly the filter editor's bottom edge.
    editor->setMergedDesign (makeDesign ("Mood:Dark|Warm;Kit:Snare;More:x"), false);
    EXPECT_EQ (editor->getHeight(), comp.getBottom());
}

TEST_F (FiltersEditorTest, KeptEditsOfTheNamesThatPresetsAndTheFileHoldAreApplied)
{
    // A preset's own tags, which "Move to" puts into groups, and a name the file took once, however long: every
    // later edit carries it.
    const auto longTag = juce::String::repeatedString ("x", 2000);
    const auto before = "Eras:80's;Long:" + longTag;
    const auto after = before + ";Styles:Drum'n'Bass|Trip<Day>;Rock/Pop:";
    ASSERT_TRUE (file.replaceWithText (makeDesign (before).toXmlText()));
    keep ({ { xmlOf (before), xmlOf (after) } });
    juce::ignoreUnused (DamagedFile::takeSetAside()); // what earlier tests of this process set aside

    editor = makeEditor();
    editor->writeKeptEdits();

    EXPECT_EQ (describe (FilterDesign::loadFromFile (file)), after);
    EXPECT_EQ (describe (editor->getMergedDesign()), after);
    EXPECT_EQ (keptFiles(), juce::StringArray());
    EXPECT_TRUE (DamagedFile::takeSetAside().empty());
}

TEST_F (FiltersEditorTest, AKeptFileWithAnUnsafeNameIsSetAsideWholeAndToldOnceAsDamaged)
{
    // This is the result of a valid first edit, which adds the group "Fine". Each case puts a bad
    // edit after it, so a file applied only in part would show "Fine".
    const auto fine = xmlOf ("Places:Road;Fine:");
    const auto longName = juce::String::repeatedString ("M", 5000);

    const struct
    {
        const char* label;
        // The after text is raw XML, and the reason is the end of the expected message. The first
        // case splits its literal after \x01 because a hex escape would also take in the "a" and
        // "d" that follow.
        juce::String after, reason;
    } cases[] = {
        { "a control character",
          "<Filter><group name=\"Ro\x01"
          "ad\" tags=\"Trip\"/></Filter>",
          "the group name \"Ro[U+0001]ad\" in its changes to the filter groups holds a control character." },
        { "a character reference to one", "<Filter><group name=\"Mood\" tags=\"Dark&#1;\"/></Filter>",
          "the tag \"Dark[U+0001]\" in its changes to the filter groups holds a control character." },
        { "the list separator", "<Filter><group name=\"Rock|Pop\" tags=\"\"/></Filter>",
          "the group name \"Rock|Pop\" in its changes to the filter groups holds \"|\", which separates the tags "
          "of a list." },
        { "a name of 5,000 characters", "<Filter><group name=\"" + longName + "\" tags=\"\"/></Filter>",
          "the group name \"" + longName.substring (0, 63) +
              "...\" in its changes to the filter groups is longer than 1024 characters." },
        { "an empty tag", "<Filter><group name=\"Mood\" tags=\"Dark||Warm\"/></Filter>",
          "the tag \"\" in its changes to the filter groups is empty." },
    };

    ASSERT_TRUE (file.replaceWithText (makeDesign ("Places:Road").toXmlText()));
    const auto groupsAtStart = file.loadFileAsString();
    juce::ignoreUnused (DamagedFile::takeSetAside()); // what earlier tests of this process set aside

    for (const auto& c : cases)
    {
        const auto kept = keep ({ { xmlOf ("Places:Road"), fine }, { fine, c.after } });
        auto refusals = 0;
        editor = makeEditor();
        editor->onKeptEditsRefused = [&refusals] (const juce::String&) { ++refusals; };
        editor->writeKeptEdits();

        EXPECT_EQ (file.loadFileAsString(), groupsAtStart) << c.label << ": nothing of it applied";
        EXPECT_EQ (keptFiles(), juce::StringArray (kept.getFileName() + ".damaged")) << c.label;

        const auto told = DamagedFile::takeSetAside();
        // Stops the test on a wrong count, since the next check reads the first entry.
        ASSERT_EQ (told.size(), 1u) << c.label;
        EXPECT_EQ (told[0].reason, "\"" + kept.getFileName() + "\" holds changes that cannot be applied: " + c.reason)
            << c.label;
        EXPECT_EQ (refusals, 0) << c.label << ": told by the damaged files' alert alone";

        // The editor must go within this pass, because its callback refers to the pass's own
        // counter.
        editor->setLookAndFeel (nullptr);
        editor.reset();
        // Removed so that the next case finds only its own file in the listing.
        kept.getSiblingFile (kept.getFileName() + ".damaged").deleteFile();
    }
}

TEST_F (FiltersEditorTest, TheGroupEditMadeLastWinsOverOneThatWaitedInMemoryOrOnDisk)
{
    const struct
    {
        const char* label;
        bool isHeldEditNewer; // the edit made while another instance held the file is the newer one
    } cases[] = {
        { "the held edit is the older", false },
        { "the held edit is the newer", true },
    };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (file.replaceWithText (makeDesign ("Places:Road;Zed:;Bob:").toXmlText()));
        // Both editors load the file before either edit, so each one's groups still show "Road" in
        // "Places" when it makes its move.
        auto a = makeEditor(), b = makeEditor();

        // The lock lasts until the lambda returns, so the move is made while the file is taken and
        // has to wait. The editor reports this as a problem.
        const auto editWhileHeld = [&]
        {
            const FileUpdateLock otherInstance (file);
            ASSERT_TRUE (otherInstance.isLocked());
            moveTag (*a, "Road", "Zed");
            EXPECT_TRUE (a->getProblem().isProblem()) << c.label;
        };

        // Edits in the same millisecond would have no order.
        if (c.isHeldEditNewer)
        {
            moveTag (*b, "Road", "Bob");
            juce::Thread::sleep (5);
            editWhileHeld();
        }
        else
        {
            editWhileHeld();
            juce::Thread::sleep (5);
            // This write finds the older edit waiting. "Road" goes to "Zed" first and then to
            // "Bob", so the later move decides.
            moveTag (*b, "Road", "Bob");
            EXPECT_EQ (groupHolding ("Road"), "Bob") << c.label << ": the older kept edit went first";

            // What another writer took is shown as the file holds it, not again over it.
            EXPECT_TRUE (a->reloadIfFileChanged()) << c.label;
            EXPECT_EQ (describe (a->getMergedDesign()), "Places:;Zed:;Bob:Road") << c.label;
        }

        a->setLookAndFeel (nullptr);
        // When the held edit is the newer one, nothing after it but the closing of the editors can
        // write it, so "Road" must reach "Zed" here.
        a.reset();
        b->setLookAndFeel (nullptr);
        b.reset();
        EXPECT_EQ (groupHolding ("Road"), c.isHeldEditNewer ? "Zed" : "Bob") << c.label;
        EXPECT_EQ (keptFiles(), juce::StringArray()) << c.label;
    }
}

TEST_F (FiltersEditorTest, AnEditTakenBackCountsAtItsTimeAgainstAnotherInstancesKeptEdit)
{
    const struct
    {
        const char* label;
        bool isKeptEditNewer;
    } cases[] = {
        { "the kept edit is older than the one taken back", false },
        { "the kept edit is newer", true },
    };

    for (const auto& c : cases)
    {
        const auto start = "Places:Road;Bob:";
        ASSERT_TRUE (file.replaceWithText (makeDesign (start).toXmlText()));
        // Stands for another instance's move of "Road" to "Bob". Its time is taken before this
        // editor's edits, which makes it the older one unless it is stamped again below.
        const KeptEdit other { xmlOf (start), xmlOf ("Places:;Bob:Road"), juce::Time::currentTimeMillis() };

        if (! c.isKeptEditNewer)
            keep ({ other }, "other");

        {
            // Another instance holds the file past this editor's close: both of its edits wait on disk.
            const FileUpdateLock otherInstance (file);
            ASSERT_TRUE (otherInstance.isLocked());
            juce::Thread::sleep (5);
            // The editor is made and destroyed while the lock is held, so even its closing cannot
            // write to the filter file.
            editor = makeEditor();
            moveTag (*editor, "Road", "Bob");
            // The two moves cancel out in the shown design but must still count. If they were
            // dropped, the older kept edit would leave "Road" in "Bob" instead of "Places".
            moveTag (*editor, "Road", "Places");
            EXPECT_EQ (describe (editor->getMergedDesign()), start) << c.label;
            editor->setLookAndFeel (nullptr);
            editor.reset();
        }

        if (c.isKeptEditNewer)
        {
            juce::Thread::sleep (5);
            // The same edit with a fresh time is now later than both moves, so "Road" ends in
            // "Bob".
            keep ({ { other.before, other.after, juce::Time::currentTimeMillis() } }, "other");
        }

        // The next start writes what was kept.
        editor = makeEditor();
        editor->writeKeptEdits();
        EXPECT_EQ (groupHolding ("Road"), c.isKeptEditNewer ? "Bob" : "Places") << c.label;
        EXPECT_EQ (describe (editor->getMergedDesign()), describe (FilterDesign::loadFromFile (file))) << c.label;
        EXPECT_EQ (keptFiles(), juce::StringArray()) << c.label;
        editor->setLookAndFeel (nullptr);
        editor.reset();
    }
}

TEST_F (FiltersEditorTest, AKeptRenameOfThePreviousFormIsTheOldestAndTheRenameMadeHereReachesItsGroup)
{
    // Kept by a version whose edits had neither times nor group ids: "GA" renamed to "GX", and "Road" put into it.
    ASSERT_TRUE (file.replaceWithText (makeDesign ("Places:Road;GA:").toXmlText()));
    // Written by hand because keep() adds a time to each edit, and this form must have none.
    ASSERT_TRUE (file.getSiblingFile (".User.filter.old.kept")
                     .replaceWithText ("<KeptChanges file=\"User.filter\"><Edit><Before>" + xmlOf ("Places:Road;GA:") +
                                       "</Before><After>" + xmlOf ("Places:;GX:Road") +
                                       "</After></Edit></KeptChanges>"));

    // The pane shows "GA", which the user renames.
    editor = makeEditor();
    auto renamed = editor->getMergedDesign();
    // Index 1 is "GA", after "Places".
    renamed.groups.getReference (1).name = "GY";
    editor->setMergedDesign (renamed, true);

    // The kept edit goes first and turns "GA" into "GX" with "Road" in it. The rename made here
    // started from "GA" but must still find that group, so the result is one "GY" holding "Road",
    // not a "GX" beside a "GY".
    EXPECT_EQ (describe (FilterDesign::loadFromFile (file)), "Places:;GY:Road");
    EXPECT_EQ (describe (editor->getMergedDesign()), "Places:;GY:Road") << "the pane shows what the file holds";
    EXPECT_EQ (keptFiles(), juce::StringArray());
}
