/*
 * Records changes as undo steps and tracks, for each slot, the steps at which it shows its loaded
 * state. Actions reach the juce::UndoManager through perform(), either directly or from a pending
 * mergeable step that is flushed before anything else is recorded, undone or redone. Position goes
 * up by one with a new step or a redo and down by one with an undo, and clean marks are ranges of
 * positions. Epoch, raised by undo(), tells range ends set before an undo from those set after it.
 * Outside a transaction, markDirty() has to run before its step is recorded.
 */
#include "core/UndoHistory.h"

#include <juce_events/juce_events.h>

#include "core/ParameterChangeAction.h"

UndoHistory::UndoHistory()
{
    // The audio thread may clear marks while the message thread adds one; room made here keeps the spin
    // lock's holder from allocating in the common case.
    for (auto& marks : cleanMarks)
        marks.intervals.ensureStorageAllocated (16);
}

UndoHistory::~UndoHistory() = default;

int UndoHistory::beginTransaction()
{
    // Only the outermost level starts a new step, so nested transactions are undone as one. Begin,
    // begin, two performs, end, end moves position by 1; a transaction without an action leaves it
    // alone.
    if (depth.load() == 0)
    {
        manager.beginNewTransaction();
        actionInCurrentTransaction.store (false);
    }

    return ++depth;
}

int UndoHistory::endTransaction()
{
    if (depth.load() > 0)
        --depth;

    return depth.load();
}

void UndoHistory::perform (juce::UndoableAction* action)
{
    std::unique_ptr<juce::UndoableAction> owned (action);
    flushPendingAction();

    const auto startsTransaction = depth.load() == 0;

    if (startsTransaction)
        manager.beginNewTransaction();

    // Inside a transaction only the first action moves position; later ones join its step. The
    // marks are adjusted before the callbacks below, which may ask isClean().
    if (startsTransaction || ! actionInCurrentTransaction.load())
    {
        actionInCurrentTransaction.store (true);
        truncateCleanMarks (++position);
    }

    manager.perform (owned.release());
    call (onPerformed);
    call (onChanged);
}

void UndoHistory::addMergeable (MergeableAction* action)
{
    std::unique_ptr<MergeableAction> owned (action);
    const auto key = owned->getMergeKey();

    // With equal keys the pending action absorbs the new one, which is deleted on return. No step
    // was added, so onChanged is not called.
    if (pendingAction != nullptr && key == pendingKey)
    {
        pendingAction->mergeWith (*owned);
        return;
    }

    flushPendingAction();
    pendingAction = std::move (owned);
    pendingKey = key;
    call (onChanged);
}

void UndoHistory::flushPendingAction()
{
    if (pendingAction == nullptr)
        return;

    // Moved out before perform(), which flushes again: with the member still set, the two would
    // call each other without end.
    auto action = std::move (pendingAction);
    pendingKey.clear();

    if (! action->isNoOp())
        perform (action.release());
}

void UndoHistory::undo()
{
    flushPendingAction();

    if (! manager.canUndo())
        return;

    // The flag covers only the manager's own work. The callbacks run after it is cleared and
    // position has moved, so they can ask isClean() for the new state.
    replaying.store (true);
    manager.undo();
    replaying.store (false);
    --position;
    ++epoch;
    call (onUndoOrRedo);
    call (onChanged);
}

void UndoHistory::redo()
{
    // Recording a pending step discards the steps that could be redone, so canRedo() is asked only
    // after the flush.
    flushPendingAction();

    if (! manager.canRedo())
        return;

    replaying.store (true);
    manager.redo();
    replaying.store (false);
    ++position;
    call (onUndoOrRedo);
    call (onChanged);
}

void UndoHistory::clear()
{
    // A pending step that changes something still goes through perform() and its callbacks before
    // everything is emptied. Excluded parameters survive a clear.
    flushPendingAction();
    manager.clearUndoHistory();
    depth.store (0);
    gestureRecording.store (false);
    recordedParameter.store (-1);
    pendingChanges.clearQuick();
    position.store (0);
    actionInCurrentTransaction.store (false);

    for (auto& marks : cleanMarks)
    {
        const juce::SpinLock::ScopedLockType lock (marks.lock);
        marks.intervals.clearQuick();
    }

    call (onCleared);
    call (onChanged);
}

bool UndoHistory::canUndo() const
{
    // The pending step is not in the manager yet, but undo() flushes it first, so it counts.
    return manager.canUndo() || pendingAction != nullptr;
}

bool UndoHistory::canRedo() const
{
    return manager.canRedo();
}

void UndoHistory::setGestureRecording (bool isRecording, int recordedIndex)
{
    recordedParameter.store (isRecording ? recordedIndex : -1);
    gestureRecording.store (isRecording);
}

void UndoHistory::movePendingChangesInto (ParameterChangeAction& action)
{
    for (const auto& change : pendingChanges)
        action.addValueChange ({ change.index, change.oldText }, { change.index, change.newText });

    pendingChanges.clearQuick();
}

bool UndoHistory::isUndoableChange (int parameterIndex) const
{
    if (! juce::MessageManager::existsAndIsCurrentThread())
        return false;

    // A gesture overrules an open transaction: while parameter 5 is recorded, a change of 7 is
    // refused even at depth 1. A negative index lets any parameter through.
    if (gestureRecording.load())
    {
        const auto recorded = recordedParameter.load();
        return recorded < 0 || recorded == parameterIndex;
    }

    return depth.load() > 0;
}

void UndoHistory::markClean (int slot)
{
    if (! juce::isPositiveAndBelow (slot, numSlots))
        return;

    auto& marks = cleanMarks[(size_t) slot];
    const juce::SpinLock::ScopedLockType lock (marks.lock);
    const auto p = position.load();

    if (! marks.intervals.isEmpty())
    {
        auto& last = marks.intervals.getReference (marks.intervals.size() - 1);

        if (last.end == openEnd && last.start == p)
            return;

        // The open range stops where the new one starts: opened at 2 and marked again at 5, the
        // slot has [2, 5) and an open range from 5.
        if (last.end == openEnd && last.start < p)
        {
            last.end = p;
            last.epoch = epoch.load();
        }
    }

    marks.intervals.add ({ p, openEnd, 0 });
}

void UndoHistory::markDirty (int slot)
{
    if (! juce::isPositiveAndBelow (slot, numSlots))
        return;

    auto& marks = cleanMarks[(size_t) slot];
    const juce::SpinLock::ScopedLockType lock (marks.lock);
    const auto p = position.load();
    const auto e = epoch.load();
    // Inside a transaction that already holds an action, the change joins that step.
    const auto end = depth.load() > 0 && actionInCurrentTransaction.load() ? p : p + 1;

    for (auto& interval : marks.intervals)
    {
        if (interval.start > p)
            continue;

        // An end beyond p from an older epoch belongs to steps that were undone, so it moves.
        // Closed at 6, undone to 3 and changed again outside a transaction, the range now ends at
        // 4. An end set since the last undo stays.
        if (interval.end == openEnd || (interval.end > p && interval.epoch != e))
        {
            interval.end = end;
            interval.epoch = e;
        }
    }
}

void UndoHistory::clearCleanMarks (int slot)
{
    if (! juce::isPositiveAndBelow (slot, numSlots))
        return;

    auto& marks = cleanMarks[(size_t) slot];
    const juce::SpinLock::ScopedLockType lock (marks.lock);
    marks.intervals.clearQuick();
}

bool UndoHistory::isClean (int slot) const
{
    if (! juce::isPositiveAndBelow (slot, numSlots))
        return false;

    auto& marks = cleanMarks[(size_t) slot];
    const juce::SpinLock::ScopedLockType lock (marks.lock);
    const auto p = position.load();

    // Ranges are half-open: [2, 5) is clean at 2, 3 and 4 but not at 5, where the change stands.
    for (const auto& interval : marks.intervals)
        if (interval.start <= p && (interval.end == openEnd || p < interval.end))
            return true;

    return false;
}

void UndoHistory::excludeParameter (int index)
{
    excludedParameters.add (index);
}

bool UndoHistory::isExcluded (int index) const
{
    return excludedParameters.contains (index);
}

// Takes the position of the step being recorded. If a change closed a range at 4, was undone to 3
// and another step now becomes 4, the epochs differ and the range opens again. If the new step
// itself called markDirty(), the end carries the current epoch and stays.
void UndoHistory::truncateCleanMarks (int newPosition)
{
    const auto e = epoch.load();

    for (auto& marks : cleanMarks)
    {
        const juce::SpinLock::ScopedLockType lock (marks.lock);
        auto& intervals = marks.intervals;

        intervals.removeIf ([newPosition] (const CleanInterval& interval) { return interval.start >= newPosition; });

        // A step that was undone and is now replaced no longer separates the slot from its clean state.
        for (auto& interval : intervals)
            if (interval.end != openEnd && interval.end >= newPosition && interval.epoch != e)
                interval.end = openEnd;
    }
}

void UndoHistory::call (const std::function<void()>& callback)
{
    // Calling an empty std::function throws, and the owner may leave any callback unset.
    if (callback != nullptr)
        callback();
}
