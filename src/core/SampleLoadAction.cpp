/*
 * Repeats or reverses a sample load by loading through SampleSlots again and then writing the kept
 * parameter texts. perform and undo differ only in whether they hand replay the new or the old
 * state.
 */
#include "core/SampleLoadAction.h"

#include "content/ItemAttributes.h"
#include "core/SampleSlots.h"
#include "core/parameters/ParameterManager.h"

SampleLoadAction::SampleLoadAction (SampleSlots& slotsToUse, ParameterManager& managerToUse, int sampleSlotToUse,
                                    const SampleDesc& oldDescToUse, const SampleDesc& newDescToUse)
    : slots (slotsToUse), manager (managerToUse), sampleSlot (sampleSlotToUse), oldDesc (oldDescToUse),
      newDesc (newDescToUse)
{
}

void SampleLoadAction::addParameterChange (const ParameterSnapshot& oldValue, const ParameterSnapshot& newValue)
{
    // Both arrays grow together, so one index serves both in getSizeInUnits.
    oldValues.add (oldValue);
    newValues.add (newValue);
}

bool SampleLoadAction::perform()
{
    // exchange reads and clears the flag at once: the first call finds true and skips, each later
    // one is a redo and replays.
    if (! std::exchange (firstPerformPending, false))
        replay (newDesc, newValues);

    return true;
}

bool SampleLoadAction::undo()
{
    replay (oldDesc, oldValues);
    return true;
}

int SampleLoadAction::getSizeInUnits()
{
    auto size = oldDesc.location.length() + newDesc.location.length() + 144;

    for (int i = 0; i < oldValues.size(); ++i)
        size += oldValues.getReference (i).valueText.length() + newValues.getReference (i).valueText.length();

    return size;
}

void SampleLoadAction::replay (const SampleDesc& desc, const juce::Array<ParameterSnapshot>& values)
{
    // The location may be an item id ("Factory/..."), not a file path, so it is passed on as it is.
    slots.loadSample (sampleSlot, ItemAttributes ({}, {}, {}, desc.location), true, desc);

    // Set after the load, so that the kept values replace whatever loading did to these
    // parameters.
    for (const auto& value : values)
        manager.setParameterText (value.index, value.valueText);

    if (onReplay != nullptr)
        onReplay (sampleSlot);
}
