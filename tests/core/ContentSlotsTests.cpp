/*
 * Covers the slots that hold loaded content: loading, the "*" that marks a modified name, undo and
 * redo of loads, and finding the source that an item id names. A small test plug-in with one
 * preset slot is the stage; a recorder turns knobs and counts recorded and replayed loads, and a
 * counting core sees the begin and end of each load. Loads take effect at once, but marks and
 * change notices arrive through the message loop, so tests pump it before they check those. Undo
 * history and content slot share the notion of a clean state, and many checks compare the two.
 */
#include <gtest/gtest.h>
#include <thread>

#include "content/ContentGroupList.h"
#include "core/BasePluginCore.h"
#include "core/ContentSlots.h"
#include "core/parameters/PresetChangeDetector.h"
#include "support/ContentLoadRecorder.h"
#include "support/FolderContentSource.h"
#include "support/MessageLoop.h"
#include "support/TempFolder.h"
#include "support/TestContentHost.h"

namespace
{
// Parameters 0 to 2 belong to the preset slot and parameter 3 lies outside it. The defaults matter
// to the tests: Steps goes back to 3 when a preset does not mention it.
const char* const definition = R"(<PluginParameters application="Test">
  <param index="0" name="Gain" type="int" min="0" max="10" value="1"/>
  <param index="1" name="Mode" type="enum" enum="Boost;Attenuation" value="Boost"/>
  <param index="2" name="Steps" type="int" min="0" max="10" value="3"/>
  <param index="3" name="Outside" type="int" min="0" max="10" value="0"/>
</PluginParameters>)";

/** Counts the content-load brackets the core receives. */
struct CountingCore : public BasePluginCore
{
    using BasePluginCore::BasePluginCore;
    // Begin and end are counted apart, so a load that opens without closing shows as a difference
    // between the two.
    void beginContentLoad (int) override { ++numBegins; }
    void endContentLoad (int) override { ++numEnds; }
    int numBegins = 0, numEnds = 0;
};

/** A plug-in with one preset slot over parameters 0 to 2 and undo enabled. */
struct TestPlugin : public BasePlugin
{
    TestPlugin() : BasePlugin (std::make_unique<ParameterManager> (definition, (int) std::strlen (definition)))
    {
        // Called here and not from the base constructor, because virtual calls reach the overrides
        // below only once the base part is complete. The core already exists, as members are built
        // before this body runs.
        initialise();
    }

    bool hasPresets() const override { return true; }
    int getNumPresetParameters() const override { return 3; }
    bool isUndoEnabled() const override { return true; }
    BasePluginCore* getCore() const override { return core.get(); }
    juce::String getDescription() const override { return {}; }
    juce::String getVersion() const override { return {}; }
    juce::String getWebPage() const override { return {}; }
    juce::String getYear() const override { return {}; }
    juce::String getBuildDate() const override { return {}; }

    // Built from the parameter manager, which the base constructor has set up by the time members
    // are initialised.
    std::unique_ptr<CountingCore> core = std::make_unique<CountingCore> (getParameterManager());
};

struct ContentSlotsTest : public ::testing::Test
{
    ContentSlotsTest()
    {
        // What the end of start-up does: the loaded state is clean with nothing to undo.
        slots.captureCurrentContent (0);
        history.clear();
    }

    /** A preset of the user folder that sets Gain and Mode and lacks Steps. */
    Preset makeLoadable (const juce::String& name, int gain, const juce::String& location = {})
    {
        // Steps is left out on purpose, so that loads can show what happens to a parameter the
        // preset lacks.
        const juce::String xml ("<Preset author=\"Author of " + name + "\"><Parameters><param name=\"Gain\" value=\"" +
                                juce::String (gain) +
                                "\"/><param name=\"Mode\" value=\"Attenuation\"/></Parameters></Preset>");
        Preset preset (xml, manager(), false, name);
        // The location identifies the item along with its name. The default form "dir/User/Pad" is
        // the id of an item in the user source.
        preset.attributes.location = location.isEmpty() ? "dir/User/" + name : location;
        return preset;
    }

    ParameterManager& manager() { return plugin.getParameterManager(); }
    juce::String name() { return slots.getContentName (0); }
    juce::String text (int index) { return manager().getParameterText (index); }

    /** The user turns a knob of the slot; the "*" arrives with the next loop turn. */
    void turnKnob (int index, const juce::String& value)
    {
        recorder.recordGesture (index, value);
        // Without this turn of the loop the name would still lack its mark.
        MessageLoop::pump (30);
    }

    TempFolder temp; // sources the slots take keep their user data here; outlives the plug-in
    // The host's settings lie inside the temporary folder, so it has to come after temp, and the
    // plug-in after both. The references and the recorder depend on the plug-in and therefore
    // follow it.
    TestContentHost host { temp.folder.getChildFile ("settings") };
    TestPlugin plugin;
    ContentSlots& slots { plugin.getContentSlots() };
    UndoHistory& history { plugin.getUndoHistory() };
    ContentLoadRecorder recorder { plugin };
};
} // namespace

TEST_F (ContentSlotsTest, LoadRunsThreeStepsAndResetsMissingParameters)
{
    // Moves Steps off its default, so that the 3 expected after the load can only come from the
    // reset.
    manager().setParameterText (2, "9");
    int contentChanged = 0;
    slots.onContentChanged = [&contentChanged] (int) { ++contentChanged; };

    const auto pad = makeLoadable ("Pad", 5);
    slots.loadPresetIntoSlot (&pad, 0, true, true);

    EXPECT_EQ (text (0), "5");
    EXPECT_EQ (text (1), "Attenuation");
    EXPECT_EQ (text (2), "3") << "a parameter the preset lacks returns to its default";
    EXPECT_EQ (name(), "Pad");
    EXPECT_EQ (slots.getItemAttributes (0).author, "Author of Pad");
    // One begin and one end show that the load reached the core as a single bracket, reset
    // included.
    EXPECT_EQ (plugin.core->numBegins, 1);
    EXPECT_EQ (plugin.core->numEnds, 1);
    EXPECT_FALSE (slots.isLoading (0));
    // The preset names two parameters but the capture holds three, since it covers the full range
    // of the slot.
    EXPECT_EQ (slots.getCurrentContent (0)->getNumValues(), 3) << "the load captured the slot";

    // A mark caused by the load itself would arrive with this turn of the loop, so the name is
    // checked again after it.
    MessageLoop::pump (30);
    EXPECT_EQ (name(), "Pad") << "a load never marks its own changes";
    EXPECT_EQ (contentChanged, 1);
    EXPECT_TRUE (history.isClean (0));
}

TEST_F (ContentSlotsTest, SameItemUnmodifiedIsSkippedAndReloadedAfterAChange)
{
    const auto pad = makeLoadable ("Pad", 5);
    slots.loadPresetIntoSlot (&pad, 0, true, true);
    // Counts from here on are relative to this number: the skipped load adds nothing and each real
    // one adds one.
    const auto loadsBefore = plugin.core->numBegins;

    slots.loadPresetIntoSlot (&pad, 0, true, true);
    EXPECT_EQ (plugin.core->numBegins, loadsBefore) << "nothing happens for the item already shown";
    EXPECT_EQ (recorder.numLoadsRecorded, 1);

    // The name still reads "Pad" here, so the skip cannot go by the name alone; the changed value
    // has to be noticed as well.
    manager().setParameterText (0, "7"); // the "*" is still pending
    slots.loadPresetIntoSlot (&pad, 0, true, true);
    EXPECT_EQ (plugin.core->numBegins, loadsBefore + 1);
    EXPECT_EQ (text (0), "5");

    turnKnob (0, "8");
    EXPECT_EQ (name(), "Pad*");
    slots.loadPresetIntoSlot (&pad, 0, true, true);
    EXPECT_EQ (plugin.core->numBegins, loadsBefore + 2);
    EXPECT_EQ (name(), "Pad");

    // Same name and same values, so nothing but the location can cause this load.
    const auto samePadElsewhere = makeLoadable ("Pad", 5, "Factory/Pad");
    slots.loadPresetIntoSlot (&samePadElsewhere, 0, true, true);
    EXPECT_EQ (plugin.core->numBegins, loadsBefore + 3) << "another location is another item";
}

TEST_F (ContentSlotsTest, CleanMarksFollowEditsUndoAndRedo)
{
    const auto pad = makeLoadable ("Pad", 5);
    slots.loadPresetIntoSlot (&pad, 0, true, true);

    turnKnob (0, "8");
    EXPECT_EQ (name(), "Pad*");
    EXPECT_FALSE (history.isClean (0));

    // Gain goes from 5 to 8, back to 5 and to 8 again. The mark follows the distance from the
    // loaded state and not the mere fact that something was edited.
    history.undo();
    MessageLoop::pump (30);
    EXPECT_EQ (text (0), "5");
    EXPECT_EQ (name(), "Pad") << "back at the loaded state the mark goes";
    EXPECT_TRUE (history.isClean (0));

    history.redo();
    MessageLoop::pump (30);
    EXPECT_EQ (text (0), "8");
    EXPECT_EQ (name(), "Pad*");
    EXPECT_FALSE (history.isClean (0));
}

TEST_F (ContentSlotsTest, AChangeOutsideAnyGestureIsNeverCleanUntilTheNextLoad)
{
    const auto pad = makeLoadable ("Pad", 5);
    slots.loadPresetIntoSlot (&pad, 0, true, true);
    // Gives the undo further down a recorded step to take back, from 8 to 5.
    turnKnob (0, "8");

    // Host automation from the audio thread during a gesture on another control.
    history.beginTransaction();
    history.setGestureRecording (true, 1);
    // Joined at once, so the change surely falls inside the gesture while still coming from a
    // thread other than the one recording it.
    std::thread audio ([this] { manager().setParameterText (2, "6"); });
    audio.join();
    history.setGestureRecording (false);
    history.endTransaction();
    MessageLoop::pump (30);

    // Undo takes back what was recorded, and the other thread's change of Steps from 3 to 6 was
    // not. The slot therefore still differs from the preset, and calling it clean would hide that.
    history.undo();
    MessageLoop::pump (30);
    EXPECT_FALSE (history.isClean (0));
    EXPECT_EQ (name(), "Pad*") << "parameter 2 still differs from the preset";

    const auto lead = makeLoadable ("Lead", 2);
    // A load sets every parameter of the slot, Steps included, so it ends the doubtful state.
    slots.loadPresetIntoSlot (&lead, 0, true, true);
    EXPECT_TRUE (history.isClean (0));
    EXPECT_EQ (name(), "Lead");
}

TEST_F (ContentSlotsTest, UndoOfAPresetLoadRestoresThePreviousContent)
{
    const auto pad = makeLoadable ("Pad", 5);
    slots.loadPresetIntoSlot (&pad, 0, true, true);
    const auto lead = makeLoadable ("Lead", 2);
    slots.loadPresetIntoSlot (&lead, 0, true, true);
    EXPECT_EQ (recorder.numLoadsRecorded, 2);

    // Takes back the second load: Gain returns from 2 to 5, and the name and location come back
    // with it. The replay goes through the load path again, so the recorder must count it as a
    // replay and not as a new step.
    history.undo();
    MessageLoop::pump (30);
    EXPECT_EQ (text (0), "5");
    EXPECT_EQ (name(), "Pad");
    EXPECT_EQ (slots.getItemAttributes (0).location, "dir/User/Pad");
    EXPECT_EQ (recorder.numReplays, 1);
    EXPECT_EQ (recorder.numLoadsRecorded, 2) << "the replayed load is not recorded again";
    EXPECT_TRUE (history.isClean (0));

    history.redo();
    MessageLoop::pump (30);
    EXPECT_EQ (text (0), "2");
    EXPECT_EQ (name(), "Lead");
    // Undo and redo each replay once, which makes two.
    EXPECT_EQ (recorder.numReplays, 2);
}

TEST_F (ContentSlotsTest, AnUnchangedLoadRecordsNoStep)
{
    const auto pad = makeLoadable ("Pad", 5);
    slots.loadPresetIntoSlot (&pad, 0, true, true);
    // Applies values the slot already has, so there is nothing to undo. The transaction opened for
    // the load must still be closed, as the depth of 0 shows.
    slots.reloadCurrentContent (0);
    EXPECT_EQ (recorder.numLoadsRecorded, 1);
    EXPECT_EQ (history.getTransactionDepth(), 0);
}

TEST_F (ContentSlotsTest, ANameThatEndsInAStarGetsNoSecondMark)
{
    // Content saved while modified (a host state, a default state) comes back with its mark.
    const auto star = makeLoadable ("Star*", 4);
    slots.loadPresetIntoSlot (&star, 0, true, true);
    MessageLoop::pump (30);
    EXPECT_EQ (name(), "Star*");

    // The name already ends in the mark, so a change leaves it alone instead of producing
    // "Star**".
    turnKnob (0, "9");
    EXPECT_EQ (name(), "Star*");

    // Clearing normally declares the present state clean, as the fixture's constructor relies on.
    // A marked name overrides that, because the content was already modified when it was saved.
    history.clear();
    EXPECT_FALSE (history.isClean (0)) << "a name that shows the mark is not clean after a clear";
}

TEST_F (ContentSlotsTest, ResetToContentValueUsesTheCapturedContent)
{
    const auto pad = makeLoadable ("Pad", 5);
    slots.loadPresetIntoSlot (&pad, 0, true, true);
    manager().setParameterText (0, "9");
    manager().setParameterText (3, "9");

    // Gain returns to 5, the value of the loaded preset, and not to its default of 1. Parameter 3
    // belongs to no slot, so the call leaves it at 9.
    slots.resetParameterToContentValue (0);
    slots.resetParameterToContentValue (3);
    EXPECT_EQ (text (0), "5");
    EXPECT_EQ (text (3), "9") << "outside every slot";
    EXPECT_EQ (slots.findContentSlotOfParameter (2), 0);
    EXPECT_EQ (slots.findContentSlotOfParameter (3), -1);
}

TEST_F (ContentSlotsTest, ItemIdsNameTheirSourceAndItem)
{
    const auto userFolder = temp.folder.getChildFile ("User"), factoryFolder = temp.folder.getChildFile ("Factory");
    ASSERT_TRUE (userFolder.createDirectory() && factoryFolder.createDirectory());
    FolderContentSource::writeItemFile (userFolder.getChildFile ("Pad.txt"), {}, "user pad");

    auto user = std::make_unique<FolderContentSource> (host, "User", userFolder, FolderContentSource::Options());
    auto factory =
        std::make_unique<FolderContentSource> (host, "Factory", factoryFolder, FolderContentSource::Options());
    // Ownership moves to the slots below, so plain pointers are kept for comparing. They stay
    // valid while the slots hold the sources.
    auto* const userSource = user.get();
    auto* const factorySource = factory.get();
    // Reads the folder into the item list; the file written above can then be found by its id.
    userSource->rebuildItems (false);
    slots.setPresetSources (std::move (user), std::move (factory));

    struct Case
    {
        const char* id;
        ContentSource* expected;
    };
    // An id without a folder part falls to the factory source, just like one that starts with
    // "Factory/". The "dir/User/" form reaches the user source. An expansion id finds nothing
    // without groups, and neither does an unknown prefix or an empty id.
    const Case cases[] = { { "Factory/Pad", factorySource }, { "Pad", factorySource }, { "dir/User/Pad", userSource },
                           { "exp/Drums/Kick", nullptr },    { "other/Pad", nullptr }, { "", nullptr } };

    for (const auto& c : cases)
    {
        EXPECT_EQ (slots.getContentSourceForId (c.id, 0), c.expected) << "id \"" << c.id << "\"";
        // The same ids name nothing for content type 29, so the type has to match as well as the
        // name.
        EXPECT_EQ (slots.getContentSourceForId (c.id, 29), nullptr) << "id \"" << c.id << "\" for type 29";
    }

    auto* item = slots.findContentItem ("dir/User/Pad", 0);
    ASSERT_NE (item, nullptr);
    EXPECT_EQ (item->name, "Pad");
    EXPECT_EQ (slots.findContentItem ("dir/User/Missing", 0), nullptr);

    int changes = 0;
    slots.onContentChanged = [&changes] (int) { ++changes; };
    EXPECT_TRUE (slots.reloadContentItem ("dir/User/Pad", 0));
    EXPECT_EQ (userSource->lastLoaded, "user pad");
    // The id does name the factory source, but its folder holds no item, so the reload fails. It
    // must also send no notice, which is why a single change is expected.
    EXPECT_FALSE (slots.reloadContentItem ("Factory/Pad", 0));
    MessageLoop::pump (30);
    EXPECT_EQ (changes, 1);
}

TEST_F (ContentSlotsTest, RenamingTheLoadedItemRenamesTheContentAndNoOtherRenameDoes)
{
    const auto userFolder = temp.folder.getChildFile ("User"), factoryFolder = temp.folder.getChildFile ("Factory");
    ASSERT_TRUE (userFolder.createDirectory() && factoryFolder.createDirectory());
    auto user = std::make_unique<FolderContentSource> (host, "User", userFolder, FolderContentSource::Options());
    auto factory =
        std::make_unique<FolderContentSource> (host, "Factory", factoryFolder, FolderContentSource::Options());
    auto* const userSource = user.get();
    auto* const factorySource = factory.get();
    slots.setPresetSources (std::move (user), std::move (factory));

    const auto pad = makeLoadable ("Pad", 3);
    // Puts the content into the slot directly, so its name and location are set without either
    // source having the item.
    slots.applyContent (&pad, 0, true);
    ASSERT_EQ (name(), "Pad");

    struct Case
    {
        const char* what;
        ContentSource* source;
        const char *oldName, *newName, *expectedName, *expectedLocation;
    };
    // The order matters, as the rows run on one slot. The first two must leave "Pad" in place; the
    // third matches it in spite of the letter case, and the location is rewritten together with
    // the name.
    const Case cases[] = {
        { "another item of the same source", userSource, "Lead", "Lead 2", "Pad", "dir/User/Pad" },
        { "an item of that name in another source", factorySource, "Pad", "Other", "Pad", "dir/User/Pad" },
        { "the loaded item, named in another letter case", userSource, "pad", "Soft Pad", "Soft Pad",
          "dir/User/Soft Pad" },
    };

    for (const auto& c : cases)
    {
        slots.contentItemRenamed (c.source, c.oldName, c.newName, 0);
        EXPECT_EQ (name(), c.expectedName) << c.what;
        EXPECT_EQ (slots.getItemAttributes (0).location, c.expectedLocation) << c.what;
    }

    // Adds the mark, so the rename has to match "Soft Pad" against the shown "Soft Pad*" and put
    // the mark back behind the new name.
    turnKnob (0, "5");
    ASSERT_EQ (name(), "Soft Pad*");
    slots.contentItemRenamed (userSource, "Soft Pad", "Softer", 0);
    EXPECT_EQ (name(), "Softer*") << "still modified";
}

TEST_F (ContentSlotsTest, ExpansionIdsNameTheSourcesOfTheirGroups)
{
    EXPECT_TRUE (slots.getExpansionContentSources (0).isEmpty()) << "no groups, no expansion sources";

    const auto drumsFolder = temp.folder.getChildFile ("Drums"), keysFolder = temp.folder.getChildFile ("Keys");
    ASSERT_TRUE (drumsFolder.createDirectory() && keysFolder.createDirectory());
    FolderContentSource::writeItemFile (drumsFolder.getChildFile ("Kick.txt"), {}, "expansion kick");

    // A second kind of source, so the lookups can show that a matching name is not enough when the
    // content type differs.
    FolderContentSource::Options otherKind;
    otherKind.kind = 5;
    auto drums = std::make_unique<FolderContentSource> (host, "Drums", drumsFolder, FolderContentSource::Options());
    auto* const drumsSource = drums.get();
    auto keys = std::make_unique<FolderContentSource> (host, "Keys", keysFolder, otherKind);
    auto* const keysSource = keys.get();
    // Filled before the source is handed over, so the item can be found once the groups are in
    // place.
    drumsSource->rebuildItems (false);

    auto groups = std::make_unique<ContentGroupList>();
    groups->add (std::make_unique<ContentGroup>())->addSource (std::move (drums));
    groups->add (std::make_unique<ContentGroup>())->addSource (std::move (keys));
    slots.setContentGroups (std::move (groups));

    // Keys is missing from the list for type 0 because its kind is 5; the same id resolves to it
    // further down once type 5 is asked for.
    EXPECT_EQ (slots.getExpansionContentSources (0), juce::Array<ContentSource*> { drumsSource });
    EXPECT_EQ (slots.getContentSourceForId ("exp/DRUMS/Kick", 0), drumsSource) << "names compare ignoring case";
    EXPECT_EQ (slots.getContentSourceForId ("exp/Keys/Rhodes", 0), nullptr) << "a source of another type";
    EXPECT_EQ (slots.getContentSourceForId ("exp/Keys/Rhodes", 5), keysSource);
    EXPECT_EQ (slots.getContentSourceForId ("exp/Strings/Violin", 0), nullptr);

    auto* item = slots.findContentItem ("exp/Drums/Kick", 0);
    ASSERT_NE (item, nullptr);
    EXPECT_EQ (item->source, drumsSource);
    EXPECT_TRUE (slots.reloadContentItem ("exp/Drums/Kick", 0));
    EXPECT_EQ (drumsSource->lastLoaded, "expansion kick");
}

TEST_F (ContentSlotsTest, ContentTypesAndTheNotPresetableSlot)
{
    EXPECT_EQ (plugin.getContentTypeName (0), "Presets");
    EXPECT_EQ (plugin.getContentTypeName (29), "NotPresetableParams");
    // Three type numbers have names, but looking up "NotPresetableParams" by name gives -1, so the
    // two directions do not mirror each other.
    EXPECT_EQ (plugin.getContentTypeName (30), "EditorStateContent");
    EXPECT_EQ (plugin.getContentTypeName (1), "");
    EXPECT_EQ (plugin.getContentTypeByName ("Presets"), 0);
    EXPECT_EQ (plugin.getContentTypeByName ("NotPresetableParams"), -1);
    EXPECT_EQ (plugin.getContentNameParameterIndex (0), ParameterManager::presetNameIndex);
    EXPECT_EQ (plugin.getContentNameParameterIndex (29), -1);

    juce::SparseSet<int> ranges;
    // The end of the range is not included, so it covers parameter 3 alone and the stored preset
    // holds one value.
    ranges.addRange ({ 3, 4 });
    plugin.setNotPresetableRanges (ranges);
    manager().setParameterText (3, "7");

    Preset stored;
    // A version other than the one expected afterwards shows that storing overwrites it.
    stored.version = "0.9";
    slots.storeContent (&stored, 29);
    EXPECT_EQ (stored.version, "1.0");
    EXPECT_EQ (stored.name, "");
    ASSERT_EQ (stored.getNumValues(), 1);
    EXPECT_EQ (stored.getValueRecord (0).valueText, "7");

    // Changes the value between storing and applying, so the 7 that follows must come from the
    // stored preset.
    manager().setParameterText (3, "2");
    slots.applyContent (&stored, 29, true);
    EXPECT_EQ (text (3), "7");
    EXPECT_EQ (name(), "---") << "slot 29 has no name parameter";
}

TEST_F (ContentSlotsTest, HostAutomationDuringAnUndoStillCounts)
{
    const auto pad = makeLoadable ("Pad", 5);
    slots.loadPresetIntoSlot (&pad, 0, true, true);
    const auto lead = makeLoadable ("Lead", 2);
    slots.loadPresetIntoSlot (&lead, 0, true, true);

    // Runs in the middle of the replay, where changes made by the undo itself must not count as
    // edits. The separate thread is what sets the host's change apart.
    recorder.duringReplay = [this]
    {
        std::thread audio ([this] { manager().setParameterText (2, "9"); });
        audio.join();
    };

    history.undo();
    MessageLoop::pump (30);
    // The undo did restore the first preset's Gain of 5, but Steps stands at 9 where that content
    // has 3, so the slot may not be called clean.
    EXPECT_EQ (text (0), "5");
    EXPECT_FALSE (history.isClean (0));
    EXPECT_EQ (name(), "Pad*") << "parameter 2 was changed by the host, not by the undo";
}
