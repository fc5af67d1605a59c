#pragma once

#include <utility>
#include <vector>

#include "core/BasePlugin.h"

/** Helpers for tests of host-automation maps, for any product that supports them. */
namespace HostAutomationMaps
{
/** The plug-in's mapped host slots, read from its slot table in slot order, as "index param" with the index
    counted from 1: { "1 Switch", "5 Gain" }. */
inline juce::StringArray mappedSlots (const BasePlugin& plugin)
{
    juce::StringArray slots;

    for (int slot = 0; slot < plugin.getNumActiveHostSlots(); ++slot)
        if (auto* parameter = plugin.getHostSlotParameter (slot))
            slots.add (juce::String (slot + 1) + " " + parameter->getName());

    return slots;
}

/** A template's XML text: a map named after the product with one Slot per { "index", "param" }, in order. */
inline juce::String templateText (const juce::String& product,
                                  const std::vector<std::pair<juce::String, juce::String>>& slots)
{
    juce::XmlElement map ("HostAutomationMap");
    map.setAttribute ("name", product);
    map.setAttribute ("ver", "1.0");

    for (const auto& [index, parameterName] : slots)
    {
        auto* slot = map.createNewChildElement ("Slot");
        slot->setAttribute ("index", index);
        slot->setAttribute ("param", parameterName);
    }

    return map.toString();
}
} // namespace HostAutomationMaps
