#pragma once

#include <juce_graphics/juce_graphics.h>

#include "FaceplateLayout.h"

/** The pictograms on the small bar buttons, drawn as filled paths in a 14 x 14 box. */
namespace ButtonIcons
{
constexpr float boxSize = 14.0f;

juce::Path create (FaceplateLayout::Icon icon);

/** Moves the 14 x 14 box of an icon onto an area of that size. */
juce::AffineTransform fitInto (juce::Rectangle<float> area);
} // namespace ButtonIcons
