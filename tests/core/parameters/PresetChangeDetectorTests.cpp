/*
 * Follows a preset slot from the first parameter edit to the star behind the preset's name. The
 * detector watches the parameters in the slot's ranges and calls its hook during each watched
 * change, but the star is written later from the message loop. Hence the tests compare the name
 * before and after pumping. suspend() stops the watching, and reset() resumes it, drops a pending
 * mark and takes the modified state from the current name.
 */
#include <gtest/gtest.h>
#include <thread>

#include "core/parameters/ParameterManager.h"
#include "core/parameters/PresetChangeDetector.h"
#include "core/parameters/PresetDescription.h"
#include "support/MessageLoop.h"

namespace
{
// Parameters 0 and 1 fall into the slot's range; 2 exists to be left out of it.
const char* const definition = R"(<PluginParameters application="Test">
  <param index="0" name="Gain" type="float" min="0" max="10" value="1"/>
  <param index="1" name="Steps" type="int" min="0" max="10" value="3"/>
  <param index="2" name="Outside" type="int" min="0" max="10" value="0"/>
</PluginParameters>)";

struct PresetChangeDetectorTest : public ::testing::Test
{
    PresetChangeDetectorTest()
    {
        manager.initialise();
        description.nameParameterIndex = ParameterManager::presetNameIndex;
        // The end is exclusive, so this covers 0 and 1. The preset name parameter lies outside
        // too, and writing it does not count as an edit.
        description.ranges.addRange ({ 0, 2 });
    }

    juce::String presetName() const { return manager.getParameterText (ParameterManager::presetNameIndex); }
    void setPresetName (const juce::String& name)
    {
        manager.setParameterText (ParameterManager::presetNameIndex, name);
    }

    ParameterManager manager { definition, (int) std::strlen (definition) };
    PresetDescription description;
};
} // namespace

TEST_F (PresetChangeDetectorTest, ChangesInOneLoopTurnAddExactlyOneStar)
{
    PresetChangeDetector detector (description, manager);
    int hookCalls = 0;
    detector.onChange = [&hookCalls] (Parameter&) { ++hookCalls; };
    setPresetName ("Pad");

    manager.setParameterText (0, "2");
    manager.setParameterText (1, "5");
    std::thread audio ([this] { manager.setParameterText (0, "3"); });
    // Joining first makes it safe to read hookCalls here, as the hook ran on the other thread for
    // that change.
    audio.join();
    EXPECT_EQ (presetName(), "Pad") << "the mark is written on the message thread";
    EXPECT_TRUE (detector.isMarkPending());

    MessageLoop::pump (50);
    EXPECT_EQ (presetName(), "Pad*");
    // Two changes from this thread and one from the other: the hook runs for each, while the star
    // is added once.
    EXPECT_EQ (hookCalls, 3);
    EXPECT_TRUE (detector.isMarkedModified());

    manager.setParameterText (0, "4");
    MessageLoop::pump (50);
    EXPECT_EQ (presetName(), "Pad*");

    manager.setParameterText (2, "7");
    // The fourth call came from setting parameter 0 to 4 above, and parameter 2 adds none.
    EXPECT_EQ (hookCalls, 4) << "parameters outside the slot are not watched";
}

TEST_F (PresetChangeDetectorTest, ANameEndingInStarGetsNoSecondMark)
{
    // A state saved while modified brings its name back with the mark, and a reset detector must not add another.
    PresetChangeDetector detector (description, manager);
    setPresetName ("Lead*");
    // After a reset the modified state is read from the name, so the star already there counts as
    // the mark.
    detector.reset();
    EXPECT_TRUE (detector.isMarkedModified());

    manager.setParameterText (0, "2");
    MessageLoop::pump (50);
    EXPECT_EQ (presetName(), "Lead*");
}

TEST_F (PresetChangeDetectorTest, SuspendedDetectorIgnoresChangesUntilReset)
{
    PresetChangeDetector detector (description, manager);
    int hookCalls = 0;
    detector.onChange = [&hookCalls] (Parameter&) { ++hookCalls; };
    setPresetName ("Pad");

    detector.suspend();
    manager.setParameterText (0, "2");
    MessageLoop::pump (50);
    EXPECT_EQ (presetName(), "Pad");
    EXPECT_EQ (hookCalls, 0);

    // Ends the suspension, so the next change reaches the hook and schedules a mark.
    detector.reset();
    manager.setParameterText (0, "3");
    detector.reset(); // cancels the pending mark
    MessageLoop::pump (50);
    EXPECT_EQ (presetName(), "Pad");
    // The hook had already run for the change to 3, and the second reset withdrew just the mark.
    EXPECT_EQ (hookCalls, 1);
}

TEST_F (PresetChangeDetectorTest, WithoutATextNameParameterOnlyTheHookRuns)
{
    // -1 stands for no name parameter, and 1 is an int parameter, which cannot hold a star.
    for (const auto nameIndex : { -1, 1 })
    {
        description.nameParameterIndex = nameIndex;
        PresetChangeDetector detector (description, manager);
        int hookCalls = 0;
        detector.onChange = [&hookCalls] (Parameter&) { ++hookCalls; };
        setPresetName ("Pad");

        // Gives 4 in the first turn and 6 in the second. The manager is shared by both turns, so a
        // repeated value would not be a change and the hook would stay silent.
        manager.setParameterText (0, juce::String (nameIndex + 5));
        MessageLoop::pump (50);
        EXPECT_EQ (hookCalls, 1) << "name index " << nameIndex;
        EXPECT_EQ (presetName(), "Pad") << "name index " << nameIndex;
        // Steps keeps its 3, so the detector does not write to a name parameter of the wrong type.
        EXPECT_EQ (manager.getParameterText (1), "3") << "name index " << nameIndex;
    }
}
