#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <memory>

#include <juce_data_structures/juce_data_structures.h>

#include "core/MergeableAction.h"

class ParameterChangeAction;

/** The plug-in's undo and redo of parameter changes and content loads. Wraps a juce::UndoManager and adds
    nested transactions, a pending mergeable step, a position counter and, for every content slot, clean
    marks that tell after an undo or redo whether the slot again shows exactly what was loaded.

    Message thread, except the clean-mark operations and the state queries marked "Any thread": the preset
    change hook reaches those from whatever thread changed a parameter. The counters they read are atomics
    and each slot's marks have their own spin lock.
*/
class UndoHistory
{
public:
    UndoHistory();
    ~UndoHistory();

    static constexpr int numSlots = 32;

    //==============================================================================
    /** Opens a transaction, or nests one inside the open one. Returns the new depth. */
    int beginTransaction();

    /** Closes one level; never goes below 0. Returns the new depth. */
    int endTransaction();

    /** Records an action whose change has already happened (its first perform does nothing). Flushes the
        pending step first. Takes ownership.
    */
    void perform (juce::UndoableAction* action);

    /** Merges the action into the pending step when their keys match, else flushes the pending step and
        keeps this one pending. Takes ownership.
    */
    void addMergeable (MergeableAction* action);

    /** Records the pending step, or drops it when it changes nothing. */
    void flushPendingAction();

    void undo();
    void redo();

    /** Forgets every step, every open transaction and every clean mark. */
    void clear();

    bool canUndo() const;
    bool canRedo() const;

    //==============================================================================
    /** A change the editor gathers during a gesture besides the recorded parameter (a linked partner). */
    struct PendingChange
    {
        int index = -1;
        juce::String oldText, newText;
    };

    /** Set and cleared by the editor around a recorded gesture; recordedIndex is the parameter whose change
        the gesture records, -1 when the editor cannot tell.
    */
    void setGestureRecording (bool isRecording, int recordedIndex = -1);

    juce::Array<PendingChange>& getPendingChanges() noexcept { return pendingChanges; }

    /** Moves the gathered changes into the action's value lists. */
    void movePendingChangesInto (ParameterChangeAction& action);

    //==============================================================================
    /** Any thread. True while an undo or redo is being applied. */
    bool isReplaying() const noexcept { return replaying.load(); }

    /** Any thread. */
    int getTransactionDepth() const noexcept { return depth.load(); }

    /** Any thread. */
    bool isGestureRecording() const noexcept { return gestureRecording.load(); }

    /** Any thread. Whether a change of this parameter, made now on the calling thread, ends up in the
        history: only changes on the message thread can, and only while the editor records a gesture of that
        parameter or, without a gesture, holds a transaction open. Host automation and MIDI never count, even
        when they arrive during a gesture on another control.
    */
    bool isUndoableChange (int parameterIndex) const;

    //==============================================================================
    /** Marks the slot clean at the current position. */
    void markClean (int slot);

    /** Any thread. Ends the slot's clean state where the change now being made will stand. */
    void markDirty (int slot);

    /** Any thread. The slot can no longer become clean by undoing or redoing. */
    void clearCleanMarks (int slot);

    bool isClean (int slot) const;

    //==============================================================================
    void excludeParameter (int index);

    /** Whether the editor must not record changes of this parameter. */
    bool isExcluded (int index) const;

    //==============================================================================
    std::function<void()> onUndoOrRedo; // after every undo and redo
    std::function<void()> onCleared;    // after clear()
    std::function<void()> onPerformed;  // after every recorded action
    std::function<void()> onChanged;    // after every perform, undo, redo, clear and new pending step

private:
    struct CleanInterval
    {
        int start = 0;
        int end = openEnd;
        int epoch = 0;
    };

    struct CleanMarks
    {
        juce::Array<CleanInterval> intervals;
        juce::SpinLock lock;
    };

    static constexpr int openEnd = -1;

    juce::UndoManager manager { 10485760, 30 };
    std::atomic<bool> replaying { false };
    std::atomic<int> depth { 0 };
    std::atomic<int> position { 0 };
    std::atomic<bool> actionInCurrentTransaction { false };
    std::atomic<int> epoch { 0 };
    std::atomic<bool> gestureRecording { false };
    std::atomic<int> recordedParameter { -1 };
    juce::Array<PendingChange> pendingChanges;
    std::unique_ptr<MergeableAction> pendingAction;
    juce::String pendingKey;
    std::array<CleanMarks, numSlots> cleanMarks;
    juce::SortedSet<int> excludedParameters;

    void truncateCleanMarks (int newPosition);
    static void call (const std::function<void()>& callback);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UndoHistory)
};
