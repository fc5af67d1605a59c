#pragma once

#include <juce_core/juce_core.h>

/** Writes count small saved presets, "Preset 0" to "Preset <count - 1>", into the folder, with alternating tags and
    a few different values, as a user's preset folder holds them. */
inline void writeBenchPresets (const juce::File& folder, int count)
{
    for (int i = 0; i < count; ++i)
    {
        juce::XmlElement preset ("Preset");
        preset.setAttribute ("tags", i % 2 == 0 ? "Bass|Warm" : "Drums");
        auto* value = preset.createNewChildElement ("Parameters")->createNewChildElement ("param");
        value->setAttribute ("name", "Low Boost");
        value->setAttribute ("value", juce::String (i % 10));
        preset.writeTo (folder.getChildFile ("Preset " + juce::String (i) + ".txprs"));
    }
}
