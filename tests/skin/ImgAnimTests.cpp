/*
 * Tests an image animation that shows either its parameter's value or, when unbound, the frame its
 * owner sets. Each test builds the component from a small XML element over an in-memory skin with
 * one ten-frame strip. Parameter changes reach the component through the message loop, so those
 * tests pump messages until the frame follows. Mouse presses go straight to mouseDown and must
 * trigger callbacks without changing the parameter.
 */
#include <gtest/gtest.h>

#include "skin/ImgAnim.h"
#include "support/MemorySkin.h"
#include "support/MessageLoop.h"
#include "support/MouseEvents.h"

namespace
{
struct ImgAnimTest : ::testing::Test
{
    // The strip must be in the skin before makeAnim runs, because the component takes its image
    // and its size while it is constructed.
    ImgAnimTest() { skin.addStrip ("meter_10.png", 8, 30, 10); }

    std::unique_ptr<ImgAnim> makeAnim (const juce::String& attributes)
    {
        return std::make_unique<ImgAnim> (elementOf ("<ImgAnim " + attributes + "/>"), skin);
    }

    // Declared before skin, which holds a pointer to its manager. Members are destroyed in reverse
    // order, so the skin goes first.
    SkinTestParameters parameters;
    MemorySkin skin { &parameters.manager };
};

juce::MouseEvent pressOn (juce::Component& component, juce::ModifierKeys mods)
{
    return mouseEventFor (component, mods);
}
} // namespace

TEST_F (ImgAnimTest, FollowsItsParametersNormalisedValue)
{
    // Set before the component exists, so the frame checked below comes from construction and not
    // from a later update.
    parameters.get ("Level")->setNormalisedValue (0.26f, false);
    const auto meter = makeAnim ("name=\"LeftVUMeter\" x=\"4\" y=\"5\" img=\"meter_10.png\" param=\"Level\"");

    EXPECT_EQ (meter->getName(), "LeftVUMeter");
    EXPECT_EQ (meter->getBounds(), juce::Rectangle<int> (4, 5, 8, 30));
    EXPECT_EQ (meter->getFrame(), 2) << "floor(0.26 x 9 + 0.5)";

    juce::Image image (juce::Image::ARGB, 8, 30, true);
    juce::Graphics g (image);
    meter->paint (g);
    EXPECT_EQ (image.getPixelAt (4, 15), MemorySkin::frameColour (2));

    parameters.get ("Level")->setNormalisedValue (1.0f, true);
    // The frame follows when messages are dispatched, so a direct check after the change could
    // still see the old one.
    EXPECT_TRUE (MessageLoop::pumpUntil ([&] { return meter->getFrame() == 9; }));
    EXPECT_FLOAT_EQ (parameters.get ("Level")->getNormalisedValue(), 1.0f);
}

TEST_F (ImgAnimTest, ABoolParameterSwitchesBetweenTheFirstAndTheLastFrame)
{
    const auto lamp = makeAnim ("img=\"meter_10.png\" param=\"Active\"");
    // The parameter starts out on, and on means the last frame, 9.
    EXPECT_EQ (lamp->getFrame(), 9);

    parameters.get ("Active")->setBoolValue (false, true);
    EXPECT_TRUE (MessageLoop::pumpUntil ([&] { return lamp->getFrame() == 0; }));
}

TEST_F (ImgAnimTest, UnboundItShowsTheFramesItsOwnerSets)
{
    const auto meter = makeAnim ("img=\"meter_10.png\" param=\"Nothing\"");
    EXPECT_EQ (meter->getParameter(), nullptr);
    EXPECT_EQ (meter->getFrame(), 0);

    // Ten frames have last index 9: 0.04 x 9 + 0.5 = 0.86 gives 0, and 0.06 x 9 + 0.5 = 1.04 gives
    // 1. Values outside 0 to 1 are limited to the end frames.
    const struct
    {
        float value;
        int frame;
    } cases[] = { { 1.0f, 9 }, { 0.04f, 0 }, { 0.06f, 1 }, { 2.0f, 9 }, { -1.0f, 0 } };

    for (const auto& c : cases)
    {
        meter->setFrameNormalised (c.value);
        EXPECT_EQ (meter->getFrame(), c.frame) << c.value;
    }
}

TEST_F (ImgAnimTest, WithoutAnImageItShowsThePlaceholder)
{
    const auto meter = makeAnim ("x=\"2\" img=\"missing_10.png\"");
    // With no frame to take a size from, the component falls back to 60 x 60 but keeps the
    // position from its element.
    EXPECT_EQ (meter->getBounds(), juce::Rectangle<int> (2, 0, 60, 60));
    ASSERT_NE (meter->getIcon(), nullptr);
    EXPECT_EQ (meter->getIcon()->getParentComponent(), meter.get());
}

TEST_F (ImgAnimTest, APressCallsOnlyTheCallbackThatIsSet)
{
    const auto meter = makeAnim ("img=\"meter_10.png\" param=\"Level\"");
    const auto before = parameters.get ("Level")->getNormalisedValue();
    meter->mouseDown (pressOn (*meter, juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (parameters.get ("Level")->getNormalisedValue(), before) << "nothing happens without callbacks";

    int clicks = 0;
    juce::Array<int> modifierClicks;
    meter->onClick = [&clicks] { ++clicks; };
    meter->mouseDown (pressOn (*meter, juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (clicks, 1);

    // onClick stays set, so the unchanged click count proves that one press never calls both.
    meter->onModifierClick = [&modifierClicks] (const juce::ModifierKeys& mods)
    { modifierClicks.add (mods.getRawFlags()); };
    const auto shiftRight = juce::ModifierKeys::shiftModifier | juce::ModifierKeys::rightButtonModifier;
    meter->mouseDown (pressOn (*meter, shiftRight));
    EXPECT_EQ (clicks, 1) << "the modifier callback takes precedence";
    EXPECT_EQ (modifierClicks, juce::Array<int> ({ shiftRight }));
}
