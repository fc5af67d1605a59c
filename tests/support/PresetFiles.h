#pragma once

#include <juce_core/juce_core.h>

/** Preset files as the user folder holds them, written straight into a folder. */
namespace PresetFiles
{
/** Writes name + ".txprs" with the tags ("|"-separated), the author and one value of "Low Boost". */
inline bool write (const juce::File& folder, const juce::String& name, const juce::String& tags,
                   const juce::String& author, const juce::String& lowBoost = "2")
{
    juce::XmlElement preset ("Preset");
    preset.setAttribute ("author", author);
    preset.setAttribute ("desc", juce::String());
    preset.setAttribute ("tags", tags);
    auto* parameters = preset.createNewChildElement ("Parameters");
    auto* value = parameters->createNewChildElement ("param");
    value->setAttribute ("name", "Low Boost");
    value->setAttribute ("value", lowBoost);
    return preset.writeTo (folder.getChildFile (name + ".txprs"));
}
} // namespace PresetFiles
