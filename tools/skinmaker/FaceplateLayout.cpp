/*
 * Turns readings into pointer angles and holds the tables of controls, along with the names of the
 * image strips that go with them. Angles run clockwise from twelve o'clock, and onCircle turns one
 * into a point, so a scale mark and a pointer agree when both take their angle from the same
 * function. Each table is a function-local static, built on the first call and returned by const
 * reference, so callers share one copy that lasts until the program ends. Strip names are derived
 * from a control's words, icon, width or frame count, so controls that match in these share one
 * image entry.
 */
#include "FaceplateLayout.h"

#include <cmath>

#include "SkinStyle.h"

namespace FaceplateLayout
{
namespace
{
// Lower-casing has to come first, because the filter keeps just lower-case letters and digits:
// "TRIODE" becomes "triode", but unconverted it would become an empty word.
juce::String entryWord (const juce::String& text)
{
    return text.toLowerCase().retainCharacters ("abcdefghijklmnopqrstuvwxyz0123456789");
}

juce::String iconWord (Icon icon)
{
    switch (icon)
    {
        case Icon::previous:
            return "previous";
        case Icon::next:
            return "next";
        case Icon::browse:
            return "browse";
        case Icon::save:
            return "save";
        case Icon::undo:
            return "undo";
        case Icon::redo:
            return "redo";
        case Icon::settings:
            return "settings";
    }
    // Reached just for a value outside the enumerators. An icon added to the enum needs its own
    // case above, or its strip would be named with an empty word.
    return {};
}
} // namespace

// Linear about the middle of the travel: 0 gives -145 degrees, 0.5 points straight up and 1 gives
// +145. The input is not clamped, so a value outside 0 to 1 runs past the ends of the scale.
float knobAngle (double normalised)
{
    return (float) ((2.0 * normalised - 1.0) * 2.5307274);
}

float switchAngle (int index, int count)
{
    // Subtracting half of count - 1 centres the fan. Four positions give -67.5, -22.5, 22.5 and
    // 67.5 degrees; three give -45, 0 and 45.
    return juce::degreesToRadians (45.0f * ((float) index - 0.5f * (float) (count - 1)));
}

juce::Point<float> onCircle (juce::Point<float> centre, float radius, float angle)
{
    // Screen y grows downwards, hence the negated cosine: angle 0 lands straight above the centre
    // and a quarter turn to its right.
    return centre + juce::Point<float> (std::sin (angle), -std::cos (angle)) * radius;
}

double outputVolumeNormalised (double decibels)
{
    // 0 dB gives 0.5 and +12 dB about 0.998. Levels above roughly 12.04 dB exceed 1, and no finite
    // level reaches 0, so the scale's zero end has to be marked without this function.
    return 0.5 * std::pow (10.0, decibels / 40.0);
}

juce::Point<float> meterPivot (juce::Rectangle<float> face)
{
    return { face.getCentreX(), face.getBottom() + 14.0f };
}

float meterAngle (double decibels)
{
    // The limit of 1.06 lets the needle pass the +3 mark slightly, to about 47 degrees, and no
    // further. Below it, -20 dB gives 0.071 (-36 degrees), 0 dB gives 0.708 (17.5 degrees) and +3
    // dB gives 1 (42 degrees).
    const auto deflection = juce::jmin (1.06, std::pow (10.0, (decibels - 3.0) / 20.0));
    return juce::degreesToRadians ((float) (-42.0 + 84.0 * deflection));
}

double meterDecibels (double normalised)
{
    return 30.0 * normalised - 24.0;
}

//======================================================================================================================
const std::vector<Section>& sections()
{
    // Each section starts where the one before it ends, and the painter draws a divider at each
    // left edge but the first, so move both numbers of a shared edge together.
    static const std::vector<Section> all { { "LOW", 0, 250 },
                                            { "MID LOW", 250, 520 },
                                            { "MID HIGH", 520, 790 },
                                            { "HIGH", 790, 930 },
                                            { "OUTPUT", 930, width } };
    return all;
}

const std::vector<Knob>& knobs()
{
    static const std::vector<Knob> all {
        { "Low Boost", "BOOST", { 64, 262 }, false },
        { "Low Attenuation", "ATTEN", { 186, 262 }, false },
        { "Mid Low Strength", "STRENGTH", { 316, 262 }, false },
        { "Mid Low Bandwidth", "BANDWIDTH", { 452, 262 }, false },
        { "Mid High Strength", "STRENGTH", { 586, 262 }, false },
        { "Mid High Bandwidth", "BANDWIDTH", { 722, 262 }, false },
        { "High Attenuation", "ATTEN", { 860, 262 }, false },
        { "Output Volume", "VOLUME", { 1000, 262 }, true },
    };
    return all;
}

const std::vector<RotarySwitch>& rotarySwitches()
{
    // The number of labels is the number of detents: it sets the spread of the printed scale, and
    // a switch's strip must be asked for with the same count.
    static const std::vector<RotarySwitch> all {
        { "Low Frequency", "FREQUENCY", { 125, 128 }, { "20", "30", "60", "100" } },
        { "Mid Low Frequency", "FREQUENCY", { 452, 128 }, { "200", "300", "500", "700", "1k", "1.5k", "2k" } },
        { "Mid High Frequency", "FREQUENCY", { 722, 128 }, { "3k", "4k", "5k", "8k", "10k", "12k", "16k" } },
        { "High Frequency", "FREQUENCY", { 860, 128 }, { "5k", "10k", "20k" } },
    };
    return all;
}

const std::vector<SegmentSwitch>& segmentSwitches()
{
    static const std::vector<SegmentSwitch> all {
        { "Mid Low Mode", "MODE", { 264, 115, 104, 26 }, "ATTEN", "BOOST" },
        { "Mid High Mode", "MODE", { 534, 115, 104, 26 }, "ATTEN", "BOOST" },
        { "Amplifier Mode", "AMPLIFIER", { 1068, 280, 104, 26 }, "TRIODE", "CLEAN" },
    };
    return all;
}

const std::vector<LampButton>& lampButtons()
{
    static const std::vector<LampButton> all {
        { "Active", "Active", { 1068, 218, 104, 26 }, "ACTIVE", SkinColours::accent, false },
        { "Open Analyzer Btn", {}, { 520, 355, 140, 22 }, "ANALYSER", SkinColours::accent, true },
    };
    return all;
}

const std::vector<BarButton>& barButtons()
{
    static const std::vector<BarButton> all {
        { "PresetPrevious", "Preset Previous", { 402, 10, 26, 26 }, Icon::previous, FrameOrder::hover },
        { "PresetNext", "Preset Next", { 752, 10, 26, 26 }, Icon::next, FrameOrder::hover },
        { "PresetBrowse", "Preset Browse", { 790, 10, 26, 26 }, Icon::browse, FrameOrder::hover },
        { "PresetSave", "Preset Save", { 820, 10, 26, 26 }, Icon::save, FrameOrder::hover },
        { "Undo", {}, { 1048, 10, 28, 26 }, Icon::undo, FrameOrder::undoState },
        { "Redo", {}, { 1080, 10, 28, 26 }, Icon::redo, FrameOrder::undoState },
        { "Settings", {}, { 1140, 10, 28, 26 }, Icon::settings, FrameOrder::momentary },
    };
    return all;
}

const std::vector<Meter>& meters()
{
    static const std::vector<Meter> all {
        { "LeftVUMeter", "L", { 936, 80, 114, 80 } },
        { "RightVUMeter", "R", { 1060, 80, 114, 80 } },
    };
    return all;
}

const std::vector<LampButton>& analyserLampButtons()
{
    static const std::vector<LampButton> all {
        { "RTA Input", "RTA Input", { 1046, 50, 118, 26 }, "INPUT", SkinColours::analyserInput, false },
        { "RTA Output", "RTA Output", { 1046, 82, 118, 26 }, "OUTPUT", SkinColours::analyserOutput, false },
        { "RTA Response", "RTA Response", { 1046, 114, 118, 26 }, "RESPONSE", SkinColours::analyserResponse, false },
    };
    return all;
}

const SegmentSwitch& analyserResolutionSwitch()
{
    static const SegmentSwitch resolution { "RTA Resolution", "RESOLUTION", { 1046, 184, 118, 26 }, "LOW", "HIGH" };
    return resolution;
}

//======================================================================================================================
juce::String knobStrip()
{
    return "images/knob_" + juce::String (knobFrames) + ".png";
}

juce::String switchStrip (int count)
{
    return "images/selector_" + juce::String (count) + ".png";
}

juce::String meterStrip()
{
    return "images/vu_needle_" + juce::String (meterFrames) + ".png";
}

juce::String logoStrip()
{
    return "images/logo_2.png";
}

juce::String segmentStrip (const SegmentSwitch& segmentSwitch)
{
    // Both ATTEN/BOOST switches give "images/segment_atten_boost_104_2.png" and share it. The
    // height is not in the name, so switches with equal words and width must also be equally high.
    return "images/segment_" + entryWord (segmentSwitch.first) + "_" + entryWord (segmentSwitch.second) + "_" +
           juce::String (segmentSwitch.bounds.getWidth()) + "_2.png";
}

juce::String lampStrip (const LampButton& button)
{
    // The text alone tells the lamp strips apart, so two buttons with the same text would have to
    // match in size, lamp colour and frame order too.
    return "images/lamp_" + entryWord (button.text) + "_4.png";
}

juce::String barButtonStrip (const BarButton& button)
{
    // The number is the frame count, which follows from the order: a momentary button has two
    // frames, the other orders four.
    return "images/button_" + iconWord (button.icon) + "_" + (button.order == FrameOrder::momentary ? "2" : "4") +
           ".png";
}
} // namespace FaceplateLayout
