#pragma once

#include <juce_graphics/juce_graphics.h>

#include "SkinStyle.h"

/** The two backgrounds: the faceplate with everything printed on it (captions, scales around the dials, meter
    faces, the preset window) and the analyser panel's frame. Both are opaque and drawn at the given scale. */
namespace FaceplatePainter
{
juce::Image faceplate (const SkinFonts& fonts, float scale);
juce::Image analyserPanel (const SkinFonts& fonts, float scale);
} // namespace FaceplatePainter
