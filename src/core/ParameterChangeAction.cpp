/*
 * Applies parameter steps as text. Each snapshot pairs an index with a value text, and undo and
 * redo pass the old or the new set to apply, which looks up every index in the manager at that
 * moment. No parameter pointer is kept between calls, so one that has gone shows up as false.
 */
#include "core/ParameterChangeAction.h"

#include "core/parameters/ParameterManager.h"

namespace
{
bool setFromText (ParameterManager& manager, const ParameterSnapshot& snapshot)
{
    auto* parameter = manager.getParameter (snapshot.index);

    if (parameter == nullptr)
        return false;

    parameter->setValueFromText (snapshot.valueText, true);
    return true;
}
} // namespace

ParameterChangeAction::ParameterChangeAction (ParameterManager& managerToUse, const ParameterSnapshot& oldValueToUse,
                                              const ParameterSnapshot& newValueToUse)
    : manager (managerToUse), oldValue (oldValueToUse), newValue (newValueToUse)
{
}

void ParameterChangeAction::setLinkedChange (const ParameterSnapshot& oldLinked, const ParameterSnapshot& newLinked)
{
    oldLinkedValue = oldLinked;
    newLinkedValue = newLinked;
    hasLinkedChange = true;
}

void ParameterChangeAction::addValueChange (const ParameterSnapshot& oldListValue,
                                            const ParameterSnapshot& newListValue)
{
    oldValues.add (oldListValue);
    newValues.add (newListValue);
}

bool ParameterChangeAction::perform()
{
    if (std::exchange (firstPerformPending, false))
        return true;

    return apply (newValue, newLinkedValue, newValues);
}

bool ParameterChangeAction::undo()
{
    return apply (oldValue, oldLinkedValue, oldValues);
}

int ParameterChangeAction::getSizeInUnits()
{
    // The flat 128 keeps the size above zero even for empty texts: "0.5" to "0.75" counts 3 + 4 +
    // 128 = 135.
    auto size = oldValue.valueText.length() + newValue.valueText.length() + 128;

    if (hasLinkedChange)
        size += oldLinkedValue.valueText.length() + newLinkedValue.valueText.length();

    // One index serves both arrays because addValueChange and mergeWith always fill them together.
    for (int i = 0; i < oldValues.size(); ++i)
        size += oldValues.getReference (i).valueText.length() + newValues.getReference (i).valueText.length();

    return size;
}

juce::String ParameterChangeAction::getMergeKey() const
{
    return "param:" + juce::String (oldValue.index);
}

void ParameterChangeAction::mergeWith (const MergeableAction& newer)
{
    const auto* other = dynamic_cast<const ParameterChangeAction*> (&newer);

    if (other == nullptr)
        return;

    // The own old value stays, so 1 to 2 merged with 2 to 5 undoes to 1 and redoes to 5.
    newValue = other->newValue;

    if (hasLinkedChange && other->hasLinkedChange)
        newLinkedValue = other->newLinkedValue;

    if (! other->oldValues.isEmpty() && oldValues.isEmpty())
    {
        oldValues = other->oldValues;
        newValues = other->newValues;
    }
}

bool ParameterChangeAction::isNoOp() const
{
    // Texts are compared, not numbers. A step with further parameters counts as a change even when
    // their texts are equal.
    return oldValue.valueText == newValue.valueText &&
           (! hasLinkedChange || oldLinkedValue.valueText == newLinkedValue.valueText) && oldValues.isEmpty();
}

bool ParameterChangeAction::apply (const ParameterSnapshot& value, const ParameterSnapshot& linkedValue,
                                   const juce::Array<ParameterSnapshot>& listValues)
{
    auto allFound = setFromText (manager, value);

    // setFromText stands before the && so that it still runs after an earlier failure: one missing
    // parameter doesn't keep the others from being set.
    if (hasLinkedChange)
        allFound = setFromText (manager, linkedValue) && allFound;

    for (const auto& listValue : listValues)
        allFound = setFromText (manager, listValue) && allFound;

    return allFound;
}
