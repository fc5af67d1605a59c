#pragma once

#include <juce_core/juce_core.h>

/** The GUI description of the skin at one scale: the root "PluginEditor" with one root panel, the faceplate and the
    analyser panel inside it, and every control bound to its parameter by name. Every control sits directly in a
    panel (never in an include), so the editor hears its edits for undo. */
namespace GuiDescription
{
/** The document's text; scale 1 gives the 1180 skin, 2 the 2360 one. */
juce::String create (int scale);
} // namespace GuiDescription
