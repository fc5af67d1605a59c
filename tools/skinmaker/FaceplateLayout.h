#pragma once

#include <vector>

#include <juce_graphics/juce_graphics.h>

/**
    Where everything sits on the faceplate, in pixels of the 1x skin. The background painter, the strip painter and
    the GUI description all read this one table, so a printed scale and the control turning on it cannot drift
    apart; the 2x skin multiplies every number by two.
*/
namespace FaceplateLayout
{
// The main part is 1180 / 3.099345 high; with the analyser panel below it the whole skin is 1180 / 1.7377603.
constexpr int width = 1180, mainHeight = 381, analyserHeight = 298, totalHeight = mainHeight + analyserHeight;
constexpr int barHeight = 46, bottomStripTop = 352;

//======================================================================================================================
// Dials. Angles are in radians, clockwise from twelve o'clock.
constexpr int knobFrameSize = 60, knobFrames = 101; // 101 frames: every tenth of a step on the 0-10 scale is a frame
constexpr float knobCapRadius = 26.0f, knobTickInner = 32.5f, knobTickMajor = 38.5f, knobTickMinor = 36.0f,
                knobLabelRadius = 40.5f;
constexpr int switchFrameSize = 48;
constexpr float switchCapRadius = 16.0f, switchNoseRadius = 21.5f, switchTickInner = 23.5f, switchTickOuter = 27.5f,
                switchLabelRadius = 29.5f;
constexpr int meterFrames = 64;
constexpr float meterBandHeight = 17.0f; // the dark band across a meter's foot that hides the needle's root

/** The VU needle swings about a pivot below its face, its deflection proportional to the amplitude: 0 VU at 71 %
    of the scale, +3 at full scale. A meter value v shows 30 v - 24 dB. */
juce::Point<float> meterPivot (juce::Rectangle<float> face);
constexpr float meterScaleRadius = 62.0f;
float meterAngle (double decibels);
double meterDecibels (double normalised);

/** The pointer angle of a knob at a normalised value: the skinned knob's own sweep of 145 degrees either side. */
float knobAngle (double normalised);

/** The angle of detent i of a switch with count positions: 45 degrees apart, centred on twelve o'clock. */
float switchAngle (int index, int count);

juce::Point<float> onCircle (juce::Point<float> centre, float radius, float angle);

/** The output volume's normalised value for a level in dB: the inverse of 20 log10 (4 n^2). */
double outputVolumeNormalised (double decibels);

//======================================================================================================================
struct Section
{
    juce::String caption;
    int left, right;
};

struct Knob
{
    juce::String parameter, caption;
    juce::Point<int> centre;
    bool isOutputVolume;
};

struct RotarySwitch
{
    juce::String parameter, caption;
    juce::Point<int> centre;
    juce::StringArray labels; // one per detent, in value order
};

/** A two-position switch showing both words, the chosen one lit. */
struct SegmentSwitch
{
    juce::String parameter, caption;
    juce::Rectangle<int> bounds;
    juce::String first, second; // the words of value 0 and value 1
};

/** A push-on, push-off button with a lamp. */
struct LampButton
{
    juce::String name, parameter; // no parameter: the editor drives it
    juce::Rectangle<int> bounds;
    juce::String text;
    juce::Colour lamp;
    bool usesHoverFrames; // frames in the hover order the editor switches on, else off / off pressed / on / on pressed
};

enum class Icon
{
    previous,
    next,
    browse,
    save,
    undo,
    redo,
    settings
};

/** How a small bar button's frames are ordered, which follows how its owner drives it. */
enum class FrameOrder
{
    hover,     // normal, hover, disabled, pressed: a button given hover frames
    undoState, // unavailable, unavailable pressed, available, available pressed: the editor's undo and redo
    momentary  // normal, pressed
};

struct BarButton
{
    juce::String name, parameter;
    juce::Rectangle<int> bounds;
    Icon icon;
    FrameOrder order;
};

struct Meter
{
    juce::String name, channel;
    juce::Rectangle<int> bounds; // the needle's strip; the face around it is printed on the faceplate
};

const std::vector<Section>& sections();
const std::vector<Knob>& knobs();
const std::vector<RotarySwitch>& rotarySwitches();
const std::vector<SegmentSwitch>& segmentSwitches(); // on the faceplate
const std::vector<LampButton>& lampButtons();        // on the faceplate
const std::vector<BarButton>& barButtons();
const std::vector<Meter>& meters();

/** The analyser panel's controls, in the panel's coordinates. */
const std::vector<LampButton>& analyserLampButtons();
const SegmentSwitch& analyserResolutionSwitch();

//======================================================================================================================
inline const juce::Rectangle<int> logoButton { 14, 9, 210, 30 };
inline const juce::Rectangle<int> presetWell { 432, 9, 316, 28 }, presetDisplay { 438, 10, 304, 26 };

// In the analyser panel's coordinates.
inline const juce::Rectangle<int> analyserWindow { 12, 10, 1020, 278 }, analyserPlot { 16, 14, 1012, 270 };
inline const juce::Rectangle<int> analyserColumn { 1040, 0, 130, analyserHeight };

//======================================================================================================================
// Names of the package's entries.
inline const juce::String guiEntry { "Main.vq7gui" };
inline const juce::String displayFontEntry { "font-library/BebasNeue-Regular.otf" },
    textFontEntry { "font-library/DejaVuSans.ttf" };
inline const juce::String faceplateImage { "images/faceplate.png" }, analyserImage { "images/analyser_panel.png" };

juce::String knobStrip();
juce::String switchStrip (int count);
juce::String meterStrip();
juce::String logoStrip();
juce::String segmentStrip (const SegmentSwitch& segmentSwitch);
juce::String lampStrip (const LampButton& button);
juce::String barButtonStrip (const BarButton& button);
} // namespace FaceplateLayout
