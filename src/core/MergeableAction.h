#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** An undo step that later steps with the same merge key fold into, so that one knob drag becomes one
    step. Message thread.
*/
class MergeableAction : public juce::UndoableAction
{
public:
    /** Steps with equal keys merge. */
    virtual juce::String getMergeKey() const = 0;

    /** Takes over the newer step's end state; the start state stays. */
    virtual void mergeWith (const MergeableAction& newer) = 0;

    /** True when the step changes nothing, so it is dropped instead of recorded. */
    virtual bool isNoOp() const = 0;
};
