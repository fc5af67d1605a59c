/*
 * Compares the precise text of a parameter before and after a gesture, wheel turn, reset or load
 * and hands a difference to the undo history as an action. Start notifications store a text and
 * switch on the history's gathering; the matching end notifications build the step and switch it
 * off, so they have to come in pairs. currentValues is keyed by the touched parameter and filters
 * repeated change notices, while startValues is keyed by the parameter the step is recorded for.
 * Content loads keep their state per slot in loads, from beforeContentLoad to afterContentLoad.
 */
#include "editor/EditorUndoRecorder.h"

#include "core/BasePlugin.h"
#include "core/ParameterChangeAction.h"
#include "core/PresetLoadAction.h"
#include "core/SampleLoadAction.h"
#include "core/UndoHistory.h"
#include "core/parameters/ParameterManager.h"
#include "core/parameters/Preset.h"

namespace
{
/** The content as the text a load is compared by. */
juce::String contentText (const Preset& content, const ParameterManager& manager)
{
    // Both sides of a comparison must be written with the same two flags, or equal content could
    // give different texts.
    return content.createXml (manager, true, true)->toString();
}
} // namespace

EditorUndoRecorder::EditorUndoRecorder (BasePlugin& pluginToUse)
    : plugin (pluginToUse), history (pluginToUse.getUndoHistory()), manager (pluginToUse.getParameterManager())
{
}

EditorUndoRecorder::~EditorUndoRecorder()
{
    // The history lives on after this object, so transactions still open for interactions and
    // loads are closed here; nothing else would end them.
    controlsReplaced();

    for (int slot = 0; slot < ContentSlots::numSlots; ++slot)
        endLoadTransaction (slot);
}

bool EditorUndoRecorder::isRecording() const
{
    // An undo or redo changes parameters and content itself; recording those changes would add new
    // steps while old ones are being applied.
    return plugin.isUndoEnabled() && ! history.isReplaying();
}

//==============================================================================
void EditorUndoRecorder::interactionStarted (const ParameterController* controller)
{
    if (! isRecording())
        return;

    // A wheel step still waiting to merge is finished first, so that it stays outside the new
    // transaction.
    history.flushPendingAction();
    history.beginTransaction();
    // The entry is the proof that a transaction was opened. interactionEnded closes one only when
    // it finds the entry, so an interaction begun while recording was off ends nothing.
    openInteractions.add (controller);
}

void EditorUndoRecorder::interactionEnded (const ParameterController* controller)
{
    // Whether recording is on now does not matter: a transaction this interaction opened must close.
    if (const auto index = openInteractions.indexOf (controller); index >= 0)
    {
        openInteractions.remove (index);
        history.endTransaction();
    }
}

void EditorUndoRecorder::controlsReplaced()
{
    // One end per entry, to balance the beginTransaction calls: three open interactions need three
    // ends.
    for (int i = openInteractions.size(); --i >= 0;)
        history.endTransaction();

    openInteractions.clearQuick();
    history.setGestureRecording (false);
}

void EditorUndoRecorder::gestureStarted (Parameter* parameter)
{
    if (parameter == nullptr)
        return;

    // Stored even when nothing is recorded, because valueChanged needs it to filter repeated
    // notices with undo disabled as well.
    currentValues.set (parameter->getIndex(), textOf (parameter));

    if (! isRecording())
        return;

    // Closes a pending wheel step, so this gesture becomes a step of its own instead of joining
    // it.
    history.flushPendingAction();
    auto* recorded = findRecordedParameter (parameter);

    if (recorded == nullptr)
        return;

    // An earlier gesture or wheel turn on this parameter did not end: its change is a step of its own.
    if (startValues.contains (recorded->getIndex()))
        recordSinceStart (recorded, false);

    startValues.set (recorded->getIndex(), textOf (recorded));

    // The partner follows through valueChanged during the gesture, so its start text is needed to
    // put both changes into one step.
    if (auto* partner = partnerOf (recorded))
        startValues.set (partner->getIndex(), textOf (partner));

    history.setGestureRecording (true, recorded->getIndex());
}

void EditorUndoRecorder::gestureEnded (Parameter* parameter)
{
    stepEnded (parameter, false);
}

void EditorUndoRecorder::wheelStarted (Parameter* parameter)
{
    if (parameter == nullptr)
        return;

    currentValues.set (parameter->getIndex(), textOf (parameter));

    // Unlike gestureStarted, no flush follows: the pending step has to stay open for this turn to
    // merge into it.
    if (! isRecording())
        return;

    auto* recorded = findRecordedParameter (parameter);

    if (recorded == nullptr)
        return;

    // A turn that continues keeps the text its first step started from.
    if (! startValues.contains (recorded->getIndex()))
        startValues.set (recorded->getIndex(), textOf (recorded));

    if (auto* partner = partnerOf (recorded); partner != nullptr && ! startValues.contains (partner->getIndex()))
        startValues.set (partner->getIndex(), textOf (partner));

    history.setGestureRecording (true, recorded->getIndex());
}

void EditorUndoRecorder::wheelEnded (Parameter* parameter)
{
    stepEnded (parameter, true);
}

// Shared end of gestures and wheel turns; mergeable decides whether the step may still grow. A
// start text is missing when recording was off at the start, and then there is no step.
void EditorUndoRecorder::stepEnded (Parameter* parameter, bool mergeable)
{
    if (parameter == nullptr)
        return;

    currentValues.remove (parameter->getIndex());

    if (isRecording())
        if (auto* recorded = findRecordedParameter (parameter);
            recorded != nullptr && startValues.contains (recorded->getIndex()))
            recordSinceStart (recorded, mergeable);

    // Done whether or not a step was recorded, so gathering does not stay on when recording was
    // switched off meanwhile.
    history.setGestureRecording (false);
}

void EditorUndoRecorder::valueChanged (Parameter* parameter)
{
    if (parameter == nullptr)
        return;

    const auto index = parameter->getIndex();

    // Within a gesture a notice with an unchanged text stops here: if the stored text is "0.50"
    // and the new one is "0.50" too, the partner is not synced again. Outside a gesture there is
    // nothing to compare with and the partner is synced at once.
    if (currentValues.contains (index))
    {
        const auto text = textOf (parameter);

        if (currentValues[index] == text)
            return;

        currentValues.set (index, text);
    }

    manager.syncLinkedParameter (index);
}

void EditorUndoRecorder::resetToContentValue (Parameter* parameter)
{
    // The manager may name another parameter to reset than the one given; null means there is
    // nothing to reset.
    auto* reset = parameter != nullptr ? manager.getResetParameter (parameter) : nullptr;

    if (reset == nullptr)
        return;

    auto* partner = partnerOf (reset);
    const auto recording = isRecording();
    // Both old texts must be taken before the loop below overwrites the values.
    const ParameterSnapshot oldValue { reset->getIndex(), textOf (reset) };
    const ParameterSnapshot oldPartner =
        partner != nullptr ? ParameterSnapshot { partner->getIndex(), textOf (partner) } : ParameterSnapshot {};

    // Switched on before the values change, so that changes they cause elsewhere are gathered and
    // go into the same step.
    if (recording)
        history.setGestureRecording (true, reset->getIndex());

    // The partner may be null and is skipped then. The resets happen even when nothing is
    // recorded.
    for (auto* target : { reset, partner })
    {
        if (target == nullptr)
            continue;

        plugin.resetParameterToContentValue (target->getIndex());

        if (onParameterReset != nullptr)
            onParameterReset (target);

        // A gesture under way on it compares with the reset value from now on.
        if (currentValues.contains (target->getIndex()))
            currentValues.set (target->getIndex(), textOf (target));
    }

    if (! recording)
        return;

    const ParameterSnapshot newPartner =
        partner != nullptr ? ParameterSnapshot { partner->getIndex(), textOf (partner) } : ParameterSnapshot {};
    // Recorded while gathering is still on, and not mergeable, so a later wheel turn starts a new
    // step.
    record (oldValue, { reset->getIndex(), textOf (reset) }, oldPartner, newPartner, false);
    history.setGestureRecording (false);
}

//==============================================================================
void EditorUndoRecorder::beforeContentLoad (int slot)
{
    // A load inside another slot's load belongs to the outer one and gets no transaction of its
    // own.
    if (! juce::isPositiveAndBelow (slot, ContentSlots::numSlots) || ! isRecording() || isOtherSlotLoading (slot))
        return;

    auto& load = loads[(size_t) slot];
    // Closes what an earlier load of this slot left open when its afterContentLoad did not come;
    // otherwise the flag below would stand for two transactions.
    endLoadTransaction (slot);
    load.before = plugin.createContent();
    plugin.storeContent (load.before.get(), slot);
    load.snapshots.clearQuick();

    // Values of the listed parameters are kept beside the content, so a change to one of them
    // counts even when the content text stays the same.
    for (const auto index : plugin.getContentLoadParameters (slot))
        if (const auto* parameter = manager.getParameter (index))
            load.snapshots.add ({ index, textOf (parameter) });

    history.flushPendingAction();
    // Opened before the load starts, so steps recorded while it runs fall into the same
    // transaction as the load.
    history.beginTransaction();
    load.isTransactionOpen = true;
}

void EditorUndoRecorder::afterContentLoad (int slot)
{
    if (! juce::isPositiveAndBelow (slot, ContentSlots::numSlots))
        return;

    auto& load = loads[(size_t) slot];

    // Without a stored "before" there is nothing to compare. The transaction is closed on this
    // path too, in case recording was switched off during the load.
    if (! isRecording() || load.before == nullptr || isOtherSlotLoading (slot))
    {
        load.before.reset();
        endLoadTransaction (slot);
        return;
    }

    auto after = plugin.createContent();
    plugin.storeContent (after.get(), slot);
    juce::Array<std::pair<ParameterSnapshot, ParameterSnapshot>> changes;

    // Keeps just the parameters whose text differs: "0.2" before and "0.7" now gives one pair, an
    // equal text none.
    for (const auto& snapshot : load.snapshots)
        if (const auto* parameter = manager.getParameter (snapshot.index))
            if (const auto now = textOf (parameter); now != snapshot.valueText)
                changes.add ({ snapshot, { snapshot.index, now } });

    load.snapshots.clearQuick();
    // Taken before the contents are moved into the action, as the action's last argument needs the
    // lengths of both texts.
    const auto beforeText = contentText (*load.before, manager), afterText = contentText (*after, manager);

    // Two empty texts do not count as proof of equal content, so that load is still recorded.
    if (beforeText.isNotEmpty() && beforeText == afterText && changes.isEmpty())
    {
        load.before.reset();
        endLoadTransaction (slot);
        return;
    }

    // The last argument grows with the stored content: texts of 1000 and 1200 characters give 1000
    // + 1200 + 128 = 2328.
    auto action =
        std::make_unique<PresetLoadAction> (plugin.getContentSlots(), slot, std::move (load.before), std::move (after),
                                            beforeText.length() + afterText.length() + 128);

    for (const auto& change : changes)
        action->addParameterChange (change.first, change.second);

    // The history outlives the editor and this recorder.
    action->onReplay = [recorder = juce::WeakReference<EditorUndoRecorder> (this)] (int replayedSlot)
    {
        if (recorder != nullptr && recorder->onContentLoadReplayed != nullptr)
            recorder->onContentLoadReplayed (replayedSlot);
    };

    // Must come before the transaction closes, so that the load and what was recorded during it
    // stay one step.
    history.perform (action.release());
    endLoadTransaction (slot);
}

void EditorUndoRecorder::sampleLoaded (int sampleSlot, const SampleDesc& oldDesc, const SampleDesc& newDesc,
                                       const juce::Array<ParameterSnapshot>& oldValues)
{
    if (! isRecording())
        return;

    juce::Array<std::pair<ParameterSnapshot, ParameterSnapshot>> changes;

    // The old texts come from the caller, as there is no callback before a sample load in which to
    // take them here.
    for (const auto& snapshot : oldValues)
        if (const auto* parameter = manager.getParameter (snapshot.index))
            if (const auto now = textOf (parameter); now != snapshot.valueText)
                changes.add ({ snapshot, { snapshot.index, now } });

    // Loading the same sample again without a changed parameter leaves no step.
    if (oldDesc == newDesc && changes.isEmpty())
        return;

    auto action = std::make_unique<SampleLoadAction> (plugin.getSampleSlots(), manager, sampleSlot, oldDesc, newDesc);

    for (const auto& change : changes)
        action->addParameterChange (change.first, change.second);

    // Holds a weak reference, since the action can be replayed after the editor and this recorder
    // are gone.
    action->onReplay = [recorder = juce::WeakReference<EditorUndoRecorder> (this)] (int replayedSlot)
    {
        if (recorder != nullptr && recorder->onSampleLoadReplayed != nullptr)
            recorder->onSampleLoadReplayed (replayedSlot);
    };

    history.perform (action.release());
}

//==============================================================================
Parameter* EditorUndoRecorder::findRecordedParameter (Parameter* parameter) const
{
    // The step may belong to another parameter than the touched one. Null means no step, either
    // because the manager names none or because the history excludes it.
    auto* recorded = manager.getUndoParameter (parameter);
    return recorded != nullptr && ! history.isExcluded (recorded->getIndex()) ? recorded : nullptr;
}

juce::String EditorUndoRecorder::textOf (const Parameter* parameter) const
{
    return parameter->getPreciseValueText();
}

Parameter* EditorUndoRecorder::partnerOf (const Parameter* parameter) const
{
    return manager.getLinkedParameter (parameter->getIndex());
}

void EditorUndoRecorder::recordSinceStart (Parameter* recorded, bool mergeable)
{
    // Copied before the removal on the next line. Callers check that a start text exists.
    const ParameterSnapshot oldValue { recorded->getIndex(), startValues[recorded->getIndex()] };
    startValues.remove (recorded->getIndex());
    ParameterSnapshot oldPartner, newPartner;

    // If the partner has no start text, both partner snapshots stay empty and record treats it as
    // unchanged.
    if (auto* partner = partnerOf (recorded); partner != nullptr && startValues.contains (partner->getIndex()))
    {
        oldPartner = { partner->getIndex(), startValues[partner->getIndex()] };
        newPartner = { partner->getIndex(), textOf (partner) };
        startValues.remove (partner->getIndex());
    }

    record (oldValue, { recorded->getIndex(), textOf (recorded) }, oldPartner, newPartner, mergeable);
}

void EditorUndoRecorder::record (const ParameterSnapshot& oldValue, const ParameterSnapshot& newValue,
                                 const ParameterSnapshot& oldPartner, const ParameterSnapshot& newPartner,
                                 bool mergeable)
{
    const auto partnerChanged = ! oldPartner.isEmpty() && oldPartner.valueText != newPartner.valueText;

    // Gathered changes alone are enough for a step: a value that went from "0.3" and back to "0.3"
    // is still recorded when other parameters changed along with it.
    if (oldValue.valueText == newValue.valueText && ! partnerChanged && history.getPendingChanges().isEmpty())
    {
        history.getPendingChanges().clearQuick();
        return;
    }

    auto action = std::make_unique<ParameterChangeAction> (manager, oldValue, newValue);

    if (partnerChanged)
        action->setLinkedChange (oldPartner, newPartner);

    // Moved in before the action is handed over, so one undo reverts them together with the
    // parameter.
    history.movePendingChangesInto (*action);

    if (mergeable)
        history.addMergeable (action.release());
    else
        history.perform (action.release());
}

bool EditorUndoRecorder::isOtherSlotLoading (int slot) const
{
    // The slot itself is left out, as its own load is the one being asked about.
    for (int other = 0; other < ContentSlots::numSlots; ++other)
        if (other != slot && plugin.getContentSlots().isLoading (other))
            return true;

    return false;
}

void EditorUndoRecorder::endLoadTransaction (int slot)
{
    // Reads and clears the flag in one go, so a second call for the slot ends nothing. The slot
    // must be in range; it is not checked here.
    if (std::exchange (loads[(size_t) slot].isTransactionOpen, false))
        history.endTransaction();
}
