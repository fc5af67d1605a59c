/*
 * Replays a content load by putting the kept old or new content back into its slot, then setting
 * the recorded parameter texts, then calling onReplay. The action owns both contents and lends
 * them to the slots as plain pointers, so the same step can be undone and redone repeatedly.
 */
#include "core/PresetLoadAction.h"

#include "core/ContentSlots.h"
#include "core/parameters/ParameterManager.h"

namespace
{
int measure (const Preset* content, const ParameterManager& manager)
{
    return content != nullptr ? content->createXml (manager, true, true)->toString().length() : 0;
}
} // namespace

PresetLoadAction::PresetLoadAction (ContentSlots& slotsToUse, int slotToUse, std::unique_ptr<Preset> oldContentToUse,
                                    std::unique_ptr<Preset> newContentToUse, int sizeInUnits)
    : slots (slotsToUse), slot (slotToUse), oldContent (std::move (oldContentToUse)),
      newContent (std::move (newContentToUse)), size (sizeInUnits)
{
    // Measuring writes both contents out as XML, which a caller avoids by passing a size. A null
    // content counts 0, so two nulls give 128.
    if (size < 0)
        size = measure (oldContent.get(), slots.getParameterManager()) +
               measure (newContent.get(), slots.getParameterManager()) + 128;
}

void PresetLoadAction::addParameterChange (const ParameterSnapshot& oldValue, const ParameterSnapshot& newValue)
{
    oldValues.add (oldValue);
    newValues.add (newValue);
    size += oldValue.valueText.length() + newValue.valueText.length();
}

bool PresetLoadAction::perform()
{
    if (! std::exchange (firstPerformPending, false))
        replay (newContent.get(), newValues);

    return true;
}

bool PresetLoadAction::undo()
{
    replay (oldContent.get(), oldValues);
    return true;
}

void PresetLoadAction::replay (const Preset* content, const juce::Array<ParameterSnapshot>& values)
{
    slots.loadPresetIntoSlot (content, slot, false, false);

    for (const auto& value : values)
        slots.getParameterManager().setParameterText (value.index, value.valueText);

    // Comes last, so the listener finds content and parameters already set.
    if (onReplay != nullptr)
        onReplay (slot);
}
