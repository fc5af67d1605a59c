#pragma once

#include <juce_core/juce_core.h>

/** One parameter's value as text: what presets, undo actions and editor callbacks carry. An index
    of -1 means the snapshot is empty. */
struct ParameterSnapshot
{
    int index = -1;
    juce::String valueText;

    bool isEmpty() const noexcept { return index == -1; }
};
