#pragma once

#include <juce_core/juce_core.h>

/** A named run of parameter indices, end excluded; the host sees each as a parameter group. */
struct ParameterGroup
{
    juce::String name;
    juce::Range<int> indices;
};
