/*
 * Appends a "*" to a slot's name after one of the slot's parameters changes. parameterChanged runs
 * the hook on the changing thread and triggers nameMarker, whose callback markName edits the name
 * later. The atomic state turns changes away while suspended.
 */
#include "core/parameters/PresetChangeDetector.h"

#include "core/parameters/ParameterManager.h"
#include "core/parameters/PresetDescription.h"
#include "core/parameters/StringParameter.h"

PresetChangeDetector::PresetChangeDetector (const PresetDescription& description, ParameterManager& managerToUse)
    : manager (managerToUse),
      nameParameter (dynamic_cast<StringParameter*> (manager.getParameter (description.nameParameterIndex)))
{
    manager.addListenerToRanges (description.ranges, this, true);
    nameMarker.onNotify = [this] { markName(); };
}

PresetChangeDetector::~PresetChangeDetector()
{
    manager.removeListenerFromAll (this);
}

void PresetChangeDetector::parameterChanged (Parameter* parameter)
{
    if (state.load() == suspended || parameter == nullptr)
        return;

    if (onChange != nullptr)
        onChange (*parameter);

    nameMarker.trigger();
}

void PresetChangeDetector::reset()
{
    // Drops a mark triggered by earlier changes, which would otherwise land on the name after the
    // reset.
    nameMarker.cancelPendingUpdate();
    state.store (watching);
}

bool PresetChangeDetector::isMarkedModified() const
{
    return nameParameter != nullptr && nameParameter->getValueText().endsWithChar ('*');
}

void PresetChangeDetector::markName()
{
    if (nameParameter == nullptr || isMarkedModified())
        return;

    nameParameter->setValueFromText (nameParameter->getValueText() + "*", true);
}
