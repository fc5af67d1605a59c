/*
 * Exercises the enum parameter display in its three modes: a combo box that opens a picker of
 * tiles, a button that cycles, and a vertical slider laid over the display. Displays are built
 * from XML against an in-memory skin, driven by made-up mouse events, and judged by the
 * parameter's value and by one shared log of parameter and controller notifications. Edits made
 * through the display take effect at once, while changes made directly on the parameter reach it
 * through the message loop and need pumping.
 */
#include <cmath>
#include <gtest/gtest.h>

#include "core/parameters/EnumParameter.h"
#include "skin/DisplayTestSupport.h"
#include "skin/EnumDisplay.h"
#include "skin/EnumDisplayFrontSlider.h"
#include "skin/EnumDisplayPicker.h"
#include "support/JucePrinters.h"
#include "support/MemorySkin.h"
#include "support/MessageLoop.h"
#include "ui/DefaultLookAndFeel.h"
#include "ui/FrontWindow.h"
#include "ui/UiColourIds.h"

namespace
{
const auto left = juce::ModifierKeys::leftButtonModifier;
const auto right = juce::ModifierKeys::rightButtonModifier;
const auto shift = juce::ModifierKeys::shiftModifier;

/** Stands in for the editor: the component windows are shown over. */
struct Host : juce::Component, FrontWindow
{
    // The Component base is listed first, so it is already constructed when FrontWindow receives
    // it.
    Host() : FrontWindow (static_cast<juce::Component&> (*this)) { setSize (600, 400); }
};

// Shared setup for the tests. The order of the members matters: the skin is given the parameter
// manager and so comes after the parameters, and the log comes last and is therefore destroyed
// first.
struct EnumDisplayTest : ::testing::Test
{
    EnumDisplayTest()
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&laf);
        // The last argument is the starting choice, so Range starts at index 2 and Shape at index
        // 1.
        parameters.manager.addParameter (std::make_unique<EnumParameter> (4, "Range", "Off;Low;High", "High"));
        parameters.manager.addParameter (std::make_unique<EnumParameter> (5, "Shape", "A;B;C;D", "B"));
        parameters.manager.addParameter (std::make_unique<EnumParameter> (6, "Single", "Only", "Only"));
        // The numbers are one frame's width and height, then the number of frames.
        skin.addStrip ("choice_3.png", 30, 10, 3);
        skin.addStrip ("tile_3.png", 40, 20, 3);
        skin.addStrip ("over_3.png", 40, 20, 3);
    }

    // Runs before the members are destroyed: the log is unhooked while the parameters still exist,
    // and the default look and feel is cleared before laf goes, so JUCE keeps no pointer to it.
    ~EnumDisplayTest() override
    {
        for (auto* parameter : { parameters.get ("Range"), parameters.get ("Shape") })
            parameter->removeListener (&log);

        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    // Builds a display and attaches the log to both ends of an edit, the control and its
    // parameter. The log is attached after construction, so nothing the control reports while
    // being built is recorded. An unbound display has no parameter and is logged on the control
    // side alone.
    std::unique_ptr<EnumDisplay> make (const juce::String& attributes, const juce::String& children = {})
    {
        auto display = std::make_unique<EnumDisplay> (
            elementOf ("<EnumDisplay " + attributes + ">" + children + "</EnumDisplay>"), skin);
        static_cast<ParameterController&> (*display).addListener (&log);

        if (auto* parameter = display->getParameter())
            parameter->addListener (&log);

        return display;
    }

    // Sends just the press; the clicks in these tests act on mouse down and need no release.
    void click (juce::Component& on, int mods) { on.mouseDown (mouseEventOn (on, { 2.0f, 2.0f }, mods)); }

    // Turns the wheel vertically with no button or modifier held.
    void wheel (EnumDisplay& display, float deltaY)
    {
        display.mouseWheelMove (mouseEventOn (display, { 2.0f, 2.0f }, 0), { 0.0f, deltaY, false, false, false });
    }

    // The expected order for one edit: at each stage the parameter's listeners hear of it before
    // the control's do.
    const juce::StringArray oneEdit { "begin", "gestureStarted", "write", "valueChanged", "end", "gestureEnded" };
    // An edit that ends on the same choice still reports a whole gesture and valueChanged, but the
    // parameter is not written.
    const juce::StringArray oneEditUnchanged { "begin", "gestureStarted", "valueChanged", "end", "gestureEnded" };

    DefaultLookAndFeel laf;
    SkinTestParameters parameters;
    MemorySkin skin { &parameters.manager };
    ControlLog log;
};

/** The brightest text colour drawn into a frame of a strip: the most opaque pixel's colour. */
juce::Colour mostOpaquePixel (const ImageStrip& strip, int frame)
{
    // Edges of drawn text are blended with transparency, so the most opaque pixel is the best
    // sample of the text colour. Callers still set the alpha to 1 before comparing. A frame with
    // nothing drawn gives transparent black.
    const auto image = strip.getFrameImage (frame);
    juce::Colour best;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (const auto pixel = image.getPixelAt (x, y); pixel.getAlpha() > best.getAlpha())
                best = pixel;

    return best;
}
} // namespace

// Names must match in full and in case; anything else, including a missing attribute, gives mode
// 0, the combo box.
TEST_F (EnumDisplayTest, ReadsItsModeExactly)
{
    const struct
    {
        const char* mode;
        int expected;
    } cases[] = { { "ComboBox", 0 },     { "CyclicButton", 1 }, { "VerticalSlider", 2 },
                  { "cyclicbutton", 0 }, { "Cyclic", 0 },       { "", 0 } };

    for (const auto& c : cases)
        EXPECT_EQ (make (juce::String ("param=\"Range\" mode=\"") + c.mode + "\"")->getMode(), c.expected) << c.mode;

    EXPECT_EQ (make ("param=\"Range\"")->getMode(), 0);
}

// A display that finds no enum parameter under the given name stays unbound. It keeps its x of 7
// and, having neither image nor size, takes a 60 by 60 placeholder with an icon.
TEST_F (EnumDisplayTest, BindsOnlyEnumParametersAndShowsThePlaceholderWithoutSize)
{
    for (const auto* other : { "Mode", "Gain", "Missing" })
    {
        const auto display = make (juce::String ("x=\"7\" param=\"") + other + "\"");
        EXPECT_EQ (display->getParameter(), nullptr) << other;
        EXPECT_EQ (display->getBounds(), juce::Rectangle<int> (7, 0, 60, 60)) << other;
        EXPECT_NE (display->getIcon(), nullptr) << other;
        EXPECT_EQ (display->getNumFrames(), 0) << other;
    }

    // With an image the display takes the frame size and needs no placeholder.
    const auto imaged = make ("img=\"choice_3.png\" param=\"Range\"");
    EXPECT_EQ (imaged->getBounds(), juce::Rectangle<int> (0, 0, 30, 10));
    EXPECT_EQ (imaged->getIcon(), nullptr);
    EXPECT_EQ (imaged->getNumFrames(), 3);
    // The qualified call asks the strip base class for its frame; High is the third choice, so
    // frame 2 is showing.
    EXPECT_EQ (imaged->ImageStripComponent::getFrame(), 2) << "the strip shows the parameter's value";
}

TEST_F (EnumDisplayTest, TakesItsSizeFromTheNamesAndDrawsThePickerTilesFromThem)
{
    const auto display = make ("param=\"Range\" pckTileTextNormalCol=\"FFFF0000\" pckTileTextOverCol=\"FF0000FF\"",
                               "<font height=\"13\"/>");

    // Repeats the sizing rule: each name's width is rounded up and the widest one wins, while the
    // height is the font's 13.
    auto widest = 0;
    for (const auto* name : { "Off", "Low", "High" })
        widest = juce::jmax (widest, (int) std::ceil (display->getFont().getStringWidthFloat (name)));

    EXPECT_GT (widest, 0);
    EXPECT_EQ (display->getBounds(), juce::Rectangle<int> (0, 0, widest, 13));
    EXPECT_EQ (display->getIcon(), nullptr);

    const auto& tiles = display->getPickerStrip();
    const auto& overTiles = display->getPickerOverStrip();
    ASSERT_EQ (tiles.getNumFrames(), 3);
    ASSERT_EQ (overTiles.getNumFrames(), 3);
    EXPECT_EQ (tiles.getFrameWidth(), widest);
    EXPECT_EQ (tiles.getFrameHeight(), 13);

    for (int frame = 0; frame < 3; ++frame)
    {
        // The normal and hover tiles hold the same names and differ in the text colour given by
        // the two attributes.
        EXPECT_EQ (mostOpaquePixel (tiles, frame).withAlpha (1.0f), juce::Colours::red) << frame;
        EXPECT_EQ (mostOpaquePixel (overTiles, frame).withAlpha (1.0f), juce::Colours::blue) << frame;
    }

    // A skin hover strip is taken as it is; only the normal tiles are drawn.
    const auto withOver = make ("param=\"Range\" pickerImgOver=\"over_3.png\"");
    EXPECT_EQ (withOver->getPickerStrip().getNumFrames(), 3);
    EXPECT_EQ (withOver->getPickerOverStrip().getImage(), skin.getImage ("over_3.png"));

    // A skin tile strip draws nothing; nor does a display with its own image or another mode.
    EXPECT_EQ (make ("param=\"Range\" pickerImg=\"tile_3.png\"")->getPickerOverStrip().getNumFrames(), 0);
    EXPECT_EQ (make ("param=\"Range\" img=\"choice_3.png\"")->getPickerStrip().getNumFrames(), 0);
    EXPECT_EQ (make ("param=\"Range\" mode=\"CyclicButton\"")->getPickerStrip().getNumFrames(), 0);
}

// From index 2 the first click wraps to 0 and the second goes on to 1. Right clicks, Shift clicks
// and clicks with both buttons down must change nothing and log nothing.
TEST_F (EnumDisplayTest, CyclicClickStepsToTheNextChoiceAndWraps)
{
    const auto display = make ("param=\"Range\" mode=\"CyclicButton\"");
    auto* range = parameters.get ("Range");

    click (*display, left);
    EXPECT_EQ (range->getIntValue(), 0) << "the choice after the last is the first";
    EXPECT_EQ (log.entries, oneEdit);

    click (*display, left);
    EXPECT_EQ (range->getIntValue(), 1);

    log.entries.clear();
    // The list type is spelled out because the entries mix a plain flag with flags joined by |,
    // which are ints, so it could not be deduced.
    for (const int mods : std::initializer_list<int> { right, left | shift, left | right })
        click (*display, mods);

    EXPECT_EQ (range->getIntValue(), 1);
    EXPECT_TRUE (log.entries.isEmpty());

    // Unbound, a click has no choices to step through.
    const auto unbound = make ("mode=\"CyclicButton\"");
    click (*unbound, left);
    EXPECT_TRUE (log.entries.isEmpty());
}

// The sign of the delta picks the direction and its size does not matter: 0.5 and 1.0 both move by
// one choice. Wheel up goes towards the first choice, and the ends do not wrap as the cyclic
// button does.
TEST_F (EnumDisplayTest, WheelStepsOneChoiceWithinTheRange)
{
    const auto display = make ("param=\"Range\"");
    auto* range = parameters.get ("Range");

    wheel (*display, -0.2f);
    EXPECT_EQ (range->getIntValue(), 2) << "wheel down at the last choice stays there";
    EXPECT_EQ (log.entries, oneEditUnchanged);

    log.entries.clear();
    wheel (*display, 0.5f);
    EXPECT_EQ (range->getIntValue(), 1);
    EXPECT_EQ (log.entries, oneEdit);

    wheel (*display, 1.0f);
    EXPECT_EQ (range->getIntValue(), 0);

    log.entries.clear();
    wheel (*display, 1.0f);
    EXPECT_EQ (range->getIntValue(), 0) << "wheel up at the first choice stays there";
    EXPECT_EQ (log.entries, oneEditUnchanged);

    log.entries.clear();
    wheel (*display, 0.0f);
    // A delta that would otherwise count as a step, but with the left button held.
    display->mouseWheelMove (mouseEventOn (*display, { 2.0f, 2.0f }, left), { 0.0f, -1.0f, false, false, false });
    EXPECT_TRUE (log.entries.isEmpty()) << "no vertical delta, or a button held";
}

TEST_F (EnumDisplayTest, FollowsOutsideChangesWithoutReportingThem)
{
    const auto display = make ("param=\"Range\" img=\"choice_3.png\"");
    int indexChanges = 0;
    display->onIndexChanged = [&] { ++indexChanges; };

    parameters.get ("Range")->setIntValue (0, true);
    // The display hears of the change through the message loop, so the test waits for the new
    // frame instead of reading it straight away.
    ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return display->ImageStripComponent::getFrame() == 0; }));
    EXPECT_EQ (indexChanges, 1);
    // The control's listeners hear nothing, as the change did not come from the user working the
    // control.
    EXPECT_EQ (log.entries, juce::StringArray ({ "write" })) << "only the parameter's own notification";
}

//======================================================================================================================
TEST_F (EnumDisplayTest, ComboBoxPressOpensOnePickerAndATileClickChoosesAndClosesIt)
{
    Host host;
    auto display = make ("x=\"100\" y=\"100\" param=\"Range\" tilesInRow=\"2\" pckBkgCol=\"FF123456\"");
    host.addAndMakeVisible (*display);

    juce::StringArray hooks;
    display->onPickerShown = [&] { hooks.add ("shown"); };
    display->onPickerChoice = [&] (int index) { hooks.add ("choice " + juce::String (index)); };
    display->onPickerClosed = [&] { hooks.add ("closed"); };

    click (*display, right);
    click (*display, left | shift);
    EXPECT_EQ (display->getPicker(), nullptr) << "the editor's presses open nothing";

    click (*display, left);
    auto* picker = display->getPicker();
    ASSERT_NE (picker, nullptr);
    click (*display, left);
    EXPECT_EQ (display->getPicker(), picker) << "one picker at a time";

    EXPECT_EQ (picker->getParentComponent(), &host);
    EXPECT_TRUE (picker->isVisible());
    // Both are children of the host, so their bounds share coordinates. The tolerance allows for
    // centres that fall between whole pixels.
    EXPECT_LE (picker->getBounds().getCentre().toFloat().getDistanceFrom (display->getBounds().getCentre().toFloat()),
               1.5f);
    // The background comes from the skin attribute; the frame colour is not given there and so
    // comes from the look and feel.
    EXPECT_EQ (picker->findColour (UiColourIds::enumPickerBackground), juce::Colour (0xff123456));
    EXPECT_EQ (picker->findColour (UiColourIds::enumPickerFrame), laf.findColour (UiColourIds::enumPickerFrame));
    ASSERT_EQ (picker->getTiles().size(), 3);
    EXPECT_TRUE (picker->getTiles()[2]->isSelected());
    EXPECT_EQ (picker->getTiles()[1]->getLabel().getText(), "Low");

    // While the picker is open the wheel does nothing; an outside change moves the selection.
    wheel (*display, 1.0f);
    EXPECT_TRUE (log.entries.isEmpty());
    parameters.get ("Range")->setIntValue (1, true);
    ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return picker->getTiles()[1]->isSelected(); }));
    EXPECT_FALSE (picker->getTiles()[2]->isSelected());
    // Drops the write logged by the outside change, so that just the tile click is compared below.
    log.entries.clear();

    // Any button chooses a tile.
    click (*picker->getTiles()[0], right);
    // The click has closed the picker, so the picker pointer must not be used from here on.
    EXPECT_EQ (display->getPicker(), nullptr);
    EXPECT_EQ (parameters.get ("Range")->getIntValue(), 0);
    EXPECT_EQ (log.entries, oneEdit);
    // The choice is reported before the picker closes.
    EXPECT_EQ (hooks, juce::StringArray ({ "shown", "choice 0", "closed" }));
    EXPECT_EQ (host.getNumWindows(), 0);
}

TEST_F (EnumDisplayTest, AnOutsideClickClosesThePickerAndDestructionCallsNoHook)
{
    Host host;
    auto display = make ("param=\"Range\"");
    host.addAndMakeVisible (*display);
    int closed = 0;
    display->onPickerClosed = [&] { ++closed; };

    display->showPicker();
    ASSERT_NE (display->getPicker(), nullptr);
    // Closes the windows from the host's side, as a click outside them would; the display must
    // notice and let go of its picker.
    host.closeAll();
    EXPECT_EQ (display->getPicker(), nullptr);
    EXPECT_EQ (closed, 1);

    display->showPicker();
    // Destroying the display with its picker open takes the window off the host, but leaves the
    // count at 1 because the closed hook is not called.
    display.reset();
    EXPECT_EQ (closed, 1);
    EXPECT_EQ (host.getNumWindows(), 0);
}

// Pickers are built directly here, without a host, to check their geometry. At scale 1 a tile is
// the 40 by 20 frame with 3 around it and a 20 high label below: 3 + 40 + 3 = 46 wide and 3 + 20 +
// 20 + 3 = 46 high. Six tiles in rows of three, with a margin of 4, need 4 + 3 * 46 + 4 = 146 by 4
// + 2 * 46 + 4 = 100.
TEST_F (EnumDisplayTest, PickerLaysItsTilesOutInRowsAndGroups)
{
    parameters.manager.addParameter (std::make_unique<EnumParameter> (7, "Six", "a;b;c;d;e;f", "a"));
    skin.addStrip ("six_6.png", 40, 20, 6);
    skin.addStrip ("five_5.png", 40, 20, 5);
    const auto display = make ("param=\"Six\" img=\"six_6.png\"");
    const juce::Array<EnumDisplay::PickerGroup> noGroups;
    ImageStrip six (skin.getImage ("six_6.png"), 6), five (skin.getImage ("five_5.png"), 5), none;

    EnumDisplay::Picker picker (*display, six, none, 1.0f, 3, true, noGroups);
    ASSERT_EQ (picker.getTiles().size(), 6);
    EXPECT_EQ (picker.getBounds(), juce::Rectangle<int> (0, 0, 146, 100));
    EXPECT_EQ (picker.getTiles()[0]->getBounds(), juce::Rectangle<int> (4, 4, 46, 46));
    EXPECT_EQ (picker.getTiles()[3]->getBounds(), juce::Rectangle<int> (4, 50, 46, 46));
    EXPECT_EQ (picker.getTiles()[0]->getLabel().getBounds(), juce::Rectangle<int> (1, 23, 44, 20));
    EXPECT_EQ (picker.getTiles()[4]->getLabel().getText(), "e");
    EXPECT_TRUE (picker.getTiles()[0]->isShowingOverImage()) << "the selected tile looks hot";
    EXPECT_FALSE (picker.getTiles()[1]->isShowingOverImage());

    EnumDisplay::Picker withoutValues (*display, six, none, 1.0f, 3, false, noGroups);
    // Without labels a tile is 3 + 20 + 3 = 26 high, so two rows and the margins make 60.
    EXPECT_EQ (withoutValues.getBounds(), juce::Rectangle<int> (0, 0, 146, 60));
    EXPECT_EQ (withoutValues.getTiles()[0]->getLabel().getParentComponent(), nullptr);

    EnumDisplay::Picker doubled (*display, six, none, 2.0f, 0, true, noGroups);
    // Scale 2 doubles margins, padding and label but not the frame: 6 + 40 + 6 = 52 wide and 6 +
    // 20 + 40 + 6 = 72 high.
    EXPECT_EQ (doubled.getTiles()[0]->getBounds(), juce::Rectangle<int> (8, 8, 52, 72));
    EXPECT_EQ (doubled.getTiles()[5]->getY(), 8) << "one row without tilesInRow";

    juce::Array<EnumDisplay::PickerGroup> groups;
    // Each group has a title and a tile count. Two groups of two leave the fifth tile in none.
    groups.add ({ "A", 2 });
    groups.add ({ "B", 2 });
    EnumDisplay::Picker grouped (*display, five, none, 1.0f, 3, true, groups);
    ASSERT_EQ (grouped.getTitles().size(), 2);
    EXPECT_EQ (grouped.getTitles()[0]->getBounds(), juce::Rectangle<int> (4, 4, 146, 22));
    EXPECT_EQ (grouped.getTitles()[1]->getBounds(), juce::Rectangle<int> (4, 81, 146, 22));
    // The first title ends at 4 + 22 = 26, where its tiles start; they end at 72. After a gap of 9
    // the second title runs from 81 to 103 and its tiles to 149. The ungrouped tile starts a new
    // row there and ends at 195, and the margin brings the height to 199.
    const int tileYs[] = { 26, 26, 103, 103, 149 };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (grouped.getTiles()[i]->getY(), tileYs[i]) << i;
    EXPECT_EQ (grouped.getTiles()[4]->getX(), 4);
    EXPECT_EQ (grouped.getBounds(), juce::Rectangle<int> (0, 0, 146, 199));

    EnumDisplay::Picker empty (*display, none, none, 1.0f, 3, true, noGroups);
    // Tiles come from the strip's frames, not from the parameter's six choices, so a strip without
    // frames leaves just the two margins of 4.
    EXPECT_TRUE (empty.getTiles().isEmpty());
    EXPECT_EQ (empty.getHeight(), 8);
}

//======================================================================================================================
TEST_F (EnumDisplayTest, VerticalSliderCoversTheDisplayAndDragsThroughTheChoices)
{
    juce::Component parent;
    const auto display = make ("param=\"Shape\" mode=\"VerticalSlider\"", "<font height=\"13\"/>");
    parent.addAndMakeVisible (*display);
    auto* slider = display->getFrontSlider();
    ASSERT_NE (slider, nullptr);
    EXPECT_EQ (slider->getParentComponent(), display.get());
    EXPECT_EQ (slider->getBounds(), display->getLocalBounds());
    EXPECT_EQ (slider->getParameter(), parameters.get ("Shape"));
    EXPECT_DOUBLE_EQ (slider->getMinimum(), 0.0);
    // Four choices are indices 0 to 3, and Shape starts on B, index 1.
    EXPECT_DOUBLE_EQ (slider->getMaximum(), 3.0);
    EXPECT_DOUBLE_EQ (slider->getValue(), 1.0);

    display->setSize (80, 40);
    EXPECT_EQ (slider->getBounds(), juce::Rectangle<int> (0, 0, 80, 40));

    slider->mouseDown (mouseEventOn (*slider, { 10.0f, 30.0f }, left, { 10.0f, 30.0f }));
    // Drags upwards in 24 steps of 10, each measured from the same press position, far enough to
    // run into the last choice.
    for (int up = 10; up <= 240; up += 10)
        slider->mouseDrag (mouseEventOn (*slider, { 10.0f, 30.0f - (float) up }, left, { 10.0f, 30.0f }));
    slider->mouseUp (mouseEventOn (*slider, { 10.0f, -210.0f }, 0, { 10.0f, 30.0f }));

    EXPECT_EQ (parameters.get ("Shape")->getIntValue(), 3);
    // From 1 to 3 there are two changes, so just two of the 24 drags write; the others stay within
    // a choice or past the end and report nothing.
    EXPECT_EQ (log.entries, juce::StringArray ({ "begin", "gestureStarted", "write", "valueChanged", "write",
                                                 "valueChanged", "end", "gestureEnded" }));

    // A Shift press is the editor's, for its drags and release too.
    log.entries.clear();
    slider->mouseDown (mouseEventOn (*slider, { 10.0f, 30.0f }, left | shift, { 10.0f, 30.0f }));
    // Shift is no longer held for this drag, yet it is still ignored, because the press decided
    // who owns the gesture.
    slider->mouseDrag (mouseEventOn (*slider, { 10.0f, 200.0f }, left, { 10.0f, 30.0f }));
    slider->mouseUp (mouseEventOn (*slider, { 10.0f, 200.0f }, 0, { 10.0f, 30.0f }));
    EXPECT_TRUE (log.entries.isEmpty());
    EXPECT_EQ (parameters.get ("Shape")->getIntValue(), 3);
}

TEST_F (EnumDisplayTest, VerticalSliderOverASingleChoiceHasNothingToDrag)
{
    const auto display = make ("param=\"Single\" mode=\"VerticalSlider\"");
    auto* slider = display->getFrontSlider();
    ASSERT_NE (slider, nullptr);
    EXPECT_FALSE (slider->isEnabled());
    // One choice makes a range of zero length, where working out a proportion could divide by
    // zero; painting the slider needs a finite number.
    EXPECT_TRUE (std::isfinite (slider->valueToProportionOfLength (0.0)));

    // Without a parameter the slider is still created, but disabled.
    const auto unbound = make ("mode=\"VerticalSlider\"");
    EXPECT_FALSE (unbound->getFrontSlider()->isEnabled());
}
