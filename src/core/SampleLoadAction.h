#pragma once

#include <functional>

#include <juce_data_structures/juce_data_structures.h>

#include "content/SampleDesc.h"
#include "core/parameters/ParameterSnapshot.h"

class ParameterManager;
class SampleSlots;

/** One undo step of a sample load: the sample slot's description before and after, plus the slot's parameters the
    load changed. Recorded after the load, so its first perform does nothing; undo and redo load the kept sample
    again and set the kept values. Message thread.
*/
class SampleLoadAction : public juce::UndoableAction
{
public:
    /** Both must outlive the action. */
    SampleLoadAction (SampleSlots& slots, ParameterManager& manager, int sampleSlot, const SampleDesc& oldDesc,
                      const SampleDesc& newDesc);

    /** A parameter the load changed. */
    void addParameterChange (const ParameterSnapshot& oldValue, const ParameterSnapshot& newValue);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override;

    /** Called with the sample slot after every undo and redo of this step. */
    std::function<void (int)> onReplay;

private:
    SampleSlots& slots;
    ParameterManager& manager;
    int sampleSlot;
    SampleDesc oldDesc, newDesc;
    juce::Array<ParameterSnapshot> oldValues, newValues;
    bool firstPerformPending = true;

    void replay (const SampleDesc& desc, const juce::Array<ParameterSnapshot>& values);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SampleLoadAction)
};
