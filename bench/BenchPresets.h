#pragma once

#include <juce_core/juce_core.h>

/** Writes count small saved presets, "Preset 0" to "Preset <count - 1>" (or another prefix), into the folder, with
    alternating tags and a few different values, as a user's preset folder holds them; withOwnAuthors: each preset has
    an author of its own. */
inline void writeBenchPresets (const juce::File& folder, int count, const juce::String& namePrefix = "Preset ",
                               bool withOwnAuthors = false)
{
    for (int i = 0; i < count; ++i)
    {
        juce::XmlElement preset ("Preset");
        preset.setAttribute ("tags", i % 2 == 0 ? "Bass|Warm" : "Drums");

        if (withOwnAuthors)
            preset.setAttribute ("author", "Author " + juce::String (i));

        auto* value = preset.createNewChildElement ("Parameters")->createNewChildElement ("param");
        value->setAttribute ("name", "Low Boost");
        value->setAttribute ("value", juce::String (i % 10));
        preset.writeTo (folder.getChildFile (namePrefix + juce::String (i) + ".txprs"));
    }
}
