/*
 * Exercises UndoHistory with a plain map of integers in place of real parameters. A test changes a
 * knob first and then records a KnobAction; the history merges, drops or groups these steps, and
 * undo or redo writes the values back into the map. The fixture's helpers cover the three patterns
 * used: a bare drag, a gesture in its own transaction that marks slot 0 dirty, and a load that
 * marks it clean. Later tests check the clean marks, which changes count as undoable, and the
 * callbacks.
 */
#include <gtest/gtest.h>
#include <map>
#include <numeric>
#include <thread>
#include <vector>

#include "core/UndoHistory.h"

namespace
{
using Knobs = std::map<int, int>;

/** Sets one entry of a map; stands in for a parameter change in the history's own tests. */
class KnobAction : public MergeableAction
{
public:
    KnobAction (Knobs& knobsToUse, int indexToUse, int oldValueToUse, int newValueToUse)
        : knobs (knobsToUse), index (indexToUse), oldValue (oldValueToUse), newValue (newValueToUse)
    {
    }

    bool perform() override
    {
        // The caller has already set the knob when it records the action, so the first perform()
        // writes nothing. Later calls are redos and must apply the value.
        if (! std::exchange (firstPerform, false))
            knobs[index] = newValue;

        return true;
    }

    bool undo() override
    {
        knobs[index] = oldValue;
        return true;
    }

    juce::String getMergeKey() const override { return "param:" + juce::String (index); }
    void mergeWith (const MergeableAction& newer) override
    {
        // Keeps its own oldValue and takes over the newer end: 0 to 10 merged with 10 to 20
        // becomes 0 to 20. The cast relies on equal merge keys coming only from KnobActions.
        newValue = static_cast<const KnobAction&> (newer).newValue;
    }
    bool isNoOp() const override { return oldValue == newValue; }

private:
    Knobs& knobs;
    int index, oldValue, newValue;
    bool firstPerform = true;
};

struct UndoHistoryTest : public ::testing::Test
{
    /** Changes a knob as the editor's drag would: value first, then the step. */
    void drag (int index, const std::vector<int>& steps)
    {
        for (const auto value : steps)
        {
            // A knob not touched before is created by the map with value 0, which is why the tests
            // expect 0 after undoing a first change.
            const auto old = knobs[index];
            knobs[index] = value;
            history.addMergeable (new KnobAction (knobs, index, old, value));
        }
    }

    /** A knob gesture inside its own transaction, marking the slot dirty as the change hook does. */
    void recordedGesture (int index, int value)
    {
        history.beginTransaction();
        history.markDirty (0);
        drag (index, { value });
        // Moves the pending drag into the history while the transaction is still open; the
        // mergeable step would otherwise still be waiting when the transaction ends.
        history.flushPendingAction();
        history.endTransaction();
    }

    /** A content load as the plug-in and editor record it: one step, then the slot is clean. */
    void load (int value)
    {
        history.beginTransaction();
        const auto old = knobs[0];
        knobs[0] = value;
        history.perform (new KnobAction (knobs, 0, old, value));
        history.endTransaction();
        // The mark belongs to the state after the load, so it is set once the step is complete.
        history.markClean (0);
    }

    // Declared before history because recorded actions hold a reference to the map; members are
    // destroyed in reverse order, so the history goes first.
    Knobs knobs;
    UndoHistory history;
};
} // namespace

TEST_F (UndoHistoryTest, MergesDragsAndDropsStepsThatChangeNothing)
{
    std::vector<int> hundredSteps (100);
    std::iota (hundredSteps.begin(), hundredSteps.end(), 1);
    // The values 1 to 100 merge into one step from 0 to 100. It is still pending at the undo()
    // below, which must therefore include it without a flush.
    drag (1, hundredSteps);
    history.undo();
    EXPECT_EQ (knobs[1], 0) << "one undo restores the value before the whole drag";
    EXPECT_FALSE (history.canUndo());
    history.redo();
    EXPECT_EQ (knobs[1], 100);

    // A drag that ends where it began records nothing.
    history.clear();
    // Merges to a step from 0 to 0, which isNoOp() reports as changing nothing.
    drag (2, { 5, 9, 0 });
    history.flushPendingAction();
    EXPECT_FALSE (history.canUndo());
}

TEST_F (UndoHistoryTest, AnotherKnobFlushesThePendingStep)
{
    drag (1, { 10, 20 });
    // The key changes from param:1 to param:2, so this step cannot merge and the finished one, 0
    // to 20, has to be stored first.
    drag (2, { 30 });
    EXPECT_EQ (knobs[1], 20) << "recording a step does not apply it again";

    history.undo();
    EXPECT_EQ (knobs[2], 0);
    EXPECT_EQ (knobs[1], 20);
    history.undo();
    EXPECT_EQ (knobs[1], 0);
}

TEST_F (UndoHistoryTest, NestedTransactionsFormOneStep)
{
    EXPECT_EQ (history.beginTransaction(), 1);
    EXPECT_EQ (history.beginTransaction(), 2);
    drag (1, { 1 });
    // Flushing between the drags records two separate actions, so it is the outer transaction that
    // makes them one undo step.
    history.flushPendingAction();
    drag (2, { 2 });
    history.flushPendingAction();
    EXPECT_EQ (history.endTransaction(), 1);
    EXPECT_EQ (history.endTransaction(), 0);
    EXPECT_EQ (history.endTransaction(), 0) << "depth never goes below zero";

    history.undo();
    EXPECT_EQ (knobs[1], 0);
    EXPECT_EQ (knobs[2], 0);
    EXPECT_FALSE (history.canUndo());
}

TEST_F (UndoHistoryTest, CleanMarksFollowUndoAndRedo)
{
    load (7);
    EXPECT_TRUE (history.isClean (0));

    recordedGesture (1, 3);
    EXPECT_FALSE (history.isClean (0));

    history.undo();
    EXPECT_TRUE (history.isClean (0)) << "back at the loaded state";
    history.redo();
    EXPECT_FALSE (history.isClean (0));

    history.undo();
    recordedGesture (2, 4); // replaces the undone step
    EXPECT_FALSE (history.isClean (0));
    history.undo();
    EXPECT_TRUE (history.isClean (0));

    history.undo(); // before the load: the slot showed something else
    EXPECT_FALSE (history.isClean (0));
    history.redo();
    EXPECT_TRUE (history.isClean (0));
}

TEST_F (UndoHistoryTest, AChangeOutsideTheHistoryIsNeverCleanAgain)
{
    load (7);
    recordedGesture (1, 3);
    history.clearCleanMarks (0); // host automation: cannot be undone

    // The history holds two steps, the gesture and the load, so the third undo() finds nothing.
    // Even at the loaded value the slot must not count as clean.
    for (int i = 0; i < 3; ++i)
    {
        history.undo();
        EXPECT_FALSE (history.isClean (0)) << "undo " << i;
    }

    load (8);
    EXPECT_TRUE (history.isClean (0));
    history.clear();
    EXPECT_FALSE (history.isClean (0)) << "clear forgets the marks; the plug-in marks clean slots again";
}

TEST_F (UndoHistoryTest, OnlyMessageThreadChangesOfTheRecordedParameterAreUndoable)
{
    EXPECT_FALSE (history.isUndoableChange (1)) << "no gesture, no transaction";

    history.setGestureRecording (true, 1);
    EXPECT_TRUE (history.isUndoableChange (1));
    EXPECT_FALSE (history.isUndoableChange (2)) << "another control's change during the gesture";

    // Starts as true so that the check fails unless the thread really stored false; join() makes
    // the value readable here.
    bool undoableOnAudioThread = true;
    std::thread audio ([&] { undoableOnAudioThread = history.isUndoableChange (1); });
    audio.join();
    EXPECT_FALSE (undoableOnAudioThread);

    // Ends the gesture, so the next result depends on the open transaction alone, which covers
    // parameter 2 as well.
    history.setGestureRecording (false);
    history.beginTransaction();
    EXPECT_TRUE (history.isUndoableChange (2));
    history.endTransaction();
}

TEST_F (UndoHistoryTest, ExcludedParametersAndCallbacks)
{
    // Added in descending order, with 18 lying between the two, so the lookup can rely neither on
    // the order of the calls nor on a range.
    history.excludeParameter (20);
    history.excludeParameter (17);
    EXPECT_TRUE (history.isExcluded (17));
    EXPECT_FALSE (history.isExcluded (18));

    int undoOrRedo = 0, changed = 0, performed = 0;
    history.onUndoOrRedo = [&] { ++undoOrRedo; };
    history.onChanged = [&] { ++changed; };
    history.onPerformed = [&] { ++performed; };

    drag (1, { 1 });
    drag (1, { 2 });
    EXPECT_EQ (changed, 1) << "a merged step is not announced";
    history.undo();
    EXPECT_EQ (performed, 1);
    EXPECT_EQ (undoOrRedo, 1);
    history.undo(); // nothing left
    EXPECT_EQ (undoOrRedo, 1);
}
