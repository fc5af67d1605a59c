/*
 * Exercises the room visualizer through wheel and mouse events and checks the room's size and
 * zoom, where its objects sit, and what a drag writes to the parameters. RoomFixture supplies
 * parameters and a visualizer of known scale, so the expected pixels can be worked out by hand:
 * 500 / 100 = 5 pixels per unit at zoom 1. Tests set parameters first and then build, so the first
 * layout already shows the values. RoomLog puts the visualizer's callbacks and the parameters' own
 * into one list, which lets a test compare the exact order of a whole gesture.
 */
#include <gtest/gtest.h>

#include "skin/RoomVisualizer.h"
#include "support/JucePrinters.h"
#include "support/SkinnedControls.h"

using namespace SkinnedControls;

namespace
{
/**
    Visualizers over the control skin plus a room of 10 x 6 units ("Room Width", "Room Length", 0 to 100), M1 at 5, 3
    ("M1 X", "M1 Y", "M1 Angle") and S1 at 5, 3 ("S1 X", "S1 Y", "S1 Angle"), all angles 0. Sized so that the base
    scale is 500: the room is then 50 x 30 pixels at zoom 1.
*/
struct RoomFixture
{
    RoomFixture()
    {
        // Counts on through both loops, so the sizes and positions get indices 8 to 13 and the two
        // angles 14 and 15, with none used twice.
        int index = 8;

        for (const auto& [name, value] : { std::pair<const char*, float> { "Room Width", 10.0f },
                                           { "Room Length", 6.0f },
                                           { "M1 X", 5.0f },
                                           { "M1 Y", 3.0f },
                                           { "S1 X", 5.0f },
                                           { "S1 Y", 3.0f } })
            skin.manager.addParameter (std::make_unique<FloatParameter> (index++, name, 0.0f, 100.0f, value));

        for (const auto* name : { "M1 Angle", "S1 Angle" })
            skin.manager.addParameter (std::make_unique<FloatParameter> (index++, name, -180.0f, 180.0f, 0.0f));
    }

    std::unique_ptr<RoomVisualizer> build (const juce::String& attributes = {})
    {
        auto visualizer = skin.create<RoomVisualizer> (
            "<RoomVisualizer name=\"Room\" roomWidthParam=\"Room Width\" roomLengthParam=\"Room Length\" "
            "mic1XParam=\"M1 X\" mic1YParam=\"M1 Y\" mic1AngleParam=\"M1 Angle\" spk1XParam=\"S1 X\" "
            "spk1YParam=\"S1 Y\" spk1AngleParam=\"S1 Angle\" " +
            attributes + "/>");

        // A failed creation is handed back as null, which the tests assert on, so it must not be
        // sized here.
        if (visualizer != nullptr)
            atBaseScale (*visualizer, 500, 400);

        return visualizer;
    }

    /** Sizes the visualizer so that its longer side, less the scroll bar, is the base scale. */
    static void atBaseScale (RoomVisualizer& visualizer, int baseScale, int height)
    {
        // Adds the scroll bar's thickness to both sides, so that 500 x 400 is what remains without
        // it. height must not exceed baseScale, or it would become the longer side and set the
        // scale.
        const auto thickness = visualizer.getRoom().getViewport().getScrollBarThickness();
        visualizer.setSize (baseScale + thickness, height + thickness);
    }

    float value (const char* name) const { return skin.parameter (name).getValue(); }

    ControlSkin skin;
};

/** What the visualizer tells its listeners, each gesture and write named by the parameter it answers then, and
    what the written parameters hear. */
class RoomLog : public ParameterController::Listener, public Parameter::Listener
{
public:
    RoomLog (RoomVisualizer& v, std::initializer_list<Parameter*> parametersToWatch)
        : visualizer (v), parameters (parametersToWatch)
    {
        // The visualizer and the watched parameters must outlive the log, whose destructor
        // deregisters from the same set.
        visualizer.addListener (this);

        for (auto* parameter : parameters)
            parameter->addListener (this);
    }

    ~RoomLog() override
    {
        visualizer.removeListener (this);

        for (auto* parameter : parameters)
            parameter->removeListener (this);
    }

    void controllerInteractionStarted (ParameterController*) override { events.add ("interaction"); }
    void controllerGestureStarted (ParameterController* c) override { events.add ("start " + name (c)); }
    void controllerValueChanged (ParameterController* c) override { events.add ("write " + name (c)); }
    void controllerGestureEnded (ParameterController* c) override { events.add ("end " + name (c)); }
    void controllerInteractionEnded (ParameterController*) override { events.add ("/interaction"); }

    void parameterChanged (Parameter* p) override { events.add (p->getName() + " = " + juce::String (p->getValue())); }
    void gestureBegan (Parameter* p) override { events.add (p->getName() + " begin"); }
    void gestureEnded (Parameter* p) override { events.add (p->getName() + " end"); }

    juce::StringArray events;

private:
    RoomVisualizer& visualizer;
    juce::Array<Parameter*> parameters;

    static juce::String name (ParameterController* c)
    {
        return c->getParameter() != nullptr ? c->getParameter()->getName() : "none";
    }
};

/** Hovers the point, presses there, drags to each point and releases at the last one. */
void drag (RoomVisualizer::Room& room, juce::Point<float> from, std::initializer_list<juce::Point<float>> path,
           juce::ModifierKeys mods = {})
{
    Mouse mouse (room);
    room.mouseEnter (mouse.event (from));
    room.mouseMove (mouse.event (from));
    mouse.press (from, mods);
    auto at = from;

    for (const auto point : path)
        mouse.drag (at = point, mods);

    mouse.release (at, mods);
}

struct ZoomCounter : public RoomVisualizer::Listener
{
    void roomVisualizerZoomChanged (RoomVisualizer*) override { ++numChanges; }
    int numChanges = 0;
};

// Positions run to the last pixel index, not to the size: x is 49 * 5 / 10 = 24.5, and y, measured
// up from the bottom edge, is 29 * (1 - 3 / 6) = 14.5.
const juce::Point<float> middle { 24.5f, 14.5f }; // where an object at 5, 3 sits in the 50 x 30 room
} // namespace

TEST (RoomVisualizer, RoomSizeFollowsTheBaseScaleAndZoomStepsStopAtTheirBounds)
{
    RoomFixture f;
    auto visualizer = f.build();
    ASSERT_NE (visualizer, nullptr);
    auto& room = visualizer->getRoom();
    EXPECT_EQ (room.getBaseScale(), 500);
    EXPECT_EQ (room.getLocalBounds(), juce::Rectangle<int> (0, 0, 50, 30));

    ZoomCounter counter;
    visualizer->addListener (&counter);
    Mouse mouse (room);
    mouse.wheel (-1.0f);
    EXPECT_EQ (room.getZoom(), 1.0f) << "no step below 1";
    EXPECT_EQ (counter.numChanges, 0);

    mouse.wheel (1.0f);
    EXPECT_EQ (room.getLocalBounds(), juce::Rectangle<int> (0, 0, 100, 60));

    // Zoom doubles per step. One step is already done, eight more reach 512, and the last two of
    // these ten change nothing, which makes nine notifications in all.
    for (int i = 0; i < 10; ++i)
        mouse.wheel (1.0f);

    EXPECT_EQ (room.getZoom(), 512.0f);
    EXPECT_EQ (room.getLocalBounds(), juce::Rectangle<int> (0, 0, 25600, 15360));
    EXPECT_EQ (counter.numChanges, 9) << "steps past 512 tell nobody";

    mouse.wheel (0.0f);
    EXPECT_EQ (room.getZoom(), 256.0f) << "a zero delta zooms out";
    // The counter is destroyed before the visualizer, so it must not stay registered.
    visualizer->removeListener (&counter);
}

TEST (RoomVisualizer, ZoomKeepsThePointUnderTheMouse)
{
    RoomFixture f;
    f.skin.parameter ("Room Width").setValue (100.0f, false);
    f.skin.parameter ("Room Length").setValue (60.0f, false);
    auto visualizer = f.build();
    ASSERT_NE (visualizer, nullptr);
    auto& room = visualizer->getRoom();
    ASSERT_EQ (room.getLocalBounds(), juce::Rectangle<int> (0, 0, 500, 300));

    Mouse (room).wheel (1.0f); // at the room's centre, (250, 150)
    EXPECT_EQ (room.getLocalBounds(), juce::Rectangle<int> (0, 0, 1000, 600));
    // The point keeps its share of the last pixel index: x goes from 250 of 499 to 500.5 of 999,
    // and 500.5 - 250 rounds to 251. y goes from 150 of 299 to 300.5 of 599, which moves the view
    // to 151.
    EXPECT_EQ (room.getViewport().getViewPosition(), juce::Point<int> (251, 151)) << "999 x 250 / 499 - 250, ...";
}

TEST (RoomVisualizer, ObjectsSitWhereTheirParametersPutThemAndRaysPointByAngle)
{
    struct Case
    {
        float x, y;
        juce::Point<float> position;
    };

    // A room y of 0 is the bottom row, so 0, 0 sits at pixel y 29 and 10, 6 at the top right. The
    // last case lies outside the 10 x 6 room and is held at its nearest corner: 50 ends at x 49
    // and -1 at y 29.
    const Case cases[] = {
        { 0.0f, 0.0f, { 0.0f, 29.0f } },
        { 10.0f, 6.0f, { 49.0f, 0.0f } },
        { 5.0f, 3.0f, middle },
        { 50.0f, -1.0f, { 49.0f, 29.0f } },
    };

    for (const auto& c : cases)
    {
        RoomFixture f;
        f.skin.parameter ("M1 X").setValue (c.x, false);
        f.skin.parameter ("M1 Y").setValue (c.y, false);
        auto visualizer = f.build();
        ASSERT_NE (visualizer, nullptr);
        EXPECT_EQ (visualizer->getRoom().getObject (0).getPosition(), c.position) << c.x << ", " << c.y;
    }

    RoomFixture f;
    // 40 x 40 units make a room of 200 x 200 pixels, so a speaker at 20, 20 sits at 199 / 2 = 99.5
    // on both axes.
    f.skin.parameter ("Room Width").setValue (40.0f, false);
    f.skin.parameter ("Room Length").setValue (40.0f, false);
    f.skin.parameter ("S1 X").setValue (20.0f, false);
    f.skin.parameter ("S1 Y").setValue (20.0f, false);
    auto visualizer = f.build();
    auto& speaker = visualizer->getRoom().getObject (2);
    EXPECT_EQ (speaker.getLabel(), "S1");
    EXPECT_EQ (speaker.getAngle(), 180.0f) << "a speaker at angle 0 faces down";
    EXPECT_EQ (speaker.getPosition(), juce::Point<float> (99.5f, 99.5f));

    const auto image = visualizer->getRoom().createComponentSnapshot ({ 0, 0, 200, 200 }, false);
    // Both pixels lie about 50 from the speaker in its own column, one on each side, so a ray
    // drawn the wrong way round fails both checks.
    EXPECT_NE (image.getPixelAt (99, 150), juce::Colours::white) << "ray below the speaker";
    EXPECT_EQ (image.getPixelAt (99, 50), juce::Colours::white) << "nothing above it";
}

TEST (RoomVisualizer, ADragWritesTheRoundedPositionAsOneInteraction)
{
    struct Case
    {
        const char* name;
        juce::Point<float> to;
        float x, y;
    };

    // The drop point is scaled by the last pixel index: 12.3 * 10 / 49 = 2.5102 is written as
    // 2.51, and (29 - 7.7) * 6 / 29 = 4.4069 as 4.41. The outside point -40, 100 is held at 0, 29,
    // which gives 0 for both.
    const Case cases[] = {
        { "top-right corner", { 49.0f, 0.0f }, 10.0f, 6.0f },
        { "bottom-left corner", { 0.0f, 29.0f }, 0.0f, 0.0f },
        { "outside the room is clamped into it", { -40.0f, 100.0f }, 0.0f, 0.0f },
        { "inside, rounded to hundredths", { 12.3f, 7.7f }, 2.51f, 4.41f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RoomFixture f;
        auto visualizer = f.build();
        ASSERT_NE (visualizer, nullptr);
        auto& x = f.skin.parameter ("M1 X");
        auto& y = f.skin.parameter ("M1 Y");
        RoomLog log (*visualizer, { &x, &y });

        // M1 and S1 both sit at this point, and the expected log shows that M1 is the one picked
        // up. The stop at 30, 20 leaves no entry, because each axis is written once, with the
        // final position.
        drag (visualizer->getRoom(), middle, { { 30.0f, 20.0f }, c.to });

        EXPECT_FLOAT_EQ (x.getValue(), c.x);
        EXPECT_FLOAT_EQ (y.getValue(), c.y);
        // x is finished before y begins, both inside one interaction. For each begin, value and
        // end, the parameter's own listener hears it before the visualizer's listener does.
        const juce::StringArray expected (juce::String ("interaction"), "M1 X begin", "start M1 X",
                                          "M1 X = " + juce::String (c.x), "write M1 X", "M1 X end", "end M1 X",
                                          "M1 Y begin", "start M1 Y", "M1 Y = " + juce::String (c.y), "write M1 Y",
                                          "M1 Y end", "end M1 Y", "/interaction");
        EXPECT_EQ (log.events, expected);
        EXPECT_EQ (visualizer->getParameter(), nullptr) << "no parameter left under edit";
    }
}

TEST (RoomVisualizer, PressesThatMoveNoObjectWriteNothing)
{
    struct Case
    {
        const char* name;
        juce::Point<float> from, to;
        juce::ModifierKeys mods;
        bool scrollsWhileDragging;
    };

    const Case cases[] = {
        { "secondary button on an object",
          middle,
          { 49.0f, 0.0f },
          juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier),
          false },
        { "shift on an object",
          middle,
          { 49.0f, 0.0f },
          juce::ModifierKeys (juce::ModifierKeys::shiftModifier),
          false },
        { "secondary button on empty room",
          { 2.0f, 2.0f },
          { 40.0f, 20.0f },
          juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier),
          false },
        { "empty room scrolls the view", { 2.0f, 2.0f }, { 40.0f, 20.0f }, {}, true },
        { "a click on an object", middle, middle, {}, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RoomFixture f;
        // 5.004 is not a whole hundredth, so a click that wrote the rounded position would turn it
        // into 5 and be noticed.
        f.skin.parameter ("M1 X").setValue (5.004f, false);
        auto visualizer = f.build();
        ASSERT_NE (visualizer, nullptr);
        auto& room = visualizer->getRoom();
        const auto position = room.getObject (0).getPosition();
        RoomLog log (*visualizer, { &f.skin.parameter ("M1 X"), &f.skin.parameter ("M1 Y") });

        Mouse mouse (room);
        room.mouseMove (mouse.event (c.from));
        mouse.press (c.from, c.mods);
        mouse.drag (c.to, c.mods);
        // Read while the button is still down, which is why the mouse is driven step by step here
        // and not through drag(). Among these cases only the plain press on empty room leaves
        // scroll-on-drag on; the others turn it off until the release.
        EXPECT_EQ (room.getViewport().getScrollOnDragMode() == juce::Viewport::ScrollOnDragMode::all,
                   c.scrollsWhileDragging);
        mouse.release (c.to, c.mods);

        EXPECT_TRUE (log.events.isEmpty()) << log.events.joinIntoString (", ");
        EXPECT_FLOAT_EQ (f.value ("M1 X"), 5.004f);
        EXPECT_FLOAT_EQ (f.value ("M1 Y"), 3.0f);
        EXPECT_EQ (room.getObject (0).getPosition(), position) << "the marker does not move";
        EXPECT_EQ (room.getViewport().getScrollOnDragMode(), juce::Viewport::ScrollOnDragMode::all)
            << "scrolling comes back after the release";
    }
}

TEST (RoomVisualizer, AnAxisOfOnePixelKeepsItsCoordinate)
{
    RoomFixture f;
    f.skin.parameter ("Room Width").setValue (0.2f, false); // 500 / 100 x 0.2 = 1 pixel
    auto visualizer = f.build();
    ASSERT_NE (visualizer, nullptr);
    auto& room = visualizer->getRoom();
    ASSERT_EQ (room.getLocalBounds(), juce::Rectangle<int> (0, 0, 1, 30));
    auto& x = f.skin.parameter ("M1 X");
    auto& y = f.skin.parameter ("M1 Y");
    RoomLog log (*visualizer, { &x, &y });

    // With one pixel the last index is 0, so no x can be worked out from the mouse. x therefore
    // keeps its 5 and gets no gesture, while y goes to the top row and is written as 6.
    drag (room, { 0.0f, 14.5f }, { { 0.0f, 0.0f } });

    EXPECT_FLOAT_EQ (x.getValue(), 5.0f);
    EXPECT_FLOAT_EQ (y.getValue(), 6.0f);
    EXPECT_EQ (log.events, events ({ "interaction", "M1 Y begin", "start M1 Y", "M1 Y = 6", "write M1 Y", "M1 Y end",
                                     "end M1 Y", "/interaction" }));
}

TEST (RoomVisualizer, MissingParametersLeaveAnEmptyRoomAndDefaultColours)
{
    RoomFixture f;
    // Created without build(), so the bounds come from the attributes and not from atBaseScale().
    // With no usable width or length the room has no area, and the drag below leaves M1 X alone
    // although it is bound.
    auto visualizer = f.skin.create<RoomVisualizer> (
        R"(<RoomVisualizer roomWidthParam="Nothing" mic1XParam="M1 X" spk2Col="FF0000FF" x="4" y="5" w="60" h="70"/>)");
    ASSERT_NE (visualizer, nullptr);
    EXPECT_EQ (visualizer->getBounds(), juce::Rectangle<int> (4, 5, 60, 70));
    auto& room = visualizer->getRoom();
    EXPECT_TRUE (room.getLocalBounds().isEmpty());

    drag (room, {}, { { 10.0f, 10.0f } });
    EXPECT_FLOAT_EQ (f.value ("M1 X"), 5.0f);

    // Only spk2Col is given, so index 3 takes that colour and the first three entries are
    // defaults.
    const juce::uint32 colours[] = { 0xff008000, 0xff48a448, 0xffff0000, 0xff0000ff };

    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (room.getObject (i).getColour(), juce::Colour (colours[i])) << room.getObject (i).getLabel();
}
