/*
 * Checks an ImgMixer, a row of parameter channels that a single drag can sweep across: its layout
 * and size, its placeholder, hover and read-only states, and above all what a drag writes.
 * MixerFixture supplies the strips and three more parameters, and MixerLog records what the
 * mixer's listeners hear. In the drag test two inputs meet: the mouse's x picks the channel, and
 * the master slider's value gives the level. A channel that is written gets its own gesture, and
 * one interaction encloses them all.
 */
#include <gtest/gtest.h>

#include "skin/ImgMixer.h"
#include "support/JucePrinters.h"
#include "support/MessageLoop.h"
#include "support/SkinnedControls.h"

using namespace SkinnedControls;

namespace
{
/** Mixers over a skin with the strips "fader_25.png" (20 x 40, 25 frames), "over_25.png" (same size) and
    "readout_25.png" (30 x 10), and with the levels "Low", "Mid" and "High" (0 to 1, at 0.25) besides the control
    skin's parameters. */
struct MixerFixture
{
    MixerFixture()
    {
        skin.images["fader_25.png"] = makeStrip (20, 40, 25);
        skin.images["over_25.png"] = makeStrip (20, 40, 25);
        skin.images["readout_25.png"] = makeStrip (30, 10, 25);
        skin.images["back.png"] = makeStrip (300, 90, 1);
        // Starting at 0.25, a channel that a drag left alone can be told from one it wrote. Gain
        // starts at 0.5, so it can also be told from the other three.
        skin.manager.addParameter (std::make_unique<FloatParameter> (8, "Low", 0.0f, 1.0f, 0.25f));
        skin.manager.addParameter (std::make_unique<FloatParameter> (9, "Mid", 0.0f, 1.0f, 0.25f));
        skin.manager.addParameter (std::make_unique<FloatParameter> (10, "High", 0.0f, 1.0f, 0.25f));
    }

    std::unique_ptr<ImgMixer> build (const juce::String& attributes, const juce::StringArray& names)
    {
        juce::String list;

        // A name that no parameter has is put in the list as well; the mixer then makes no channel
        // for it.
        for (const auto& name : names)
            list << "<param name=\"" << name << "\"/>";

        return skin.create<ImgMixer> ("<ImgMixer " + attributes + "><parameters>" + list + "</parameters></ImgMixer>");
    }

    /** Four channels 200 wide: channel i covers x = 50 i to 50 i + 49. */
    std::unique_ptr<ImgMixer> fourChannels (const juce::String& attributes = {})
    {
        // The 50 pixels of a channel are wider than its 20 pixel image, and the mouse counts for
        // the channel over all 50.
        return build ("slider=\"fader_25.png\" w=\"200\" " + attributes, { "Gain", "Low", "Mid", "High" });
    }

    ControlSkin skin;
};

/** What the mixer tells its listeners, each gesture and write named by the parameter the mixer answers at the time. */
class MixerLog : public ParameterController::Listener
{
public:
    // Tests declare the log after the mixer, so that the destructor can still reach the mixer to
    // unsubscribe.
    explicit MixerLog (ImgMixer& m) : mixer (m) { mixer.addListener (this); }
    ~MixerLog() override { mixer.removeListener (this); }

    void controllerInteractionStarted (ParameterController*) override { events.add ("interaction"); }
    void controllerGestureStarted (ParameterController* c) override { events.add ("start " + name (c)); }
    void controllerValueChanged (ParameterController* c) override { events.add ("write " + name (c)); }
    void controllerGestureEnded (ParameterController* c) override { events.add ("end " + name (c)); }
    void controllerInteractionEnded (ParameterController*) override { events.add ("/interaction"); }

    juce::StringArray events;

private:
    ImgMixer& mixer;

    // Asked during the call, because the mixer's parameter changes as a drag moves from channel to
    // channel. Asked after the release, it would be the first parameter again, whichever channels
    // had been written.
    static juce::String name (ParameterController* c)
    {
        return c->getParameter() != nullptr ? c->getParameter()->getName() : "none";
    }
};

const auto alt = juce::ModifierKeys (juce::ModifierKeys::altModifier);
const auto command = juce::ModifierKeys (juce::ModifierKeys::commandModifier);
const auto shift = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);

/** One mouse step: a press, drag or release at x (in the channel row) with the master slider at the level. */
struct Step
{
    char kind; // 'p'ress, 'd'rag, 'r'elease
    float x;
    // Given apart from the position, because the test sets the master slider itself; the mouse's y
    // stays the same in every step.
    double level;
    juce::ModifierKeys mods = {};
};
} // namespace

TEST (ImgMixer, LaysOutChannelsAcrossItsWidth)
{
    struct Case
    {
        const char* attributes;
        juce::StringArray names;
        std::vector<int> sliderX;
        std::vector<int> displayX;
    };

    // The width left over is split into equal gaps. Four sliders leave 200 - 80 = 120: three gaps
    // of 40 put one every 60 pixels, while borderGaps adds a gap at each end, so five of 24 give
    // 24, 68, 112 and 156. The readouts are 30 wide and get gaps of their own: 80 / 3 = 26.67
    // gives 56.67 and 113.33, rounded to 57 and 113. x moves the mixer, not the channels inside
    // it.
    const Case cases[] = {
        { "", { "Gain", "Low", "Mid", "High" }, { 0, 60, 120, 180 }, { 0, 57, 113, 170 } },
        { "borderGaps=\"1\"", { "Gain", "Low", "Mid", "High" }, { 24, 68, 112, 156 }, { 16, 62, 108, 154 } },
        { "x=\"7\"", { "Gain" }, { 0 }, { 0 } },
    };

    for (const auto& c : cases)
    {
        MixerFixture f;
        auto mixer = f.build (juce::String ("slider=\"fader_25.png\" display=\"readout_25.png\" w=\"200\" h=\"80\" ") +
                                  c.attributes,
                              c.names);
        ASSERT_NE (mixer, nullptr);
        SCOPED_TRACE (c.attributes);
        ASSERT_EQ (mixer->getSliderChannels().size(), (int) c.sliderX.size());
        ASSERT_EQ (mixer->getDisplayChannels().size(), (int) c.displayX.size());

        for (size_t i = 0; i < c.sliderX.size(); ++i)
        {
            EXPECT_EQ (mixer->getSliderChannels()[(int) i]->getBounds(),
                       juce::Rectangle<int> (c.sliderX[i], 0, 20, 40));
            // In a row the readouts sit at the bottom, at 80 - 10 = 70; that of a single channel
            // sits at the top.
            EXPECT_EQ (mixer->getDisplayChannels()[(int) i]->getBounds(),
                       juce::Rectangle<int> (c.displayX[i], c.sliderX.size() > 1 ? 70 : 0, 30, 10));
        }

        // The master slider spans the whole row but is only as tall as the slider image, 40, not
        // the mixer's 80.
        EXPECT_EQ (mixer->getMasterSlider().getBounds(), juce::Rectangle<int> (0, 0, 200, 40));
        EXPECT_EQ (mixer->getIcon(), nullptr);
    }
}

TEST (ImgMixer, SizeGrowsToItsChannelsAndBackground)
{
    MixerFixture f;
    // Three readouts of 30 need 90 pixels, more than three sliders of 20, and the heights add up
    // to 40 + 10 = 50. A given size that is too small gives way.
    auto narrow =
        f.build ("slider=\"fader_25.png\" display=\"readout_25.png\" w=\"10\" h=\"10\"", { "Gain", "Low", "Mid" });
    EXPECT_EQ (narrow->getLocalBounds(), juce::Rectangle<int> (0, 0, 90, 50)) << "widest frame x channels";

    auto backed = f.build ("background=\"back.png\" slider=\"fader_25.png\" w=\"10\" h=\"10\"", { "Gain" });
    EXPECT_EQ (backed->getLocalBounds(), juce::Rectangle<int> (0, 0, 300, 90));
}

TEST (ImgMixer, DragsWriteEachChannelPassedInItsOwnGestureInsideOneInteraction)
{
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        juce::StringArray expected;
        std::vector<float> values; // Gain, Low, Mid, High afterwards (normalised)
    };

    // The channel is x / 50 rounded down, kept within 0 to 3. In the first case the press at 60
    // writes 1.0 to Low; the drag to 190 then writes 0.5 to Low, Mid and High in turn, closing
    // each gesture before it opens the next. A release writes nothing: in the second case its
    // level of 0.0 leaves the values at 0.75. With alt the level is ignored and the value of the
    // pressed channel is used, so Gain's 0.5 lands on Low.
    const Case cases[] = {
        { "sweep right",
          { { 'p', 60, 1.0 }, { 'd', 190, 0.5 }, { 'r', 190, 0.5 } },
          { "interaction", "start Low", "write Low", "write Low", "end Low", "start Mid", "write Mid", "end Mid",
            "start High", "write High", "end High", "/interaction" },
          { 0.5f, 0.5f, 0.5f, 0.5f } },
        { "sweep back left",
          { { 'p', 190, 1.0 }, { 'd', 60, 0.75 }, { 'r', 60, 0.0 } },
          { "interaction", "start High", "write High", "write High", "end High", "start Mid", "write Mid", "end Mid",
            "start Low", "write Low", "end Low", "/interaction" },
          { 0.5f, 0.75f, 0.75f, 0.75f } },
        { "mouse outside clamps to the edge channels",
          { { 'p', -30, 1.0 }, { 'd', 500, 1.0 }, { 'r', 500, 1.0 } },
          { "interaction", "start Gain", "write Gain", "write Gain", "end Gain", "start Low", "write Low", "end Low",
            "start Mid", "write Mid", "end Mid", "start High", "write High", "end High", "/interaction" },
          { 1.0f, 1.0f, 1.0f, 1.0f } },
        { "alt press writes the channel's own value back, alt drag copies it",
          { { 'p', 10, 1.0, alt }, { 'd', 60, 0.0, alt }, { 'r', 60, 0.0 } },
          { "interaction", "start Gain", "write Gain", "write Gain", "end Gain", "start Low", "write Low", "end Low",
            "/interaction" },
          { 0.5f, 0.5f, 0.25f, 0.25f } },
        { "command adjusts only the channel under edit, then the drag writes nothing",
          { { 'p', 60, 1.0 }, { 'd', 190, 0.75, command }, { 'd', 140, 0.0 }, { 'd', 10, 0.0 }, { 'r', 10, 0.0 } },
          { "interaction", "start Low", "write Low", "write Low", "end Low", "/interaction" },
          { 0.5f, 0.75f, 0.25f, 0.25f } },
        { "shift press is left to the editor with its drag and release",
          { { 'p', 60, 1.0, shift }, { 'd', 190, 1.0 }, { 'r', 190, 1.0 } },
          {},
          { 0.5f, 0.25f, 0.25f, 0.25f } },
        { "secondary-button press is left to the editor",
          { { 'p', 60, 1.0, right }, { 'd', 190, 1.0, right }, { 'r', 190, 1.0, right } },
          {},
          { 0.5f, 0.25f, 0.25f, 0.25f } },
        { "shift during a drag pauses it, the release still closes the gesture",
          { { 'p', 10, 1.0 }, { 'd', 190, 1.0, shift }, { 'r', 190, 1.0, shift } },
          { "interaction", "start Gain", "write Gain", "end Gain", "/interaction" },
          { 1.0f, 0.25f, 0.25f, 0.25f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MixerFixture f;
        auto mixer = f.fourChannels();
        ASSERT_NE (mixer, nullptr);
        MixerLog log (*mixer);
        Mouse mouse (*mixer);

        // Command holds a drag on the channel already under edit: at x 190 Low takes 0.75 and High
        // keeps 0.25, and the drags at 0.0 that follow without command write nothing. Shift at the
        // press gives up the whole sequence, whereas shift during a drag only skips that step.
        for (const auto& step : c.steps)
        {
            // Set before the mouse event, because the mixer takes the level from the master slider
            // while it handles the event. No notification is sent, so that the event alone can
            // cause a write.
            mixer->getMasterSlider().setValue (step.level, juce::dontSendNotification);
            const juce::Point<float> at { step.x, 20.0f };

            if (step.kind == 'p')
                mouse.press (at, step.mods);
            else if (step.kind == 'd')
                mouse.drag (at, step.mods);
            else
                mouse.release (at, step.mods);
        }

        EXPECT_EQ (log.events, c.expected);
        const char* names[] = { "Gain", "Low", "Mid", "High" };

        for (size_t i = 0; i < 4; ++i)
        {
            EXPECT_FLOAT_EQ (f.skin.parameter (names[i]).getNormalisedValue(), c.values[i]) << names[i];
            // Looks at all four parameters, so a gesture left open on a channel the mouse merely
            // passed is found as well.
            EXPECT_FALSE (f.skin.parameter (names[i]).isGestureActive()) << names[i];
        }

        EXPECT_EQ (mixer->getParameter(), &f.skin.parameter ("Gain")) << "no parameter left under edit";
    }
}

TEST (ImgMixer, WithoutParametersAPressOnlyOpensAndClosesTheInteractionAndThePlaceholderShows)
{
    MixerFixture f;
    // No parameter is called "Nothing", so the mixer has no channels, and the placeholder shows
    // even though the slider image exists.
    auto mixer = f.build ("slider=\"fader_25.png\" w=\"200\" h=\"40\"", { "Nothing" });
    ASSERT_NE (mixer, nullptr);
    EXPECT_TRUE (mixer->getSliderChannels().isEmpty());
    MixerLog log (*mixer);
    Mouse mouse (*mixer);
    mouse.press ({ 10.0f, 10.0f });
    mouse.drag ({ 150.0f, 10.0f });
    mouse.release ({ 150.0f, 10.0f });
    EXPECT_EQ (log.events, events ({ "interaction", "/interaction" }));
    EXPECT_NE (mixer->getIcon(), nullptr);
}

TEST (ImgMixer, ShowsThePlaceholderOnlyWithoutSliderImageAndBackground)
{
    struct Case
    {
        const char* attributes;
        bool icon;
    };

    // A background alone is enough to keep the placeholder away; a slider image that cannot be
    // found counts as none.
    const Case cases[] = {
        { "slider=\"fader_25.png\"", false },
        { "slider=\"missing_25.png\"", true },
        { "", true },
        { "background=\"back.png\"", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.attributes);
        MixerFixture f;
        auto mixer = f.build (c.attributes, { "Gain", "Low" });
        ASSERT_NE (mixer, nullptr);
        EXPECT_EQ (mixer->getIcon() != nullptr, c.icon);

        if (c.icon)
        {
            EXPECT_EQ (mixer->getLocalBounds(), juce::Rectangle<int> (0, 0, 100, 100));
        }

        for (auto* channel : mixer->getSliderChannels())
            EXPECT_EQ (channel->getIcon(), nullptr) << "the channels show no placeholder of their own";
    }
}

TEST (ImgMixer, HoverShowsTheOverFrameOfOneChannel)
{
    MixerFixture f;
    auto mixer = f.fourChannels ("sliderOver=\"over_25.png\"");
    ASSERT_EQ (mixer->getHoverChannels().size(), 4);
    Mouse mouse (*mixer);
    // 110 / 50 gives channel 2. Its normal slider is hidden and the hover slider at the same
    // bounds takes its place; the other three channels stay as they were.
    mixer->mouseMove (mouse.event ({ 110.0f, 20.0f }));
    EXPECT_EQ (mixer->getHoverChannel(), 2);

    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (mixer->getSliderChannels()[i]->isVisible(), i != 2);
        EXPECT_EQ (mixer->getHoverChannels()[i]->isVisible(), i == 2);
        EXPECT_EQ (mixer->getHoverChannels()[i]->getBounds(), mixer->getSliderChannels()[i]->getBounds());
    }

    // Leaving the mixer must bring the normal slider back, or channel 2 would stay in its hover
    // image.
    mixer->mouseExit (mouse.event ({ 250.0f, 20.0f }));
    EXPECT_EQ (mixer->getHoverChannel(), -1);
    EXPECT_TRUE (mixer->getSliderChannels()[2]->isVisible());
}

TEST (ImgMixer, ReadOnlyTakesNoClicksButFollowsItsParameters)
{
    MixerFixture f;
    auto mixer = f.fourChannels ("sliderOver=\"over_25.png\" readOnly=\"1\"");
    ASSERT_NE (mixer, nullptr);
    EXPECT_TRUE (mixer->isReadOnly());
    EXPECT_FALSE (mixer->getMasterSlider().isVisible());
    // Both start as true, so a false can only have come from the mixer.
    bool self = true, children = true;
    mixer->getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);

    f.skin.parameter ("Mid").setNormalisedValue (1.0f, true);
    // The new value reaches the channels through the message loop, hence the wait. With 25 frames
    // the frame is floor(value x 24 + 0.5): 24 for 1.0, and 6 for Low, which still has 0.25.
    ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return mixer->getSliderChannels()[2]->getFrame() == 24; }));
    // The hidden hover slider has to follow as well, or it would show an old level when its turn
    // comes.
    EXPECT_EQ (mixer->getHoverChannels()[2]->getFrame(), 24);
    EXPECT_EQ (mixer->getSliderChannels()[1]->getFrame(), 6) << "0.25 of 24 frames";
}

TEST (ImgMixer, FramesDriveEveryChannelWithoutWritingParameters)
{
    MixerFixture f;
    auto mixer = f.fourChannels();
    EXPECT_EQ (mixer->getNumFrames(), 25);
    // The mixer answers the frame of its first channel: Gain gives 12, while the others, at 0.25,
    // stand at 6.
    EXPECT_EQ (mixer->getFrame(), 12) << "Gain at 0.5";
    EXPECT_TRUE (mixer->setFrame (24));

    for (auto* channel : mixer->getSliderChannels())
        EXPECT_EQ (channel->getFrame(), 24);

    EXPECT_FLOAT_EQ (f.skin.parameter ("Gain").getNormalisedValue(), 0.5f);

    auto empty = f.build ("w=\"50\" h=\"50\"", {});
    // With no channel to move, setFrame() returns false.
    EXPECT_FALSE (empty->setFrame (3));
    EXPECT_EQ (empty->getNumFrames(), 0);
}

TEST (ImgMixer, MasterSliderMapsTheHeightLessHalfAThumbAtEachEndAndTheMixerIsDecorated)
{
    MixerFixture f;
    auto mixer = f.skin.create<ImgMixer> ("<ImgMixer slider=\"fader_25.png\" w=\"200\" thumb=\"10\">"
                                          "<parameters><param name=\"Low\"/></parameters>"
                                          "<Container type=\"Label\" label=\"Mix\"/></ImgMixer>");
    ASSERT_NE (mixer, nullptr);
    EXPECT_NE (mixer->getContainer(), nullptr);
    auto& master = mixer->getMasterSlider();
    // A thumb of 10 has radius 5, so on the 40 pixel height 1.0 lies at y 5 and 0.0 at y 35, which
    // leaves 30 pixels of travel.
    EXPECT_EQ (master.getLookAndFeel().getSliderThumbRadius (master), 5);
    EXPECT_FLOAT_EQ (master.getPositionOfValue (1.0), 5.0f);
    EXPECT_FLOAT_EQ (master.getPositionOfValue (0.0), 35.0f);

    // The press goes to the master slider itself, not to the mixer as in the drag test: (35 - 20)
    // / 30 = 0.5.
    Mouse (master).press ({ 100.0f, 20.0f });
    EXPECT_DOUBLE_EQ (master.getValue(), 0.5) << "the master slider jumps to the press";
}
