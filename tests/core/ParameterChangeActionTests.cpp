/*
 * Drives a ParameterChangeAction against a real ParameterManager and UndoHistory and checks the
 * parameter texts that undo and redo leave behind. The fixture loads two int parameters at 0, and
 * step() plays the editor: it changes the value first and then hands the history an action holding
 * both ends. The tests cover merging of a drag, extra changes carried by one action, and an index
 * that has no parameter.
 */
#include <gtest/gtest.h>

#include "core/ParameterChangeAction.h"
#include "core/UndoHistory.h"
#include "core/parameters/ParameterManager.h"

namespace
{
const char* const definition = R"(<PluginParameters application="Test">
  <param index="0" name="Gain" type="int" min="0" max="200" value="0"/>
  <param index="1" name="Partner" type="int" min="0" max="200" value="0"/>
</PluginParameters>)";

struct ParameterChangeActionTest : public ::testing::Test
{
    ParameterChangeActionTest() { manager.initialise(); }

    /** One value step of a drag, recorded as the editor records it. */
    void step (int index, int value)
    {
        // Read before the set below, because the manager holds just the new text afterwards and
        // the action needs the old one for undo.
        const auto old = manager.getParameterText (index);
        manager.setParameterText (index, juce::String (value));
        history.addMergeable (new ParameterChangeAction (manager, { index, old }, { index, juce::String (value) }));
    }

    juce::String text (int index) const { return manager.getParameterText (index); }

    ParameterManager manager { definition, (int) std::strlen (definition) };
    UndoHistory history;
};
} // namespace

TEST_F (ParameterChangeActionTest, AHundredStepDragIsOneStepAndABackAndForthDragIsNone)
{
    // The steps 0 to 1, 1 to 2 and so on to 99 to 100 share a merge key and fold into a single
    // change from 0 to 100, so one undo empties the history.
    for (int value = 1; value <= 100; ++value)
        step (0, value);

    history.undo();
    EXPECT_EQ (text (0), "0");
    EXPECT_FALSE (history.canUndo());
    history.redo();
    EXPECT_EQ (text (0), "100");

    // Starts from 100 and returns to 100, so the merged change has equal ends and is dropped. The
    // undo after the flush therefore reaches the first drag and gives 0, not 100.
    for (const auto value : { 120, 150, 100 })
        step (0, value);

    history.flushPendingAction();
    history.undo();
    EXPECT_EQ (text (0), "0") << "the drag back to its start left no step";
}

TEST_F (ParameterChangeActionTest, RedoAppliesLinkedAndGatheredChanges)
{
    manager.setParameterText (0, "5");
    manager.setParameterText (1, "6");
    // The manager already holds 5 and 6; the action only describes how they got there, from 1 and
    // 2. Parameter 1 comes in twice, as the linked change and as a gathered one.
    auto* action = new ParameterChangeAction (manager, { 0, "1" }, { 0, "5" });
    action->setLinkedChange ({ 1, "2" }, { 1, "6" });
    history.getPendingChanges().add ({ 1, "2", "6" });
    history.movePendingChangesInto (*action);
    EXPECT_TRUE (history.getPendingChanges().isEmpty());

    history.perform (action);
    EXPECT_EQ (text (0), "5") << "recording does not apply again";

    history.undo();
    EXPECT_EQ (text (0), "1");
    EXPECT_EQ (text (1), "2");
    history.redo();
    EXPECT_EQ (text (0), "5");
    EXPECT_EQ (text (1), "6");
}

TEST_F (ParameterChangeActionTest, MissingParameterFailsAndSizeCountsTexts)
{
    ParameterChangeAction gone (manager, { 99, "1" }, { 99, "22" });
    // The first perform() counts the change as already made, so it succeeds even without a
    // parameter 99. The second is a redo, has to apply the text, and fails.
    EXPECT_TRUE (gone.perform());
    EXPECT_FALSE (gone.perform());
    EXPECT_FALSE (gone.undo());
    // The two texts count by length, 1 for "1" and 2 for "22", on top of a constant 128.
    EXPECT_EQ (gone.getSizeInUnits(), 1 + 2 + 128);
    EXPECT_EQ (gone.getMergeKey(), "param:99");
}
