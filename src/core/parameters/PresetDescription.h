#pragma once

#include <juce_core/juce_core.h>

/** One content slot's description: its name parameter, the parameter ranges whose values travel together
    as one Preset, and the version text stamped on content captured from the slot.
*/
struct PresetDescription
{
    int nameParameterIndex = -1; // -1 when the slot has no name parameter
    juce::SparseSet<int> ranges; // sorted, non-overlapping, end exclusive
    juce::String version;
};
