#pragma once

#include "core/MergeableAction.h"
#include "core/parameters/ParameterSnapshot.h"

class ParameterManager;

/** One undo step of parameter changes: a parameter, optionally its linked partner, and further parameters
    changed in the same step. Recorded after the change happened, so its first perform does nothing; redo
    and undo set the values through the normal change path, with notification. Message thread.
*/
class ParameterChangeAction : public MergeableAction
{
public:
    /** The manager resolves indices and must outlive the action. */
    ParameterChangeAction (ParameterManager& manager, const ParameterSnapshot& oldValue,
                           const ParameterSnapshot& newValue);

    void setLinkedChange (const ParameterSnapshot& oldLinkedValue, const ParameterSnapshot& newLinkedValue);

    /** A further parameter changed in the same step. */
    void addValueChange (const ParameterSnapshot& oldListValue, const ParameterSnapshot& newListValue);

    /** The first call does nothing; later calls apply the new values. False when a parameter has gone. */
    bool perform() override;

    /** Applies the old values. False when a parameter has gone. */
    bool undo() override;

    int getSizeInUnits() override;
    juce::String getMergeKey() const override;
    void mergeWith (const MergeableAction& newer) override;
    bool isNoOp() const override;

private:
    ParameterManager& manager;
    ParameterSnapshot oldValue, newValue;
    bool hasLinkedChange = false;
    ParameterSnapshot oldLinkedValue, newLinkedValue;
    juce::Array<ParameterSnapshot> oldValues, newValues;
    bool firstPerformPending = true;

    bool apply (const ParameterSnapshot& value, const ParameterSnapshot& linkedValue,
                const juce::Array<ParameterSnapshot>& listValues);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterChangeAction)
};
