#pragma once

#include <array>
#include <functional>
#include <memory>

#include <juce_core/juce_core.h>

#include "content/SampleDesc.h"
#include "core/ContentSlots.h"
#include "core/parameters/ParameterSnapshot.h"

class BasePlugin;
class Parameter;
class ParameterController;
class ParameterManager;
class Preset;
class UndoHistory;

/**
    Turns what the user does in the editor into steps of the plug-in's undo history: a control's press or drag is one
    step when it changed the value, consecutive wheel turns on one parameter merge into one step, a whole interaction
    with a control of several parameters is one transaction, a reset of a control (and its linked partner) is one
    step, and content and sample loads are steps of their own. Records nothing while undo is disabled or an undo or
    redo is being applied. Values are kept as precise value texts, so a step restores the exact value.

    The editor owns it and feeds it the notifications of its controls and the plug-in's load callbacks. Message
    thread.
*/
class EditorUndoRecorder
{
public:
    /** The plug-in outlives the recorder. */
    explicit EditorUndoRecorder (BasePlugin& plugin);
    ~EditorUndoRecorder();

    /** Undo is enabled and no undo or redo is being applied. */
    bool isRecording() const;

    //==============================================================================
    /** A control of several parameters: its whole mouse interaction is one transaction. An interaction that opened
        a transaction always closes it, even when recording was switched off meanwhile. */
    void interactionStarted (const ParameterController* controller);
    void interactionEnded (const ParameterController* controller);

    /** The controls were replaced (a new skin) in the middle of what the user did: the transactions of their open
        interactions close and the history stops gathering for their gestures. */
    void controlsReplaced();

    /** A press or drag of the parameter's control: one step from start to end when the value changed. */
    void gestureStarted (Parameter* parameter);
    void gestureEnded (Parameter* parameter);

    /** One wheel turn; consecutive turns on one parameter merge into one step. */
    void wheelStarted (Parameter* parameter);
    void wheelEnded (Parameter* parameter);

    /** The control changed its parameter: the linked partner follows. */
    void valueChanged (Parameter* parameter);

    /** Sets the parameter (or the one the manager names for it) and its linked partner back to their values in the
        current content, as one step; onParameterReset is told of each. */
    void resetToContentValue (Parameter* parameter);

    //==============================================================================
    /** The plug-in's content-load callbacks: a load that changed the slot's content, or a parameter the product
        lists for the slot, becomes one step; a load inside another slot's load is not recorded. */
    void beforeContentLoad (int slot);
    void afterContentLoad (int slot);

    /** The plug-in's sample-loaded callback: a load that changed the slot's sample or one of its parameters becomes
        one step. */
    void sampleLoaded (int sampleSlot, const SampleDesc& oldDesc, const SampleDesc& newDesc,
                       const juce::Array<ParameterSnapshot>& oldValues);

    //==============================================================================
    /** Each is called when set. */
    std::function<void (Parameter*)> onParameterReset; // after a reset set the parameter back
    std::function<void (int)> onContentLoadReplayed;   // with the content slot, after an undo or redo of a load
    std::function<void (int)> onSampleLoadReplayed;    // with the sample slot, after an undo or redo of a load

private:
    /** What a content load of one slot keeps between its two callbacks. */
    struct SlotLoad
    {
        std::unique_ptr<Preset> before;
        juce::Array<ParameterSnapshot> snapshots;
        bool isTransactionOpen = false;
    };

    BasePlugin& plugin;
    UndoHistory& history;
    ParameterManager& manager;
    juce::HashMap<int, juce::String> currentValues { 101 }; // parameter index -> text while a gesture is under way
    juce::HashMap<int, juce::String> startValues { 101 };   // parameter index -> text when the gesture began
    std::array<SlotLoad, ContentSlots::numSlots> loads;
    juce::Array<const ParameterController*> openInteractions; // only compared, never called

    Parameter* findRecordedParameter (Parameter* parameter) const;
    juce::String textOf (const Parameter* parameter) const;
    Parameter* partnerOf (const Parameter* parameter) const;

    /** Records the change of the parameter since its start text (and of its partner since its own), taking the
        history's gathered changes along; with mergeable the step may merge into the pending one. Removes both
        start texts. */
    void recordSinceStart (Parameter* recorded, bool mergeable);

    /** The end of a gesture or of a wheel step (mergeable: later steps of the same turn join it). */
    void stepEnded (Parameter* parameter, bool mergeable);
    void record (const ParameterSnapshot& oldValue, const ParameterSnapshot& newValue,
                 const ParameterSnapshot& oldPartner, const ParameterSnapshot& newPartner, bool mergeable);
    bool isOtherSlotLoading (int slot) const;
    void endLoadTransaction (int slot);

    JUCE_DECLARE_WEAK_REFERENCEABLE (EditorUndoRecorder)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorUndoRecorder)
};
