#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "FaceplateLayout.h"
#include "SkinStyle.h"

/** The image strips of the moving and lit parts: only what changes between frames is in a strip; the scales and
    legends around the controls are printed on the faceplate. Each strip is drawn at the given scale. */
namespace ControlStrips
{
/** The knob cap with its knurled skirt and pointer, one frame per hundredth of the travel. */
juce::Image knob (float scale);

/** The metal pointer cap of a stepped switch, one frame per detent. */
juce::Image selector (int numPositions, float scale);

/** The VU needle over a transparent face, one frame per meter step. */
juce::Image meterNeedle (const FaceplateLayout::Meter& meter, float scale);

/** Two frames: the first word lit, then the second. */
juce::Image segmentSwitch (const FaceplateLayout::SegmentSwitch& segmentSwitch, const SkinFonts& fonts, float scale);

/** Four frames, in the order the button's layout asks for. */
juce::Image lampButton (const FaceplateLayout::LampButton& button, const SkinFonts& fonts, float scale);

/** Four frames (two for a momentary button), in the order the button's layout asks for. */
juce::Image barButton (const FaceplateLayout::BarButton& button, float scale);

/** The logo as a button: at rest, then pressed. */
juce::Image logoButton (const juce::Drawable& logo, float scale);
} // namespace ControlStrips
