/*
 * Checks the look, size and behaviour of CheckBox by painting it into an image and sending it
 * mouse events. CheckBoxFixture ties a box to a look-and-feel with distinct colours, so that a
 * pixel's colour tells which part drew it; render() gives a RenderProbe whose pixels are read
 * singly or counted. The last tests build a box from a skin element or attach it to a parameter,
 * where values set on the parameter reach the box through the message loop.
 */
#include <gtest/gtest.h>

#include "skin/CheckBox.h"
#include "support/JucePrinters.h"
#include "support/MessageLoop.h"
#include "support/SkinnedControls.h"
#include "ui/RenderProbe.h"
#include "ui/UiColourIds.h"

using namespace SkinnedControls;

namespace
{
const juce::Colour fillColour (0xffff0000), outlineColour (0xff0000ff), textColour (0xff000000),
    markColour (0xff00c000);

/** The colours a check box asks its look-and-feel for, each one distinct. */
struct CheckBoxLookAndFeel : juce::LookAndFeel_V4
{
    CheckBoxLookAndFeel()
    {
        setColour (UiColourIds::checkBoxTick, fillColour);
        setColour (UiColourIds::checkBoxBox, outlineColour);
        setColour (juce::Label::textColourId, textColour);
        setColour (UiColourIds::mainText, markColour);
    }
};

/** A shown check box of the given size using CheckBoxLookAndFeel. */
struct CheckBoxFixture
{
    explicit CheckBoxFixture (const juce::String& text, int width = 100, int height = 20) : box (text)
    {
        box.setLookAndFeel (&lookAndFeel);
        box.setSize (width, height);
        box.setVisible (true);
    }

    // Takes the look-and-feel off the box while both still exist; JUCE expects none to be in use
    // when it is destroyed.
    ~CheckBoxFixture() { box.setLookAndFeel (nullptr); }

    /** The check box with its check mark, painted over white. */
    std::unique_ptr<RenderProbe> render()
    {
        auto probe = std::make_unique<RenderProbe> (box.getWidth(), box.getHeight());
        box.paintEntireComponent (probe->g, false);
        return probe;
    }

    CheckBoxLookAndFeel lookAndFeel;
    CheckBox box;
};

/** Pixels of the area close to the colour. */
int countPixelsLike (const RenderProbe& probe, juce::Colour colour, juce::Rectangle<int> area)
{
    // The probe counts pixels unlike a colour, so the like ones are what remains of the area, e.g.
    // 144 minus the unlike ones for 12 x 12.
    return area.getWidth() * area.getHeight() - probe.countPixelsUnlike (colour, area);
}

/** How dark the caption area (x from 20) is in total, black text on white. */
double captionInk (const RenderProbe& probe)
{
    double ink = 0.0;

    // A white pixel adds 0 and a black one 255, with smoothed edges in between, so totals can be
    // compared without knowing the glyphs.
    for (int y = 0; y < probe.image.getHeight(); ++y)
        for (int x = 20; x < probe.image.getWidth(); ++x)
            ink += 255 - probe.at (x, y).getRed();

    return ink;
}

const juce::Point<float> inside { 8.0f, 10.0f };
} // namespace

TEST (CheckBox, LaysOutBoxMarkAndCaptionByItsHeight)
{
    CheckBoxFixture f ("Loop");
    EXPECT_EQ (f.box.getName(), "Loop");
    EXPECT_EQ (f.box.getButtonText(), "Loop");
    EXPECT_FALSE (f.box.getWantsKeyboardFocus());

    auto probe = f.render();
    // A height of 20 gives a 16 pixel box with 2 above and below, so its edge pixels are 0 and 15
    // across, 2 and 17 down.
    EXPECT_COLOUR_NEAR (probe->at (8, 10), fillColour);
    EXPECT_COLOUR_NEAR (probe->at (0, 10), outlineColour) << "box (0, 2, 16, 16)";
    EXPECT_COLOUR_NEAR (probe->at (15, 10), outlineColour);
    EXPECT_COLOUR_NEAR (probe->at (8, 2), outlineColour);
    EXPECT_COLOUR_NEAR (probe->at (8, 17), outlineColour);
    EXPECT_COLOUR_NEAR (probe->at (8, 1), juce::Colours::white);
    EXPECT_COLOUR_NEAR (probe->at (8, 18), juce::Colours::white);
    EXPECT_EQ (probe->countPixelsUnlike (juce::Colours::white, { 16, 0, 4, 20 }), 0);
    EXPECT_GT (probe->countPixelsUnlike (juce::Colours::white, { 20, 0, 80, 20 }), 0) << "the caption from x = 20";

    auto* icon = f.box.getIcon();
    ASSERT_NE (icon, nullptr);
    EXPECT_FALSE (icon->isVisible());
    EXPECT_EQ (countPixelsLike (*probe, markColour, probe->image.getBounds()), 0);

    // The mark is fitted, centred and in proportion, into (2, 4, 12, 12); it is wider than high.
    const auto markArea = icon->getDrawableBounds().transformedBy (icon->getTransform());
    // Width is the limiting side, so the mark spans x 2 to 14; its height may be less than 12,
    // which leaves the centre, 4 + 6 = 10, as the vertical check.
    EXPECT_NEAR (markArea.getWidth(), 12.0f, 0.01f);
    EXPECT_NEAR (markArea.getX(), 2.0f, 0.01f);
    EXPECT_NEAR (markArea.getCentreY(), 10.0f, 0.01f);
    EXPECT_LE (markArea.getHeight(), 12.01f);

    f.box.setToggleState (true, juce::dontSendNotification);
    EXPECT_TRUE (f.box.isChecked());
    EXPECT_TRUE (icon->isVisible());
    probe = f.render();
    EXPECT_GT (countPixelsLike (*probe, markColour, { 2, 4, 12, 12 }), 0) << "the mark over the box";
    EXPECT_EQ (countPixelsLike (*probe, markColour, { 14, 0, 86, 20 }), 0);
}

TEST (CheckBox, TransparentBoxColoursDrawNothing)
{
    CheckBoxFixture f ({});
    f.lookAndFeel.setColour (UiColourIds::checkBoxTick, juce::Colours::transparentBlack);
    f.lookAndFeel.setColour (UiColourIds::checkBoxBox, juce::Colours::transparentWhite);
    EXPECT_EQ (f.render()->countPixelsUnlike (juce::Colours::white), 0);
}

TEST (CheckBox, TheMarkFollowsEveryChangeOfLookAndFeel)
{
    CheckBoxFixture f ({});
    f.box.setToggleState (true, juce::dontSendNotification);
    const juce::Colour colours[] = { juce::Colour (0xffc0c000), juce::Colour (0xff000000), markColour };

    for (const auto colour : colours)
    {
        f.lookAndFeel.setColour (UiColourIds::mainText, colour);
        // setColour() on a look-and-feel tells no component, so the box learns of the new colour
        // by this call. The last colour is the one the look-and-feel began with, so a return to it
        // is covered too.
        f.box.sendLookAndFeelChange();
        const auto probe = f.render();
        EXPECT_GT (countPixelsLike (*probe, colour, { 2, 4, 12, 12 }), 0) << colour.toString();
    }
}

TEST (CheckBox, ChangeWidthToFitTextAddsRoomForTheBox)
{
    CheckBoxFixture f ("Don't show again", 10, 25);
    const auto textWidth = f.lookAndFeel.getTextButtonFont (f.box, 25).getStringWidthFloat ("Don't show again");

    f.box.changeWidthToFitText();
    EXPECT_EQ (f.box.getHeight(), 25);
    // The cast drops the fraction: a text 90.6 wide gives 120.
    EXPECT_EQ (f.box.getWidth(), (int) (textWidth + 30.0f)) << "caption plus 1.2 x 25";

    f.box.changeWidthToFitText (10);
    EXPECT_EQ (f.box.getHeight(), 10);
    // The font is asked for again, as it is chosen for the height passed; 1.2 x 10 gives the 12.
    EXPECT_EQ (f.box.getWidth(),
               (int) (f.lookAndFeel.getTextButtonFont (f.box, 10).getStringWidthFloat ("Don't show again") + 12.0f));
}

TEST (CheckBox, DisabledItDimsAndIgnoresClicks)
{
    CheckBoxFixture f ("Loop");
    f.box.setToggleState (true, juce::dontSendNotification);
    f.box.setEnabled (false);

    EXPECT_NEAR (f.box.getIcon()->getAlpha(), 0.5f, 0.01f);
    const auto probe = f.render();
    const auto halfFill = juce::Colours::white.overlaidWith (fillColour.withAlpha (0.5f));
    // The box is checked, so the fill is read near a corner, clear of the mark.
    EXPECT_COLOUR_NEAR (probe->at (12, 15), halfFill);
    // The outline lies over the fill, so the two half-transparent layers add up: white, then red,
    // then blue gives about (128, 64, 191).
    EXPECT_COLOUR_NEAR (probe->at (0, 10), halfFill.overlaidWith (outlineColour.withAlpha (0.5f)));

    f.box.setEnabled (true);
    // Enabled only to measure the full caption; it is disabled again for the click below.
    const auto enabledInk = captionInk (*f.render());
    f.box.setEnabled (false);
    EXPECT_NEAR (captionInk (*probe) / enabledInk, 0.5, 0.02) << "the caption at half its alpha";

    Mouse (f.box).click (inside);
    EXPECT_TRUE (f.box.isChecked());

    f.box.setEnabled (true);
    EXPECT_FLOAT_EQ (f.box.getIcon()->getAlpha(), 1.0f);
    Mouse (f.box).click (inside);
    EXPECT_FALSE (f.box.isChecked());
}

TEST (CheckBox, IsBuiltForItsSkinElementWithoutParameter)
{
    ControlSkin skin;
    auto box = skin.create<CheckBox> ("<CheckBox name=\"Sync\" x=\"4\" y=\"5\" w=\"90\" h=\"22\" text=\"Sync to host\""
                                      " param=\"Active\"/>");
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (skin.findComponent<CheckBox> ("Sync"), box.get());
    EXPECT_EQ (box->getName(), "Sync");
    EXPECT_EQ (box->getButtonText(), "Sync to host");
    EXPECT_EQ (box->getBounds(), juce::Rectangle<int> (4, 5, 90, 22));
    // The element's param is not attached: the box starts unchecked and keeps a state of its own.
    EXPECT_EQ (box->getParameter(), nullptr);

    box->setVisible (true);
    Mouse (*box).click (inside);
    EXPECT_TRUE (box->isChecked()) << "a plain toggle";
    EXPECT_TRUE (skin.parameter ("Active").getBoolValue());
}

TEST (CheckBox, MirrorsItsBoundParameter)
{
    ControlSkin skin;
    CheckBoxFixture f ("Hold");
    auto& hold = skin.parameter ("Hold");
    ASSERT_TRUE (f.box.attachParameter (&hold, false));
    EventLog log (f.box, hold);

    Mouse (f.box).click (inside);
    EXPECT_TRUE (hold.getBoolValue());
    EXPECT_EQ (log.take(), events ({ "=true" })) << "written with notification, no gesture, nothing told";

    hold.setBoolValue (false, true);
    // Discards what setBoolValue() itself logged, so a later entry would have to come from the
    // box.
    log.take();
    EXPECT_TRUE (MessageLoop::pumpUntil ([&] { return ! f.box.isChecked(); }));
    EXPECT_FALSE (f.box.getIcon()->isVisible());
    EXPECT_TRUE (log.take().isEmpty()) << "the state taken from the parameter is not written back";
}

TEST (CheckBox, PressesWithoutAToggleNeverWriteTheParameter)
{
    ControlSkin skin;

    // A value not yet delivered to the box, and a float parameter between its ends.
    const struct
    {
        const char* name;
        float value;
    } cases[] = { { "Hold", 1.0f }, { "Gain", 3.0f } };

    for (const auto& c : cases)
    {
        CheckBoxFixture f (c.name);
        auto& parameter = skin.parameter (c.name);
        ASSERT_TRUE (f.box.attachParameter (&parameter, false));
        // The box has not heard of this value yet. Were its own state written on release, "Hold"
        // would fall back to false and "Gain" would leave 3.0 for an end of its range.
        parameter.setValue (c.value, true);

        Mouse mouse (f.box);
        mouse.press (inside);
        // Outside the 100 x 20 box, so the release is no click.
        mouse.drag ({ 200.0f, 50.0f });
        mouse.release ({ 200.0f, 50.0f });
        EXPECT_FLOAT_EQ (parameter.getValue(), c.value) << c.name;

        // Now the pending value arrives; the box takes it over without writing back a plain true
        // or false.
        MessageLoop::pump();
        EXPECT_EQ (f.box.isChecked(), parameter.getBoolValue()) << c.name;
        EXPECT_FLOAT_EQ (parameter.getValue(), c.value) << c.name;
    }
}
