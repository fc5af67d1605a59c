#pragma once

#include <optional>

#include <juce_gui_basics/juce_gui_basics.h>

/** Pictures of what a test drew, for a person to look at. */
namespace Snapshots
{
/** The component as drawn, or a part of it at a scale; kept as a PNG file of that name when TARNOVEX_SNAPSHOT_DIR
    names a folder. */
inline juce::Image keep (juce::Component& component, const juce::String& fileName,
                         std::optional<juce::Rectangle<int>> area = std::nullopt, float scale = 1.0f)
{
    const auto image = component.createComponentSnapshot (area.value_or (component.getLocalBounds()), true, scale);
    const juce::File folder (juce::SystemStats::getEnvironmentVariable ("TARNOVEX_SNAPSHOT_DIR", {}));

    if (folder.isDirectory())
    {
        juce::FileOutputStream out (folder.getChildFile (fileName));
        out.setPosition (0);
        out.truncate();
        juce::PNGImageFormat().writeImageToStream (image, out);
    }

    return image;
}
} // namespace Snapshots
