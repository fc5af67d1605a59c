#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

/** The skin packages this build drew into the bundle, and a walk over a built widget tree. */
namespace ProductSkins
{
/** The package of one size ("1180" or "2360") in the bundle's Skins/Default folder. */
inline juce::File packageFile (int size)
{
    return juce::File (TARNOVEX_SKINS_PATH).getChildFile (juce::String (size) + ".vq7skin");
}

/** Calls visit for the component and everything below it, parents before their children. */
inline void forEachComponent (juce::Component& component, const std::function<void (juce::Component&)>& visit)
{
    visit (component);

    for (auto* child : component.getChildren())
        forEachComponent (*child, visit);
}
} // namespace ProductSkins
