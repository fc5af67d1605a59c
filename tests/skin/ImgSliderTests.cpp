/*
 * Checks an image fader from its XML element to the parameter it writes. SliderFixture builds each
 * slider over a skin with two thumb images; Mouse then presses, drags or turns the wheel, and
 * EventLog records in one list what the parameter and the slider report. Comparing that list
 * checks the order of gesture and value events as well as their number. Changes made from the
 * host's side reach the slider through the message loop, so those tests pump it before they look.
 */
#include <gtest/gtest.h>

#include "skin/ImgSlider.h"
#include "support/JucePrinters.h"
#include "support/MessageLoop.h"
#include "support/SkinnedControls.h"

using namespace SkinnedControls;

namespace
{
/** Sliders built from their elements over a skin with the black thumbs "thumb_v.png" (30 x 20) and "thumb_h.png"
    (20 x 30). */
struct SliderFixture
{
    SliderFixture()
    {
        // The last argument is the number of frames; a thumb needs just one.
        skin.images["thumb_v.png"] = makeStrip (30, 20, 1);
        skin.images["thumb_h.png"] = makeStrip (20, 30, 1);
    }

    /** A vertical fader 200 high: the thumb's centre travels from y = 190 (minimum) to y = 10 (maximum). */
    std::unique_ptr<ImgSlider> fader (const juce::String& attributes)
    {
        // With the 20 high thumb, half a thumb is kept free at each end, so 180 of the 200 pixels
        // are travel.
        return build ("thumb=\"thumb_v.png\" h=\"200\" " + attributes);
    }

    std::unique_ptr<ImgSlider> build (const juce::String& attributes, const juce::String& children = {})
    {
        return skin.create<ImgSlider> ("<ImgSlider " + attributes + ">" + children + "</ImgSlider>");
    }

    ControlSkin skin;
};

// The expected events with the parameter's new value text put in at index 2, after the two entries
// that open a gesture: "begin", "started", "value" becomes "begin", "started", "=...", "value". It
// reads the parameter's present text, so call it after the mouse action.
juce::StringArray withValues (const Parameter& parameter, std::initializer_list<const char*> list)
{
    auto result = events (list);
    result.insert (2, "=" + parameter.getValueText());
    return result;
}
} // namespace

TEST (ImgSlider, IsBuiltFromItsElementAndKeepsTheThumbInside)
{
    SliderFixture f;
    // The w of 99 is overruled by the thumb's width of 30; only the length along the travel comes
    // from the element.
    auto vertical = f.build ("name=\"Fader\" thumb=\"thumb_v.png\" x=\"5\" y=\"6\" w=\"99\" h=\"200\" param=\"Gain\"",
                             "<Container type=\"Label\" label=\"Gain\"/>");
    ASSERT_NE (vertical, nullptr);
    EXPECT_EQ (f.skin.findComponent<ImgSlider> ("Fader"), vertical.get());
    EXPECT_EQ (vertical->getBounds(), juce::Rectangle<int> (5, 6, 30, 200)) << "as wide as the thumb";
    EXPECT_EQ (vertical->getSliderStyle(), juce::Slider::LinearVertical);
    EXPECT_EQ (vertical->getTextBoxPosition(), juce::Slider::NoTextBox);
    // The layout is inset by half the thumb's height, 10 pixels at the top and bottom, so the
    // thumb never leaves the component at either end.
    EXPECT_EQ (vertical->getLookAndFeel().getSliderLayout (*vertical).sliderBounds,
               juce::Rectangle<int> (0, 10, 30, 180));
    // Values grow upwards while y grows downwards, so the minimum has the larger position.
    EXPECT_FLOAT_EQ (vertical->getPositionOfValue (0.0), 190.0f);
    EXPECT_FLOAT_EQ (vertical->getPositionOfValue (1.0), 10.0f);
    EXPECT_NE (vertical->getContainer(), nullptr);
    EXPECT_EQ (vertical->getIcon(), nullptr);

    auto horizontal = f.build ("style=\"Horizontal\" thumb=\"thumb_h.png\" w=\"200\" h=\"99\"");
    EXPECT_EQ (horizontal->getBounds(), juce::Rectangle<int> (200, 30)) << "as high as the thumb";
    EXPECT_EQ (horizontal->getSliderStyle(), juce::Slider::LinearHorizontal);
    EXPECT_FLOAT_EQ (horizontal->getPositionOfValue (0.0), 10.0f);
    EXPECT_FLOAT_EQ (horizontal->getPositionOfValue (1.0), 190.0f);

    // The style name is case-sensitive: lower-case "horizontal" leaves the slider vertical.
    EXPECT_EQ (f.build ("style=\"horizontal\" thumb=\"thumb_v.png\" h=\"50\"")->getStyle(), ImgSlider::Style::vertical);

    // A missing thumb or a missing length is replaced by 60 pixels, and the slider then carries a
    // placeholder icon. The third case has a thumb, so its width is still 30 and only the height
    // is filled in.
    const struct
    {
        const char* attributes;
        juce::Rectangle<int> bounds;
    } placeholders[] = { { "h=\"200\"", { 60, 200 } },
                         { "style=\"Horizontal\" w=\"150\"", { 150, 60 } },
                         { "thumb=\"thumb_v.png\"", { 30, 60 } } };

    for (const auto& p : placeholders)
    {
        auto blank = f.build (p.attributes);
        EXPECT_NE (blank->getIcon(), nullptr) << p.attributes;
        EXPECT_EQ (blank->getBounds(), p.bounds) << p.attributes;
    }
}

TEST (ImgSlider, DrawsOnlyItsThumbAtTheValue)
{
    SliderFixture f;
    auto fader = f.fader ("param=\"Gain\"");

    for (const auto value : { 0.0, 1.0 })
    {
        // Moves the thumb without telling listeners; the picture depends on the slider's value
        // alone.
        fader->setValue (value, juce::dontSendNotification);
        const auto picture = fader->createComponentSnapshot (fader->getLocalBounds());
        // The 20 high thumb is centred at y = 190 for the minimum and at y = 10 for the maximum,
        // so its top is at 180 or 0.
        const auto thumbTop = value == 0.0 ? 180 : 0;

        // Samples the column through the middle of the thumb. Pixels outside it must be fully
        // transparent, so a track or background drawn by the slider would fail here.
        for (int y = 0; y < 200; y += 5)
            EXPECT_EQ (picture.getPixelAt (15, y).getAlpha() > 0, y >= thumbTop && y < thumbTop + 20)
                << "value " << value << ", y " << y;
    }
}

TEST (ImgSlider, BindsFloatIntAndBoolParameters)
{
    // A continuous parameter is shown on a 0 to 1 scale without steps: "Gain" runs from -12 to 12,
    // yet the slider holds 0 to 1. Stepped parameters keep their own limits with an interval of 1.
    // "Preset Name" does not bind and leaves the slider on the plain 0 to 1 scale.
    const struct
    {
        const char* param;
        bool binds, integerMode;
        juce::Range<double> range;
        double interval;
    } cases[] = {
        { "Gain", true, false, { 0.0, 1.0 }, 0.0 },         { "Mode", true, true, { 0.0, 3.0 }, 1.0 },
        { "Offset", true, true, { -2.0, 5.0 }, 1.0 },       { "Shape", true, true, { 0.0, 3.0 }, 1.0 },
        { "Active", true, true, { 0.0, 1.0 }, 1.0 },        { "Power", true, true, { 0.0, 1.0 }, 1.0 },
        { "Preset Name", false, false, { 0.0, 1.0 }, 0.0 },
    };

    for (const auto& c : cases)
    {
        SliderFixture f;
        auto fader = f.fader (juce::String ("param=\"") + c.param + "\"");
        EXPECT_EQ (fader->getParameter() != nullptr, c.binds) << c.param;
        EXPECT_EQ (fader->isIntegerMode(), c.integerMode) << c.param;
        EXPECT_EQ (fader->getRange(), c.range) << c.param;
        EXPECT_EQ (fader->getInterval(), c.interval) << c.param;
    }
}

//======================================================================================================================
TEST (ImgSlider, DragsWriteValuesInRangeInsideOneGesture)
{
    // A pointer height and the parameter value expected once the pointer is there.
    struct Step
    {
        float y;
        float value;
    };

    // The value is (190 - y) / 180 of the range, limited to its ends and rounded for stepped
    // parameters. "Offset" at y = 100 is half of 7 steps above -2, that is 1.5, which rounds to 2.
    // "Hold" changes over at y = 100, so 99 gives 1 and 101 gives 0.
    const struct
    {
        const char* param;
        std::vector<Step> steps;
    } cases[] = {
        { "Gain", { { 190.0f, -12.0f }, { 100.0f, 0.0f }, { -300.0f, 12.0f }, { 400.0f, -12.0f } } },
        { "Offset", { { 10.0f, 5.0f }, { 100.0f, 2.0f }, { 120.0f, 1.0f }, { 500.0f, -2.0f } } },
        { "Hold", { { 150.0f, 0.0f }, { 80.0f, 1.0f }, { 99.0f, 1.0f }, { 101.0f, 0.0f } } },
    };

    for (const auto& c : cases)
    {
        SliderFixture f;
        auto& parameter = f.skin.parameter (c.param);
        auto fader = f.fader (juce::String ("param=\"") + c.param + "\"");
        EventLog log (*fader, parameter);
        Mouse mouse (*fader);
        juce::StringArray expected { "begin", "started" };
        // Taken before the press, because the press itself already moves the thumb to the pointer.
        auto last = parameter.getValueText();

        for (size_t i = 0; i < c.steps.size(); ++i)
        {
            const auto& step = c.steps[i];

            if (i == 0)
                mouse.press ({ 15.0f, step.y });
            else
                mouse.drag ({ 15.0f, step.y });

            EXPECT_FLOAT_EQ (parameter.getValue(), step.value) << c.param << " at y " << step.y;

            // A step that leaves the value alone must log nothing, as when "Hold" goes from y = 80
            // to y = 99. When it does change, the parameter's entry comes before the slider's.
            if (parameter.getValueText() != last)
                expected.addArray (juce::StringArray { "=" + parameter.getValueText(), "value" });

            last = parameter.getValueText();
        }

        // Only now may the gesture end: one "begin" and one "end" enclose all steps.
        mouse.release ({ 15.0f, c.steps.back().y });
        expected.addArray (juce::StringArray { "end", "ended" });
        EXPECT_EQ (log.take(), expected) << c.param;
    }
}

TEST (ImgSlider, DragOnlyMovesByTheDragDistance)
{
    SliderFixture f;
    auto& gain = f.skin.parameter ("Gain");
    auto fader = f.fader ("dragOnly=\"1\" param=\"Gain\"");
    EventLog log (*fader, gain);
    Mouse mouse (*fader);

    // Without dragOnly a press at y = 190 would jump to -12.
    mouse.press ({ 15.0f, 190.0f });
    EXPECT_EQ (gain.getValue(), 0.0f) << "a press alone moves nothing";
    // The pointer moves 62.5 pixels up. That is 0.25 of the 250 pixel drag distance, and a quarter
    // of the 24 wide range takes the gain from 0 to 6.
    mouse.drag ({ 15.0f, 127.5f });
    EXPECT_FLOAT_EQ (gain.getValue(), 6.0f) << "a quarter of 250 pixels up";
    mouse.release ({ 15.0f, 127.5f });
    EXPECT_EQ (log.take(), withValues (gain, { "begin", "started", "value", "end", "ended" }));
}

TEST (ImgSlider, TheWheelSendsWheelGestures)
{
    SliderFixture f;
    auto& gain = f.skin.parameter ("Gain");
    auto fader = f.fader ("param=\"Gain\"");
    EventLog log (*fader, gain);
    Mouse mouse (*fader);

    // 0.1 x 0.15 adds 0.015 to the starting 0.5. The event opens and closes a gesture of its own.
    mouse.wheel (0.1f);
    EXPECT_NEAR (gain.getNormalisedValue(), 0.515f, 1.0e-5f) << "0.15 of the travel per wheel unit";
    EXPECT_EQ (log.take(), withValues (gain, { "begin", "wheelStarted", "value", "end", "wheelEnded" }));

    auto& offset = f.skin.parameter ("Offset");
    auto stepped = f.build ("param=\"Offset\" style=\"Horizontal\" thumb=\"thumb_h.png\" w=\"200\"");
    EventLog steppedLog (*stepped, offset);
    Mouse steppedMouse (*stepped);

    // 0.01 x 0.15 of 7 steps is about 0.01 of a step and would round away, so the smallest move is
    // raised to one whole step.
    steppedMouse.wheel (0.01f);
    EXPECT_EQ (offset.getIntValue(), 1) << "at least one step per wheel event";
    steppedMouse.wheel (-0.01f);
    steppedMouse.wheel (-0.01f);
    EXPECT_EQ (offset.getIntValue(), -1);
    // Three wheel events with six entries each: a begin and an end from both sides, the
    // parameter's new value and the slider's "value".
    EXPECT_EQ (steppedLog.take().size(), 18);

    offset.setIntValue (5, true);
    // The slider learns of the change through the message loop. The wheel test below needs it at
    // the maximum, and the entries from getting there are thrown away.
    ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return stepped->getValue() == 5.0; }));
    steppedLog.take();
    steppedMouse.wheel (1.0f);
    EXPECT_EQ (offset.getIntValue(), 5) << "nothing moves past the end";
    // With no room to move, not even an empty gesture is sent.
    EXPECT_EQ (steppedLog.take(), juce::StringArray());
}

TEST (ImgSlider, ShiftAndSecondaryButtonPressesAreLeftToTheEditor)
{
    SliderFixture f;
    auto& gain = f.skin.parameter ("Gain");
    auto fader = f.fader ("param=\"Gain\"");
    EventLog log (*fader, gain);
    Mouse mouse (*fader);

    for (const auto mods : { juce::ModifierKeys::shiftModifier, juce::ModifierKeys::rightButtonModifier })
    {
        // A plain press at y = 10 would set the maximum of 12, so an unchanged 0 shows that the
        // press was ignored.
        mouse.press ({ 15.0f, 10.0f }, juce::ModifierKeys (mods));
        mouse.drag ({ 15.0f, 50.0f }, juce::ModifierKeys (mods));
        mouse.release ({ 15.0f, 50.0f });
        EXPECT_EQ (gain.getValue(), 0.0f);
        EXPECT_EQ (log.take(), juce::StringArray());
    }

    // Now the other way round: the press is plain and Shift is only down at the release, which
    // must still close the gesture.
    mouse.press ({ 15.0f, 10.0f });
    mouse.release ({ 15.0f, 10.0f }, juce::ModifierKeys (juce::ModifierKeys::shiftModifier));
    EXPECT_EQ (log.take(), withValues (gain, { "begin", "started", "value", "end", "ended" }))
        << "a taken press ends its gesture whatever keys it is released with";
    EXPECT_FALSE (gain.isGestureActive());
}

TEST (ImgSlider, FollowsTheHostWithoutWritingBack)
{
    SliderFixture f;
    auto& gain = f.skin.parameter ("Gain");
    auto fader = f.fader ("param=\"Gain\"");
    EventLog log (*fader, gain);

    gain.setValue (6.0f, true);
    // 6 lies 18 above the minimum of -12, which is 18 / 24 = 0.75 of the range.
    ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return fader->getValue() == 0.75; }));
    // Gives a late write back time to show up in the log before it is compared.
    MessageLoop::pump (20);
    EXPECT_EQ (log.take(), juce::StringArray { "=" + gain.getValueText() });
}

TEST (ImgSlider, WithoutAParameterMovesAndTellsOnlyGestures)
{
    SliderFixture f;
    // This parameter does not bind, so the slider moves on its own. "Gain" is only there for the
    // log to watch and must stay silent.
    auto fader = f.fader ("param=\"Preset Name\"");
    EventLog log (*fader, f.skin.parameter ("Gain"));
    Mouse mouse (*fader);

    mouse.press ({ 15.0f, 10.0f });
    mouse.release ({ 15.0f, 10.0f });
    // The press left the slider at 1.0; -0.5 x 0.15 takes off 0.075.
    mouse.wheel (-0.5f);
    EXPECT_NEAR (fader->getValue(), 0.925, 1.0e-9);
    EXPECT_EQ (log.take(), events ({ "started", "ended", "wheelStarted", "wheelEnded" }));
}

//======================================================================================================================
TEST (ImgSlider, FramesAreValuesOrPixels)
{
    // A continuous slider has one frame for each pixel of its whole length, not of its travel: 200
    // frames for h="200", numbered 0 to 199, with the middle at 100. A stepped one has a frame for
    // each value, counted from the minimum, so "Offset" at 0 is frame 2 of 8.
    struct Case
    {
        const char* attributes;
        int numFrames, frame;
    };

    // "Mode" is 1 of 0 to 3, "Offset" 0 of -2 to 5, "Gain" at the middle of its range.
    const Case cases[] = {
        { "thumb=\"thumb_v.png\" h=\"200\" param=\"Gain\"", 200, 100 },
        { "thumb=\"thumb_h.png\" w=\"120\" style=\"Horizontal\" param=\"Gain\"", 120, 60 },
        { "thumb=\"thumb_v.png\" h=\"200\" param=\"Mode\"", 4, 1 },
        { "thumb=\"thumb_v.png\" h=\"200\" param=\"Offset\"", 8, 2 },
        { "thumb=\"thumb_v.png\" h=\"200\" param=\"Active\"", 2, 1 },
    };

    for (const auto& c : cases)
    {
        SliderFixture f;
        auto fader = f.build (c.attributes);
        EXPECT_EQ (fader->getNumFrames(), c.numFrames) << c.attributes;
        EXPECT_EQ (fader->getFrame(), c.frame) << c.attributes;
    }

    SliderFixture f;
    auto& gain = f.skin.parameter ("Gain");
    auto fader = f.fader ("param=\"Gain\"");
    EventLog log (*fader, gain);

    // 199 is the last of the 200 pixel frames and so stands for the maximum. Unlike a drag,
    // setFrame writes the value without "begin" or "end".
    EXPECT_TRUE (fader->setFrame (199));
    EXPECT_EQ (fader->getValue(), 1.0);
    EXPECT_EQ (gain.getValue(), 12.0f);
    EXPECT_EQ (log.take(), (juce::StringArray { "=" + gain.getValueText(), "value" })) << "no gesture";

    auto& offset = f.skin.parameter ("Offset");
    auto stepped = f.fader ("param=\"Offset\"");
    EXPECT_TRUE (stepped->setFrame (0));
    EXPECT_EQ (offset.getIntValue(), -2) << "frames count from the minimum";
    EXPECT_EQ (stepped->getFrame(), 0);
}
