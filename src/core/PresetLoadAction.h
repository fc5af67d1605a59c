#pragma once

#include <functional>
#include <memory>

#include <juce_data_structures/juce_data_structures.h>

#include "core/parameters/ParameterSnapshot.h"
#include "core/parameters/Preset.h"

class ContentSlots;

/** One undo step of a whole content load: the slot's content before and after, plus parameters outside the
    slot that the load changed. Recorded after the load, so its first perform does nothing; undo and redo
    load the kept content again. Message thread.
*/
class PresetLoadAction : public juce::UndoableAction
{
public:
    /** Takes both contents. A negative size is measured from the contents' text. */
    PresetLoadAction (ContentSlots& slots, int slot, std::unique_ptr<Preset> oldContent,
                      std::unique_ptr<Preset> newContent, int sizeInUnits);

    /** A parameter outside the slot that the load changed. */
    void addParameterChange (const ParameterSnapshot& oldValue, const ParameterSnapshot& newValue);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return size; }

    /** Called with the slot after every undo and redo of this step. */
    std::function<void (int)> onReplay;

private:
    ContentSlots& slots;
    int slot;
    std::unique_ptr<Preset> oldContent, newContent;
    juce::Array<ParameterSnapshot> oldValues, newValues;
    bool firstPerformPending = true;
    int size;

    void replay (const Preset* content, const juce::Array<ParameterSnapshot>& values);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetLoadAction)
};
