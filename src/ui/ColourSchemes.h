#pragma once

#include <vector>

#include <juce_graphics/juce_graphics.h>

/** One colour identifier with its value in theme 1 and in theme 3. */
struct ColourSchemeEntry
{
    int colourId;
    juce::Colour theme1;
    juce::Colour theme3;
};

/** Any thread. Every colour the two themes define; built on first use. */
const std::vector<ColourSchemeEntry>& getColourSchemeEntries();
