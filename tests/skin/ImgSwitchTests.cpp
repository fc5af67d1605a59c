/*
 * Checks a switch that shows its value as one frame of an image strip. SwitchFixture supplies
 * strips for rotary, horizontal and vertical switches, and the tests compare frames, parameter
 * values and the event order that EventLog records under mouse input. Linear switches jump to the
 * pressed position, while rotary ones move by drag distance alone. Many expected numbers depend on
 * the value a parameter holds when the switch is built, so tests often set it first. Changes from
 * the host need the message loop to run before the switch shows them.
 */
#include <gtest/gtest.h>

#include "skin/ImgSwitch.h"
#include "support/JucePrinters.h"
#include "support/MessageLoop.h"
#include "support/SkinnedControls.h"

using namespace SkinnedControls;

namespace
{
/** A switch built from its element over a skin with the strips: "sw_4.png" and "sw_5.png" (30 x 40 frames),
    "rot_12.png" (40 x 40), "lever_4.png" (100 x 20) and "vlever_4.png" (20 x 100). */
struct SwitchFixture
{
    SwitchFixture()
    {
        // The last argument is the number of frames, the same as the number in the file name. The
        // sizes are those of a single frame.
        skin.images["sw_4.png"] = makeStrip (30, 40, 4);
        skin.images["sw_5.png"] = makeStrip (30, 40, 5);
        skin.images["rot_12.png"] = makeStrip (40, 40, 12);
        skin.images["lever_4.png"] = makeStrip (100, 20, 4);
        skin.images["vlever_4.png"] = makeStrip (20, 100, 4);
    }

    std::unique_ptr<ImgSwitch> build (const juce::String& attributes, const juce::String& children = {})
    {
        return skin.create<ImgSwitch> ("<ImgSwitch " + attributes + ">" + children + "</ImgSwitch>");
    }

    ControlSkin skin;
};
} // namespace

TEST (ImgSwitch, IsBuiltFromItsElement)
{
    SwitchFixture f;
    // No size is given, so the bounds come from the strip's frame. "Mode" starts at 1, which the
    // value and frame checks below rely on.
    auto lever = f.build ("name=\"Mode\" img=\"sw_4.png\" x=\"7\" y=\"8\" style=\"Vertical\" param=\"Mode\"",
                          "<Container type=\"Label\" label=\"Mode\"/>");
    ASSERT_NE (lever, nullptr);
    EXPECT_EQ (f.skin.findComponent<ImgSwitch> ("Mode"), lever.get());
    EXPECT_EQ (lever->getBounds(), juce::Rectangle<int> (7, 8, 30, 40)) << "the size of one frame";
    EXPECT_EQ (lever->getStyle(), ImgSwitch::Style::vertical);
    EXPECT_EQ (lever->getSliderStyle(), juce::Slider::LinearVertical);
    EXPECT_EQ (lever->getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_EQ (lever->getParameter(), &f.skin.parameter ("Mode"));
    EXPECT_EQ (lever->getRange(), juce::Range<double> (0.0, 3.0));
    EXPECT_EQ (lever->getInterval(), 1.0);
    EXPECT_EQ (lever->getValue(), 1.0);
    EXPECT_EQ (lever->getFrame(), 1);
    EXPECT_NE (lever->getContainer(), nullptr);
    EXPECT_EQ (lever->getIcon(), nullptr);

    // Style names are case-sensitive and rotary is the fallback, as the lower-case "vertical"
    // shows. The fallback of ImgSlider is vertical instead.
    const struct
    {
        const char* style;
        ImgSwitch::Style is;
        juce::Slider::SliderStyle slider;
    } styles[] = {
        { "Horizontal", ImgSwitch::Style::horizontal, juce::Slider::LinearHorizontal },
        { "Rotary", ImgSwitch::Style::rotary, juce::Slider::RotaryVerticalDrag },
        { "vertical", ImgSwitch::Style::rotary, juce::Slider::RotaryVerticalDrag },
    };

    for (const auto& s : styles)
    {
        auto made = f.build (juce::String ("img=\"sw_4.png\" style=\"") + s.style + "\"");
        EXPECT_EQ (made->getStyle(), s.is) << s.style;
        EXPECT_EQ (made->getSliderStyle(), s.slider) << s.style;
    }

    // Binding is narrower than for ImgSlider, which also takes "Gain" and "Active". Here those
    // two, like an unknown name, still give a switch, but one without a parameter.
    for (const auto* param : { "Mode", "Shape", "Offset" })
        EXPECT_NE (f.build (juce::String ("img=\"sw_4.png\" param=\"") + param + "\"")->getParameter(), nullptr)
            << param;

    for (const auto* param : { "Gain", "Active", "Nothing" })
        EXPECT_EQ (f.build (juce::String ("img=\"sw_4.png\" param=\"") + param + "\"")->getParameter(), nullptr)
            << param;
}

TEST (ImgSwitch, ShowsEachValueAsAFrame)
{
    // How a value and the enabled state choose a frame. imgFrames names the first and last used
    // frame counted from 1, in either order: "3;10" means indexes 2 to 9, so "Offset" at 2, its
    // fifth value, shows 2 + 4 = 6. A lone number leaves the whole strip in use, and "0;20" still
    // ends at the last frame, 11. With imgHasExtraFrame the strip's last frame is kept for the
    // disabled state; without it, disabling changes nothing.
    struct Case
    {
        const char* attributes;
        int value;
        bool enabled;
        int frame;
    };

    // "Shape" runs from 0 to 3, "Offset" from -2 to 5.
    const Case cases[] = {
        { "img=\"sw_4.png\" style=\"Vertical\" param=\"Shape\"", 0, true, 0 },
        { "img=\"sw_4.png\" style=\"Vertical\" param=\"Shape\"", 1, true, 1 },
        { "img=\"sw_4.png\" style=\"Vertical\" param=\"Shape\"", 2, true, 2 },
        { "img=\"sw_4.png\" style=\"Vertical\" param=\"Shape\"", 3, true, 3 },
        { "img=\"sw_4.png\" style=\"Vertical\" param=\"Shape\"", 3, false, 3 },
        { "img=\"sw_5.png\" style=\"Vertical\" imgHasExtraFrame=\"1\" param=\"Shape\"", 3, true, 3 },
        { "img=\"sw_5.png\" style=\"Vertical\" imgHasExtraFrame=\"1\" param=\"Shape\"", 0, true, 0 },
        { "img=\"sw_5.png\" style=\"Vertical\" imgHasExtraFrame=\"1\" param=\"Shape\"", 1, false, 4 },
        { "img=\"sw_5.png\" style=\"Horizontal\" imgHasExtraFrame=\"1\" param=\"Shape\"", 2, false, 4 },
        { "img=\"rot_12.png\" imgFrames=\"3;10\" param=\"Offset\"", -2, true, 2 },
        { "img=\"rot_12.png\" imgFrames=\"3;10\" param=\"Offset\"", 5, true, 9 },
        { "img=\"rot_12.png\" imgFrames=\"3;10\" param=\"Offset\"", 2, true, 6 },
        { "img=\"rot_12.png\" imgFrames=\"10;3\" param=\"Offset\"", 5, true, 9 },
        { "img=\"rot_12.png\" imgFrames=\"5\" param=\"Offset\"", -2, true, 0 },
        { "img=\"rot_12.png\" imgFrames=\"5\" param=\"Offset\"", 5, true, 11 },
        { "img=\"rot_12.png\" imgFrames=\"0;20\" param=\"Offset\"", 5, true, 11 },
        { "img=\"rot_12.png\" imgHasExtraFrame=\"1\" param=\"Offset\"", 5, false, 11 },
    };

    for (const auto& c : cases)
    {
        SwitchFixture f;
        // Set before the switch is built, so it starts with this value and no message loop has to
        // run.
        f.skin.parameter (juce::String (c.attributes).contains ("Offset") ? "Offset" : "Shape")
            .setIntValue (c.value, false);
        auto made = f.build (c.attributes);
        ASSERT_NE (made, nullptr) << c.attributes;
        made->setEnabled (c.enabled);
        EXPECT_EQ (made->getFrame(), c.frame) << c.attributes << " value " << c.value << (c.enabled ? "" : " disabled");
    }
}

TEST (ImgSwitch, StepsThroughItsFramesWithoutWrapping)
{
    SwitchFixture f;
    auto& offset = f.skin.parameter ("Offset");

    // The neighbours of the frame shown for the value. They are limited to the used frames and do
    // not wrap around: with "3;10" and the value 5 the switch is at frame 9, so the next frame is
    // 9 again. At the value 1 it is at frame 5, between 4 and 6.
    struct Case
    {
        const char* attributes;
        int value;
        int previous, next, stepDown, stepUp;
    };

    const Case cases[] = {
        { "img=\"rot_12.png\" imgFrames=\"3;10\" param=\"Offset\"", -2, 2, 3, 2, 3 },
        { "img=\"rot_12.png\" imgFrames=\"3;10\" param=\"Offset\"", 5, 8, 9, 8, 9 },
        { "img=\"rot_12.png\" imgFrames=\"3;10\" param=\"Offset\"", 1, 4, 6, 4, 6 },
        { "img=\"vlever_4.png\" style=\"Vertical\" param=\"Mode\"", 0, 0, 1, 0, 1 },
        { "img=\"vlever_4.png\" style=\"Vertical\" param=\"Mode\"", 3, 2, 3, 2, 3 },
    };

    for (const auto& c : cases)
    {
        const auto label = juce::String (c.attributes) + " value " + juce::String (c.value);
        // The fixture is shared by all cases. The last "Offset" case leaves that parameter at 1,
        // which the check at the end of the test depends on.
        f.skin.parameter (juce::String (c.attributes).contains ("Offset") ? "Offset" : "Mode")
            .setIntValue (c.value, false);
        auto made = f.build (c.attributes);
        EXPECT_EQ (made->getPreviousFrame(), c.previous) << label;
        EXPECT_EQ (made->getNextFrame(), c.next) << label;
        EXPECT_EQ (made->getStepDownFrame(), c.stepDown) << label;
        EXPECT_EQ (made->getStepUpFrame(), c.stepUp) << label;
    }

    auto rotary = f.build ("img=\"rot_12.png\" imgFrames=\"3;10\" param=\"Offset\"");
    // Frame 0 lies before the used frames 2 to 9, so both neighbours are brought up to 2. Showing
    // it does not change the parameter either.
    rotary->setFrame (0);
    EXPECT_EQ (rotary->getPreviousFrame(), 2) << "below the used frames";
    EXPECT_EQ (rotary->getNextFrame(), 2);
    EXPECT_EQ (offset.getIntValue(), 1) << "frame queries write nothing";
}

//======================================================================================================================
TEST (ImgSwitch, LinearTravelLeavesHalfTheThumbAndTheMarginsAtTheEnds)
{
    SwitchFixture f;
    auto& mode = f.skin.parameter ("Mode");

    // A frame is 100 wide. Each end loses the 5 pixel margin and half of the 20 pixel thumb, 15 in
    // all, so the travel runs from x = 15 to x = 85.
    auto horizontal = f.build ("img=\"lever_4.png\" style=\"Horizontal\" thumb=\"20\" border=\"5;5\" param=\"Mode\"");
    EXPECT_DOUBLE_EQ (horizontal->getStartProportion(), 0.15);
    EXPECT_DOUBLE_EQ (horizontal->getEndProportion(), 0.85);

    // Presses outside the travel give the end values. Inside, x = 38 is 23 / 70 of 3 steps, about
    // 0.99, which rounds to 1; x = 62 is 47 / 70 of them, about 2.01, which rounds to 2.
    const struct
    {
        float x;
        int value;
    } horizontalPresses[] = { { 10.0f, 0 }, { 90.0f, 3 }, { 0.0f, 0 }, { 99.0f, 3 }, { 38.0f, 1 }, { 62.0f, 2 } };

    for (const auto& press : horizontalPresses)
    {
        Mouse (*horizontal).click ({ press.x, 10.0f });
        EXPECT_EQ (mode.getIntValue(), press.value) << "x " << press.x;
    }

    // A vertical border names the top margin first; values grow upwards, so that is the end margin.
    auto vertical = f.build ("img=\"vlever_4.png\" style=\"Vertical\" border=\"10;0\" param=\"Mode\"");
    EXPECT_DOUBLE_EQ (vertical->getStartProportion(), 0.0);
    EXPECT_DOUBLE_EQ (vertical->getEndProportion(), 0.9);

    // The travel runs from y = 100 for 0 up to y = 10 for 3. At y = 50 that is 50 / 90 of 3 steps,
    // about 1.67, which rounds to 2. y = 5 lies in the top margin and gives the maximum.
    const struct
    {
        float y;
        int value;
    } verticalPresses[] = { { 5.0f, 3 }, { 10.0f, 3 }, { 95.0f, 0 }, { 50.0f, 2 } };

    for (const auto& press : verticalPresses)
    {
        Mouse (*vertical).click ({ 10.0f, press.y });
        EXPECT_EQ (mode.getIntValue(), press.value) << "y " << press.y;
    }

    // 20 of margin and 40 for half the thumb would put the start at 0.6 and the end at 0.4. Such a
    // crossed travel is dropped in favour of the whole frame.
    auto cramped = f.build ("img=\"lever_4.png\" style=\"Horizontal\" thumb=\"80\" border=\"20;20\"");
    EXPECT_DOUBLE_EQ (cramped->getStartProportion(), 0.0) << "no travel left: the whole frame is the travel";
    EXPECT_DOUBLE_EQ (cramped->getEndProportion(), 1.0);
}

TEST (ImgSwitch, NoDragKeepsALeverWhereItWasPressed)
{
    SwitchFixture f;
    auto& mode = f.skin.parameter ("Mode");

    // The press sets the value either way: y = 95 is 5 / 100 of the travel and rounds to 0. What
    // noDrag decides is whether the following drag to y = 5 may take it to 3.
    for (const auto noDrag : { true, false })
    {
        auto lever = f.build (juce::String ("img=\"vlever_4.png\" style=\"Vertical\" param=\"Mode\" noDrag=\"") +
                              (noDrag ? "1" : "0") + "\"");
        Mouse mouse (*lever);
        mouse.press ({ 10.0f, 95.0f });
        EXPECT_EQ (mode.getIntValue(), 0);
        mouse.drag ({ 10.0f, 5.0f });
        mouse.release ({ 10.0f, 5.0f });
        EXPECT_EQ (mode.getIntValue(), noDrag ? 0 : 3) << (noDrag ? "noDrag" : "drag");
    }

    // The lever that could be dragged left "Mode" at 3. It has to start from 0 for the rotary drag
    // to cover the whole range.
    mode.setIntValue (0, false);
    auto rotary = f.build ("img=\"sw_4.png\" noDrag=\"1\" param=\"Mode\"");
    Mouse mouse (*rotary);
    // The press lies well below the 40 high switch, which does not matter since only the distance
    // from 300 to 50 counts.
    mouse.press ({ 15.0f, 300.0f });
    mouse.drag ({ 15.0f, 50.0f });
    mouse.release ({ 15.0f, 50.0f });
    EXPECT_EQ (mode.getIntValue(), 3) << "a rotary switch drags 250 pixels for the whole range, noDrag or not";
}

//======================================================================================================================
TEST (ImgSwitch, ADragWritesEachStepInsideOneGesture)
{
    SwitchFixture f;
    auto rotary = f.build ("img=\"sw_4.png\" param=\"Mode\"");
    EventLog log (*rotary, f.skin.parameter ("Mode"));
    Mouse mouse (*rotary);

    mouse.press ({ 15.0f, 200.0f });
    // Pressing a rotary switch opens the gesture but changes no value. take also empties the log,
    // so the next comparison holds just the drag and the release.
    EXPECT_EQ (log.take(), events ({ "begin", "started" }));
    // 250 pixels cover 3 steps, so 84 pixels up are about 1.01 steps and 168 are about 2.02.
    // Starting at 1, the drags reach 2 and then 3, each inside the gesture that is still open.
    mouse.drag ({ 15.0f, 116.0f });
    mouse.drag ({ 15.0f, 32.0f });
    mouse.release ({ 15.0f, 32.0f });
    EXPECT_EQ (log.take(), events ({ "=2", "value", "=3", "value", "end", "ended" }));
    EXPECT_EQ (rotary->getFrame(), 3);

    // "Gain" does not bind to a switch, so the drag moves only the picture, from frame 0 to frame
    // 3, and the watched parameter must stay silent.
    auto unbound = f.build ("img=\"sw_4.png\" param=\"Gain\"");
    EventLog unboundLog (*unbound, f.skin.parameter ("Gain"));
    Mouse other (*unbound);
    other.press ({ 15.0f, 300.0f });
    other.drag ({ 15.0f, 50.0f });
    other.release ({ 15.0f, 50.0f });
    EXPECT_EQ (unboundLog.take(), events ({ "started", "ended" })) << "no value without a parameter";
    EXPECT_EQ (unbound->getFrame(), 3) << "the frame still moves";
}

TEST (ImgSwitch, TheWheelStepsOnceAndStopsAtTheEnds)
{
    SwitchFixture f;

    for (const auto* param : { "Mode", "Shape" })
    {
        auto& parameter = f.skin.parameter (param);
        // One step below the maximum, so that the first wheel event has room and the second has
        // none.
        parameter.setIntValue (2, false);
        auto lever = f.build (juce::String ("img=\"vlever_4.png\" style=\"Vertical\" param=\"") + param + "\"");
        EventLog log (*lever, parameter);
        Mouse mouse (*lever);

        mouse.wheel (0.05f);
        EXPECT_EQ (parameter.getIntValue(), 3) << param << ": a small turn still takes one step";
        // Wheel events are sent as "started" and "ended" here, where ImgSlider has wheel events of
        // its own. The text comes from the parameter because "Shape" shows names and not numbers;
        // the temporary string lives until events has returned.
        EXPECT_EQ (log.take(), events ({ "begin", "started", ("=" + parameter.getValueText()).toRawUTF8(), "value",
                                         "end", "ended" }))
            << param;

        // Ten times the turn of the first event, yet at the last value it sends nothing at all,
        // not even a gesture.
        mouse.wheel (0.5f);
        EXPECT_EQ (parameter.getIntValue(), 3) << param << ": no wrap past the last value";
        EXPECT_EQ (log.take(), juce::StringArray()) << param;

        // Three events lead from 3 to 0; the fourth finds no room left.
        for (int i = 0; i < 4; ++i)
            mouse.wheel (-0.05f);

        EXPECT_EQ (parameter.getIntValue(), 0) << param << ": one step per event, no wrap past the first value";
        EXPECT_EQ (lever->getFrame(), 0) << param;
    }
}

TEST (ImgSwitch, ShiftAndSecondaryButtonPressesAreLeftToTheEditor)
{
    SwitchFixture f;
    auto& mode = f.skin.parameter ("Mode");
    auto lever = f.build ("img=\"vlever_4.png\" style=\"Vertical\" param=\"Mode\"");
    EventLog log (*lever, mode);
    Mouse mouse (*lever);

    for (const auto mods : { juce::ModifierKeys::shiftModifier, juce::ModifierKeys::rightButtonModifier })
    {
        // A plain press at y = 5 would switch to 3, so "Mode" staying at 1 shows that the press
        // was ignored.
        mouse.press ({ 10.0f, 5.0f }, juce::ModifierKeys (mods));
        mouse.drag ({ 10.0f, 20.0f }, juce::ModifierKeys (mods));
        mouse.release ({ 10.0f, 20.0f });
        EXPECT_EQ (mode.getIntValue(), 1);
        EXPECT_EQ (log.take(), juce::StringArray());
    }

    mouse.press ({ 10.0f, 5.0f });
    // Without Shift this drag to the bottom would set 0. The gesture from the plain press stays
    // open through it and is closed by the release below.
    mouse.drag ({ 10.0f, 95.0f }, juce::ModifierKeys (juce::ModifierKeys::shiftModifier));
    EXPECT_EQ (mode.getIntValue(), 3) << "a Shift drag moves nothing";
    mouse.release ({ 10.0f, 95.0f }, juce::ModifierKeys (juce::ModifierKeys::shiftModifier));
    EXPECT_EQ (log.take(), events ({ "begin", "started", "=3", "value", "end", "ended" }))
        << "a taken press ends its gesture whatever keys it is released with";
    EXPECT_FALSE (mode.isGestureActive());
}

TEST (ImgSwitch, FollowsTheHostWithoutWritingBack)
{
    SwitchFixture f;
    auto& shape = f.skin.parameter ("Shape");
    auto lever = f.build ("img=\"sw_4.png\" style=\"Vertical\" param=\"Shape\"");
    EventLog log (*lever, shape);

    shape.setIntValue (3, true);
    // The switch follows the parameter through the message loop, so its frame is not up to date
    // right after the call.
    ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return lever->getFrame() == 3; }));
    EXPECT_EQ (lever->getValue(), 3.0);
    // A single entry, the parameter's own change to its value named "Noise". A "value" or a
    // gesture here would mean that the switch had answered the host.
    EXPECT_EQ (log.take(), events ({ "=Noise" }));
}

TEST (ImgSwitch, WithoutAnImageOrARangeItStaysPut)
{
    SwitchFixture f;
    // Without its strip the switch becomes a 60 x 60 placeholder that still binds its parameter.
    auto blank = f.build ("img=\"missing.png\" style=\"Vertical\" param=\"Mode\"");
    ASSERT_NE (blank->getIcon(), nullptr);
    EXPECT_EQ (blank->getBounds(), juce::Rectangle<int> (60, 60));
    EXPECT_EQ (blank->getStartProportion(), 0.0);
    // The whole height is travel: y = 5 is 55 / 60 of 3 steps, 2.75, which rounds to 3. With no
    // strip to show, the frame stays 0 even so.
    Mouse (*blank).click ({ 30.0f, 5.0f });
    EXPECT_EQ (f.skin.parameter ("Mode").getIntValue(), 3) << "it still switches";
    EXPECT_EQ (blank->getFrame(), 0);

    // A parameter that can only be 4, so there are no steps to spread over the travel. Press, drag
    // and wheel must all pass without opening a gesture.
    auto& fixed = f.skin.parameter ("Fixed");
    auto single = f.build ("img=\"vlever_4.png\" style=\"Vertical\" param=\"Fixed\"");
    EventLog log (*single, fixed);
    Mouse mouse (*single);
    mouse.press ({ 10.0f, 5.0f });
    mouse.drag ({ 10.0f, 95.0f });
    mouse.release ({ 10.0f, 95.0f });
    mouse.wheel (1.0f);
    EXPECT_EQ (fixed.getIntValue(), 4);
    EXPECT_EQ (single->getValue(), 4.0);
    EXPECT_EQ (single->getFrame(), 0);
    EXPECT_EQ (log.take(), juce::StringArray()) << "a single value leaves nothing to drag";
}
