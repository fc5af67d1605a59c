/*
 * Drives an ImgKnob with hand-made mouse events and checks the frame it shows, what it writes to
 * its parameter and the order in which it reports. ImgKnobTest builds the knob from an XML element
 * and puts one Log on both the knob and its parameter, so that the calls of the two interleave in
 * a single list. The knob writes during the mouse call itself. A change made to the parameter from
 * outside reaches the knob through the message loop, so those tests pump until it shows.
 */
#include <cmath>
#include <gtest/gtest.h>

#include "skin/ImgKnob.h"
#include "support/JucePrinters.h"
#include "support/MemorySkin.h"
#include "support/MessageLoop.h"
#include "support/MouseEvents.h"
#include "ui/UiColourIds.h"

namespace
{
// These are plain flags: left | shift gives an int, which event() turns into ModifierKeys.
const auto shift = juce::ModifierKeys::shiftModifier;
const auto left = juce::ModifierKeys::leftButtonModifier;
const auto right = juce::ModifierKeys::rightButtonModifier;

/** Writes what the parameter and the knob's listener hear, in order, into one log. */
struct Log : public Parameter::Listener, public ParameterController::Listener
{
    // The short words come from the parameter and the long ones from the knob, so a logged gesture
    // shows who was told first.
    void parameterChanged (Parameter*) override { entries.add ("write"); }
    void gestureBegan (Parameter*) override { entries.add ("begin"); }
    void gestureEnded (Parameter*) override { entries.add ("end"); }

    void controllerInteractionStarted (ParameterController*) override { entries.add ("interactionStarted"); }
    void controllerGestureStarted (ParameterController*) override { entries.add ("gestureStarted"); }
    void controllerValueChanged (ParameterController*) override { entries.add ("valueChanged"); }
    void controllerGestureEnded (ParameterController*) override { entries.add ("gestureEnded"); }
    void controllerInteractionEnded (ParameterController*) override { entries.add ("interactionEnded"); }
    void controllerWheelStarted (ParameterController*) override { entries.add ("wheelStarted"); }
    void controllerWheelEnded (ParameterController*) override { entries.add ("wheelEnded"); }

    juce::StringArray entries;
};

struct ImgKnobTest : ::testing::Test
{
    ImgKnobTest() { skin.addStrip ("knob_64.png", 40, 40, 64); }

    /** A knob from the element's attributes, its parameter and itself heard by the log. */
    std::unique_ptr<ImgKnob> makeKnob (const juce::String& attributes)
    {
        auto knob = std::make_unique<ImgKnob> (elementOf ("<ImgKnob " + attributes + "/>"), skin);
        // juce::Slider has an addListener() of its own, so the cast picks the one that takes a
        // ParameterController::Listener. Listening starts after construction, so nothing the knob
        // reports while it is built gets logged.
        static_cast<ParameterController&> (*knob).addListener (&log);

        if (auto* parameter = knob->getParameter())
            parameter->addListener (&log);

        return knob;
    }

    juce::MouseEvent event (juce::Component& component, juce::Point<float> position, int mods,
                            juce::Point<float> pressPosition = { 20.0f, 20.0f })
    {
        // Each event needs a later time than the last: juce::Slider skips a wheel event that
        // carries the same time as the one before.
        time += 100;
        return mouseEventFor (component, juce::ModifierKeys (mods), position, pressPosition, juce::Time (time));
    }

    /** Press at (20, 20), drag up by the given pixels, release; the modifiers of each step as given. */
    void drag (ImgKnob& knob, float up, int pressMods, int dragMods, int releaseMods)
    {
        knob.mouseDown (event (knob, { 20.0f, 20.0f }, pressMods));
        knob.mouseDrag (event (knob, { 20.0f, 20.0f - up }, dragMods));
        // The release is at the position of the drag, so it adds no movement of its own.
        knob.mouseUp (event (knob, { 20.0f, 20.0f - up }, releaseMods));
    }

    void wheel (ImgKnob& knob, float deltaY)
    {
        knob.mouseWheelMove (event (knob, { 20.0f, 20.0f }, 0), { 0.0f, deltaY, false, false, false });
    }

    ~ImgKnobTest() override
    {
        // The parameters are declared before the log and outlive it, so the log has to leave them
        // here or they would keep a dangling pointer.
        for (auto* parameter : { parameters.get ("Gain"), parameters.get ("Level") })
            parameter->removeListener (&log);
    }

    // Declared before the skin, which is given a pointer to the manager and so must be built after
    // it and destroyed before it.
    SkinTestParameters parameters;
    MemorySkin skin { &parameters.manager };
    Log log;
    juce::int64 time = 1000000;
};

/** The knob's own painting (without the placeholder icon) on an image of its size. */
juce::Image paintKnob (ImgKnob& knob)
{
    juce::Image image (juce::Image::ARGB, knob.getWidth(), knob.getHeight(), true);
    juce::Graphics g (image);
    // paint() leaves out child components. What the knob does not draw stays transparent, which
    // the tests compare with juce::Colour().
    knob.paint (g);
    return image;
}
} // namespace

TEST_F (ImgKnobTest, TakesItsSizeFromTheStripOrThePlaceholder)
{
    const auto withStrip = makeKnob ("name=\"Gain\" x=\"10\" y=\"20\" w=\"300\" h=\"300\" img=\"knob_64.png\"");
    EXPECT_EQ (withStrip->getName(), "Gain");
    EXPECT_EQ (withStrip->getBounds(), juce::Rectangle<int> (10, 20, 40, 40)) << "no size attributes";
    EXPECT_EQ (withStrip->getNumFrames(), 64);
    EXPECT_EQ (withStrip->getIcon(), nullptr);
    EXPECT_EQ (withStrip->getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    EXPECT_EQ (withStrip->getTextBoxPosition(), juce::Slider::NoTextBox);

    // A strip that cannot be found counts as no strip: both knobs get the 60 x 60 placeholder with
    // its icon.
    for (const auto* attributes : { "x=\"10\"", "x=\"10\" img=\"missing_64.png\"" })
    {
        const auto knob = makeKnob (attributes);
        EXPECT_EQ (knob->getBounds(), juce::Rectangle<int> (10, 0, 60, 60)) << attributes;
        ASSERT_NE (knob->getIcon(), nullptr) << attributes;
        EXPECT_EQ (knob->getIcon()->getParentComponent(), knob.get()) << attributes;
    }
}

TEST_F (ImgKnobTest, ShowsTheFrameOfItsParametersValue)
{
    // Set before the knob exists, so the knob must read the value while it is built: floor(0.5 x
    // 63 + 0.5) = 32.
    parameters.get ("Level")->setNormalisedValue (0.5f, false);
    const auto knob = makeKnob ("img=\"knob_64.png\" param=\"Level\"");

    EXPECT_EQ (knob->getFrame(), 32);
    EXPECT_DOUBLE_EQ (knob->getValue(), 0.5);
    EXPECT_EQ (paintKnob (*knob).getPixelAt (20, 20), MemorySkin::frameColour (32));

    parameters.get ("Level")->setNormalisedValue (0.25f, true);
    // Drops what the change itself may have logged; an entry found later comes from the knob as it
    // catches up.
    log.entries.clear();
    MessageLoop::pumpUntil ([&] { return knob->getFrame() != 32; });

    EXPECT_EQ (knob->getFrame(), 16) << "floor(0.25 x 63 + 0.5)";
    // Frame 16 on its own would mean 16 / 63 = 0.254, so a knob that wrote its frame back would
    // move the parameter off 0.25.
    EXPECT_FLOAT_EQ (parameters.get ("Level")->getNormalisedValue(), 0.25f);
    EXPECT_TRUE (log.entries.isEmpty()) << "an outside change is shown, never written back nor reported";
}

TEST_F (ImgKnobTest, DragWritesInsideTheGestureAndReportsInOrder)
{
    const auto knob = makeKnob ("img=\"knob_64.png\" param=\"Level\"");
    // Level starts at 0.5 and 250 pixels cover the full range, so 50 pixels add 0.2.
    drag (*knob, 50.0f, left, left, left);

    EXPECT_NEAR (parameters.get ("Level")->getNormalisedValue(), 0.7f, 1.0e-5f) << "50 of 250 pixels up";
    EXPECT_EQ (knob->getFrame(), (int) std::floor (0.7 * 63 + 0.5));
    EXPECT_FALSE (parameters.get ("Level")->isGestureActive());
    // The write has to fall between begin and end, and the parameter hears each step before the
    // knob's listener does.
    EXPECT_EQ (log.entries,
               juce::StringArray ({ "begin", "gestureStarted", "write", "valueChanged", "end", "gestureEnded" }));
}

TEST_F (ImgKnobTest, WheelStepsAreReportedAsWheelTurns)
{
    const auto knob = makeKnob ("img=\"knob_64.png\" param=\"Level\"");
    // The step up is larger than the step down, so the value ends above 0.5. Each step opens and
    // closes a gesture of its own.
    wheel (*knob, 0.5f);
    wheel (*knob, -0.25f);

    EXPECT_GT (parameters.get ("Level")->getNormalisedValue(), 0.5f);
    EXPECT_EQ (log.entries,
               juce::StringArray ({ "begin", "wheelStarted", "write", "valueChanged", "end", "wheelEnded", "begin",
                                    "wheelStarted", "write", "valueChanged", "end", "wheelEnded" }));

    log.entries.clear();
    drag (*knob, 10.0f, left, left, left);
    // Entry 0 is the parameter's begin; entry 1 is the knob's report, which tells a drag from a
    // wheel turn.
    EXPECT_EQ (log.entries[1], "gestureStarted") << "a drag after a wheel turn is a gesture again";
}

TEST_F (ImgKnobTest, LeavesShiftAndSecondaryButtonPressesToTheEditor)
{
    const struct
    {
        const char* what;
        int press, move, release;
    } cases[] = {
        { "shift-drag", left | shift, left | shift, left | shift },
        { "right-drag", right, right, right },
        { "shift let go halfway", left | shift, left, left },
    };

    for (const auto& c : cases)
    {
        const auto knob = makeKnob ("img=\"knob_64.png\" param=\"Level\"");
        parameters.get ("Level")->setNormalisedValue (0.25f, true);
        // The next drag starts from the knob's own value, so the knob must have caught up with
        // 0.25 (frame 16) first. 0.25 + 50 / 250 then gives 0.45.
        MessageLoop::pumpUntil ([&] { return knob->getFrame() == 16; });
        drag (*knob, 50.0f, left, left, left);
        log.entries.clear();

        // A knob that took this drag would go from 0.45 to 0.85. The press decides for the whole
        // sequence, so letting go of shift halfway does not start a drag.
        drag (*knob, 100.0f, c.press, c.move, c.release);

        EXPECT_NEAR (parameters.get ("Level")->getNormalisedValue(), 0.45f, 1.0e-5f) << c.what;
        EXPECT_TRUE (log.entries.isEmpty()) << c.what << ": " << log.entries.joinIntoString (", ");
    }
}

TEST_F (ImgKnobTest, ShiftPressedHalfwayStillClosesTheGesture)
{
    const auto knob = makeKnob ("img=\"knob_64.png\" param=\"Level\"");
    // Once the press has opened a gesture, shift no longer matters: the drag still writes, and the
    // release must close the gesture or the parameter would stay in it.
    drag (*knob, 50.0f, left, left | shift, left | shift);

    EXPECT_FALSE (parameters.get ("Level")->isGestureActive());
    EXPECT_EQ (log.entries.joinIntoString (" "), "begin gestureStarted write valueChanged end gestureEnded");
}

TEST_F (ImgKnobTest, WithoutAFloatParameterItTurnsButWritesNothing)
{
    // A parameter that is not a float, an unknown name and no name at all come out the same:
    // getParameter() is null.
    for (const auto* attributes : { "param=\"Active\"", "param=\"Nothing\"", "" })
    {
        const auto knob = makeKnob (juce::String ("img=\"knob_64.png\" ") + attributes);
        log.entries.clear();
        EXPECT_EQ (knob->getParameter(), nullptr) << attributes;

        drag (*knob, 125.0f, left, left, left);
        wheel (*knob, 0.5f);

        EXPECT_GT (knob->getFrame(), 32) << attributes;
        // The knob's listener still hears the gestures, but there is no valueChanged and nothing
        // from a parameter.
        EXPECT_EQ (log.entries.joinIntoString (" "), "gestureStarted gestureEnded wheelStarted wheelEnded")
            << attributes;
    }

    EXPECT_TRUE (parameters.get ("Active")->getBoolValue());
}

TEST_F (ImgKnobTest, DoubleClickOnlyCallsItsCallback)
{
    const auto knob = makeKnob ("img=\"knob_64.png\" param=\"Level\"");
    // A plain juce::Slider would now jump to 0 on a double-click. The parameter has to stay at
    // 0.5, both without a callback and with one.
    knob->setDoubleClickReturnValue (true, 0.0);
    knob->mouseDoubleClick (event (*knob, { 20.0f, 20.0f }, left));
    EXPECT_FLOAT_EQ (parameters.get ("Level")->getNormalisedValue(), 0.5f);

    int calls = 0;
    knob->onDoubleClick = [&calls] { ++calls; };
    knob->mouseDoubleClick (event (*knob, { 20.0f, 20.0f }, left));
    EXPECT_EQ (calls, 1);
    EXPECT_FLOAT_EQ (parameters.get ("Level")->getNormalisedValue(), 0.5f);
    EXPECT_TRUE (log.entries.isEmpty());
}

TEST_F (ImgKnobTest, FramesStepByATenthAndMoveTheKnobWithoutWriting)
{
    const auto knob = makeKnob ("img=\"knob_64.png\" param=\"Level\"");

    // A step is 6 frames, a tenth of 64 rounded down. From 60 a step up would reach 66 and is cut
    // to the last frame, 63.
    EXPECT_TRUE (knob->setFrame (60));
    EXPECT_EQ (knob->getStepUpFrame(), 63);
    EXPECT_EQ (knob->getStepDownFrame(), 54);
    EXPECT_NEAR (knob->getValue(), 60.0 / 63.0, 1.0e-6);

    knob->setFrame (10);
    EXPECT_EQ (knob->getStepDownFrame(), 4);
    EXPECT_EQ (knob->getStepUpFrame(), 16);

    knob->setFrame (200);
    EXPECT_EQ (knob->getFrame(), 63);
    EXPECT_DOUBLE_EQ (knob->getValue(), 1.0);

    EXPECT_FLOAT_EQ (parameters.get ("Level")->getNormalisedValue(), 0.5f);
    EXPECT_TRUE (log.entries.isEmpty());

    const auto bare = makeKnob ("");
    EXPECT_EQ (bare->getStepUpFrame(), 0) << "no frames to step through";
    EXPECT_EQ (bare->getStepDownFrame(), 0);
}

TEST_F (ImgKnobTest, VectorKnobPointsFromTheRimTowardsTheCentre)
{
    const auto red = juce::Colour (0xffff0000);
    // Compares the colour without its alpha, so partly covered pixels at the pointer's edge count
    // too, as long as they are more than half opaque.
    const auto isInk = [red] (juce::Colour pixel) { return pixel.getAlpha() > 0x80 && pixel.withAlpha (1.0f) == red; };
    const auto knob = makeKnob ("param=\"Level\"");
    knob->setColour (UiColourIds::vectorKnob, red);
    // A second colour that isInk rejects, so the test fails if the knob paints itself as hovered.
    knob->setColour (UiColourIds::vectorKnobOver, juce::Colours::blue);

    // A point halfway along the pointer (65 % of the radius out) and the centre, for each value.
    const struct
    {
        float value, degrees;
    } cases[] = { { 0.0f, -145.0f }, { 0.5f, 0.0f }, { 1.0f, 145.0f } };

    for (const auto& c : cases)
    {
        parameters.get ("Level")->setNormalisedValue (c.value, true);
        MessageLoop::pumpUntil ([&] { return std::abs (knob->getValue() - c.value) < 1.0e-6; });

        const auto image = paintKnob (*knob);
        const auto angle = juce::degreesToRadians (c.degrees);
        // The knob is 60 x 60 with its centre at (30, 30) and its rim at radius 27.5. Angles run
        // clockwise from the top, hence sin for x and minus cos for y: -145 degrees gives (20, 45)
        // and 0 gives (30, 12).
        const auto along = 0.65f * 27.5f;
        const auto x = juce::roundToInt (30.0f + along * std::sin (angle));
        const auto y = juce::roundToInt (30.0f - along * std::cos (angle));

        EXPECT_TRUE (isInk (image.getPixelAt (x, y))) << c.value;
        EXPECT_EQ (image.getPixelAt (30, 30), juce::Colour()) << c.value << ": the pointer stops short of the centre";
        EXPECT_EQ (image.getPixelAt (30, 2), red) << c.value << ": the rim";
    }

    EXPECT_EQ (paintKnob (*knob).getPixelAt (30, 10), juce::Colour()) << "at 1 the pointer is not upright";
}
