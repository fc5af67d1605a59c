/*
 * Tests a skinned button from its XML element to its bound boolean parameter and the frame it
 * shows. Simulated presses run through the button while a log records parameter writes, gesture
 * limits and listener calls in one sequence, so their order can be checked. Toggle buttons write
 * on a click and momentary ones while held; changes from the host come back through the message
 * loop. The later tests cover a complete skin with its panel, then the choice of frames, first
 * without a display and finally with a real window and pointer.
 */
#include <gtest/gtest.h>

#include "skin/ImgButton.h"
#include "skin/ImgSlider.h"
#include "skin/ImgSwitch.h"
#include "skin/Panel.h"
#include "support/DisplayTests.h"
#include "support/JucePrinters.h"
#include "support/MessageLoop.h"
#include "support/SkinnedControls.h"
#include "support/TestEditor.h"

using namespace SkinnedControls;

namespace
{
/** A button built from its element over a skin with 20 x 10 strips of 1 to 4 frames, shown so JUCE lets it
    change state. */
struct ButtonFixture
{
    explicit ButtonFixture (const juce::String& attributes, const juce::String& children = {})
    {
        // The strips have to be in the skin before the button is created, since it takes its image
        // and size then. The number in each name is the frame count that is read back from it.
        for (int frames = 1; frames <= 4; ++frames)
            skin.images["btn_" + juce::String (frames) + ".png"] = makeStrip (20, 10, frames);

        button = skin.create<ImgButton> ("<ImgButton " + attributes + ">" + children + "</ImgButton>");

        if (button != nullptr)
            button->setVisible (true);
    }

    // Declared before the button so that it outlives it: members are destroyed in reverse order.
    ControlSkin skin;
    std::unique_ptr<ImgButton> button;
};

// Within the 20 x 10 frame and also within the 60 x 60 placeholder, so both kinds of button can be
// clicked here.
const juce::Point<float> inside { 5.0f, 5.0f };
} // namespace

TEST (ImgButton, IsBuiltFromItsElement)
{
    ButtonFixture f ("name=\"Power\" img=\"btn_4.png\" x=\"5\" y=\"6\" toggle=\"1\" param=\"Active\"");
    ASSERT_NE (f.button, nullptr);
    EXPECT_EQ (f.skin.findComponent<ImgButton> ("Power"), f.button.get());
    EXPECT_EQ (f.button->getButtonText(), "Power");
    EXPECT_EQ (f.button->getBounds(), juce::Rectangle<int> (5, 6, 20, 10)) << "the size of one frame";
    EXPECT_FALSE (f.button->getWantsKeyboardFocus());
    EXPECT_TRUE (f.button->getClickingTogglesState());
    EXPECT_FALSE (f.button->getTriggeredOnMouseDown());
    EXPECT_EQ (f.button->getIcon(), nullptr);
    EXPECT_EQ (f.button->getParameter(), &f.skin.parameter ("Active"));
    // The parameter starts out on and the button takes that over during construction, without
    // waiting for a message. In a four-frame strip, on is frame 2, because frame 1 belongs to off
    // and pressed.
    EXPECT_TRUE (f.button->getToggleState()) << "it shows the parameter at once";
    EXPECT_EQ (f.button->getFrame(), 2);
    EXPECT_EQ (f.button->getContainer(), nullptr);

    ButtonFixture decorated ("img=\"btn_2.png\" clickOnPress=\"true\"", "<Container type=\"Label\" label=\"On\"/>");
    ASSERT_NE (decorated.button, nullptr);
    EXPECT_NE (decorated.button->getContainer(), nullptr);
    EXPECT_TRUE (decorated.button->getTriggeredOnMouseDown());
    EXPECT_FALSE (decorated.button->getClickingTogglesState()) << "momentary unless \"toggle\"";
}

TEST (ImgButton, BindsOnlyBooleanParameters)
{
    // Active and Power are boolean. Gain and Mode exist but have other types, and Nothing does not
    // exist; in all three cases the button is still created, just without a parameter.
    const struct
    {
        const char* param;
        bool binds;
    } cases[] = { { "Active", true }, { "Power", true }, { "Gain", false }, { "Mode", false }, { "Nothing", false } };

    for (const auto& c : cases)
    {
        ButtonFixture f (juce::String ("img=\"btn_2.png\" param=\"") + c.param + "\"");
        ASSERT_NE (f.button, nullptr) << c.param;
        EXPECT_EQ (f.button->getParameter() != nullptr, c.binds) << c.param;
    }
}

TEST (ImgButton, WithoutAnImageShowsItsPlaceholderAndStillWorks)
{
    ButtonFixture f ("img=\"missing.png\" toggle=\"1\" param=\"Hold\"");
    ASSERT_NE (f.button, nullptr);
    ASSERT_NE (f.button->getIcon(), nullptr);
    EXPECT_EQ (f.button->getBounds(), juce::Rectangle<int> (60, 60));

    // The click must reach the parameter even though there is no frame to show the new state.
    Mouse (*f.button).click (inside);
    EXPECT_TRUE (f.skin.parameter ("Hold").getBoolValue());
    EXPECT_EQ (f.button->getFrame(), 0) << "no frames to choose from";
}

//======================================================================================================================
TEST (ImgButton, AClickTogglesItsParameterInsideOneGesture)
{
    ButtonFixture f ("img=\"btn_4.png\" toggle=\"1\" param=\"Active\"");
    auto& active = f.skin.parameter ("Active");
    // The log listens to the button and its parameter together. "begin", "=false" or "=true" and
    // "end" come from the parameter; "started", "value" and "ended" come from the button, which
    // sends them even when it has no parameter. Each take returns what was logged since the one
    // before.
    EventLog log (*f.button, active);
    Mouse mouse (*f.button);

    mouse.click (inside);
    // The parameter's gesture opens before listeners hear of it, the write falls between begin and
    // end, and the button already shows the new state when click returns. The parameter started
    // on, so the first click turns it off.
    EXPECT_EQ (log.take(), events ({ "begin", "started", "=false", "value", "end", "ended" }));
    EXPECT_FALSE (f.button->getToggleState());
    EXPECT_EQ (f.button->getFrame(), 0);

    mouse.click (inside);
    EXPECT_EQ (log.take(), events ({ "begin", "started", "=true", "value", "end", "ended" }));
    EXPECT_EQ (f.button->getFrame(), 2);

    // The gesture opens on the press, before it is known whether a click will follow. Dragging off
    // the button must therefore still close it, with no write in between.
    mouse.press (inside);
    mouse.drag ({ 50.0f, 50.0f });
    mouse.release ({ 50.0f, 50.0f });
    EXPECT_TRUE (active.getBoolValue()) << "released away from the button: no click";
    EXPECT_EQ (log.take(), events ({ "begin", "started", "end", "ended" }));
}

TEST (ImgButton, ClickOnPressWritesOnThePressInsideTheGesture)
{
    ButtonFixture f ("img=\"btn_2.png\" toggle=\"1\" clickOnPress=\"1\" param=\"Active\"");
    EventLog log (*f.button, f.skin.parameter ("Active"));
    Mouse mouse (*f.button);

    // The write moves to the press, but the gesture stays open until the release, so the release
    // adds only its two closing events.
    mouse.press (inside);
    EXPECT_EQ (log.take(), events ({ "begin", "started", "=false", "value" }));
    mouse.release (inside);
    EXPECT_EQ (log.take(), events ({ "end", "ended" }));
}

TEST (ImgButton, AMomentaryButtonHoldsItsParameterOnWhileDown)
{
    ButtonFixture f ("img=\"btn_2.png\" param=\"Hold\"");
    auto& hold = f.skin.parameter ("Hold");
    EventLog log (*f.button, hold);
    Mouse mouse (*f.button);

    // Press writes true and release writes false, both inside one gesture. The frame follows the
    // held state: 1 while down, 0 afterwards.
    mouse.press (inside);
    EXPECT_EQ (log.take(), events ({ "begin", "started", "=true", "value" }));
    EXPECT_EQ (f.button->getFrame(), 1);

    mouse.release (inside);
    EXPECT_EQ (log.take(), events ({ "=false", "value", "end", "ended" })) << "the release flash writes nothing";
    // Runs the message loop long enough for delayed callbacks after the release to fire; one that
    // wrote to the parameter would show up in the log.
    MessageLoop::pump (250);
    EXPECT_EQ (log.take(), juce::StringArray());
    EXPECT_FALSE (hold.getBoolValue());
    EXPECT_EQ (f.button->getFrame(), 0);
}

TEST (ImgButton, ShiftAndSecondaryButtonPressesAreLeftToTheEditor)
{
    const juce::ModifierKeys ignored[] = { juce::ModifierKeys (juce::ModifierKeys::shiftModifier),
                                           juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier) };

    // Both kinds of button are covered because they write at different moments: the toggle on a
    // click, the momentary one already on the press.
    for (const auto* attributes :
         { "img=\"btn_4.png\" toggle=\"1\" param=\"Active\"", "img=\"btn_4.png\" param=\"Hold\"" })
    {
        for (const auto& mods : ignored)
        {
            ButtonFixture f (attributes);
            auto& parameter = *f.button->getParameter();
            EventLog log (*f.button, parameter);
            const auto before = parameter.getBoolValue();
            const auto frame = f.button->getFrame();
            Mouse mouse (*f.button);

            mouse.press (inside, mods);
            mouse.drag ({ 6.0f, 6.0f }, mods);
            // Released without modifiers on purpose. The button has to remember that it ignored
            // the press; judging the release by its own keys would end a gesture that never began.
            mouse.release (inside);
            EXPECT_EQ (log.take(), juce::StringArray()) << attributes << ": a plain release of an ignored press too";
            EXPECT_EQ (parameter.getBoolValue(), before) << attributes;
            EXPECT_EQ (f.button->getFrame(), frame) << attributes;
            EXPECT_FALSE (f.button->isDown()) << attributes;
        }
    }
}

TEST (ImgButton, ATakenPressEndsItsGestureWhateverKeysItIsReleasedWith)
{
    ButtonFixture f ("img=\"btn_2.png\" param=\"Hold\"");
    auto& hold = f.skin.parameter ("Hold");
    EventLog log (*f.button, hold);
    Mouse mouse (*f.button);

    mouse.press (inside);
    // The reverse of an ignored press: the decision is made when the button goes down, so shift at
    // the release must not leave the gesture open or the parameter stuck on.
    mouse.release (inside, juce::ModifierKeys (juce::ModifierKeys::shiftModifier));
    EXPECT_EQ (log.take(), events ({ "begin", "started", "=true", "value", "=false", "value", "end", "ended" }));
    EXPECT_FALSE (hold.getBoolValue());
    EXPECT_FALSE (hold.isGestureActive());
}

TEST (ImgButton, WithoutAParameterStillTogglesAndTellsItsListeners)
{
    // Gain is no boolean, so the button stays unbound. Its own state, frame and listener calls
    // work as usual, while the log shows no gesture or write on Gain.
    ButtonFixture f ("img=\"btn_2.png\" toggle=\"1\" param=\"Gain\"");
    auto& gain = f.skin.parameter ("Gain");
    EventLog log (*f.button, gain);

    Mouse (*f.button).click (inside);
    EXPECT_TRUE (f.button->getToggleState());
    EXPECT_EQ (f.button->getFrame(), 1);
    EXPECT_EQ (log.take(), events ({ "started", "value", "ended" }));
    EXPECT_EQ (gain.getValue(), 0.0f);
}

TEST (ImgButton, FollowsTheHostWithoutWritingBack)
{
    ButtonFixture f ("img=\"btn_4.png\" toggle=\"1\" param=\"Active\"");
    auto& active = f.skin.parameter ("Active");
    EventLog log (*f.button, active);

    active.setBoolValue (false, true);
    // The parameter changes at once, but the button follows only when messages run. Taking the log
    // here empties it, so whatever appears after the pump would come from the button itself.
    EXPECT_EQ (log.take(), events ({ "=false" }));
    ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return ! f.button->getToggleState(); }));
    EXPECT_EQ (f.button->getFrame(), 0);
    // The extra pump gives a late write or listener call time to arrive before the log is checked
    // for silence.
    MessageLoop::pump (20);
    EXPECT_EQ (log.take(), juce::StringArray()) << "nothing written back, no listener told";

    ButtonFixture momentary ("img=\"btn_4.png\" param=\"Hold\"");
    momentary.skin.parameter ("Hold").setBoolValue (true, true);
    // A momentary button has no toggle state to set, so a host value of on is shown as the button
    // being down, which is frame 1.
    ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return momentary.button->isDown(); }));
    EXPECT_EQ (momentary.button->getFrame(), 1);
}

//======================================================================================================================
TEST (ImgButton, TheEditorFindsItsButtonsInABuiltSkinAndHearsThem)
{
    ControlSkin skin;
    skin.images["btn_2.png"] = makeStrip (20, 10, 2);
    // The names here are the keys for the lookups below. One button carries a Container child to
    // test decoration, and the switch and the slider are there to show that a lookup by name also
    // respects the requested type.
    skin.gui = R"(<PluginEditor gui_ver="10102"><Panel name="Root" w="300" h="100"><controls>
        <ImgButton name="Settings" img="btn_2.png" x="5" y="5"/>
        <ImgButton name="Undo" img="btn_2.png" x="30" y="5"/>
        <ImgButton name="Redo" img="btn_2.png" x="55" y="5"/>
        <ImgButton name="Open Analyzer Btn" img="btn_2.png" x="80" y="5" toggle="1" param="Power">
          <Container type="Label" label="Analyzer"/>
        </ImgButton>
        <ImgSwitch name="Mode" img="btn_2.png" x="150" y="5" param="Mode"/>
        <ImgSlider name="Gain" thumb="btn_2.png" x="200" y="5" h="80" param="Gain"/>
      </controls></Panel></PluginEditor>)";

    const auto root = skin.build ({});
    ASSERT_NE (dynamic_cast<Panel*> (root.get()), nullptr);

    for (const auto* name : { "Settings", "Undo", "Redo", "Open Analyzer Btn" })
        EXPECT_NE (skin.findComponent<ImgButton> (name), nullptr) << name;

    EXPECT_EQ (skin.findComponent<ImgButton> ("Mode"), nullptr) << "a switch is no button";
    EXPECT_NE (skin.findComponent<ImgSwitch> ("Mode"), nullptr);
    EXPECT_NE (skin.findComponent<ImgSlider> ("Gain"), nullptr);

    auto* analyzer = skin.findComponent<ImgButton> ("Open Analyzer Btn");
    ASSERT_NE (analyzer, nullptr);
    EXPECT_NE (analyzer->getContainer(), nullptr);
    // The container takes the button's place in the panel and becomes its parent, so code that
    // expects a button to be a direct child of its panel would miss this one.
    EXPECT_EQ (analyzer->getParentComponent(), analyzer->getContainer()) << "decorated inside the panel";

    struct Editor : public ParameterController::Listener
    {
        void controllerValueChanged (ParameterController* c) override { changed.add (c); }
        juce::Array<ParameterController*> changed;
    } editor;

    // Registering at the root must also reach controllers nested inside containers. The click on
    // the decorated button then reports exactly once, with the button itself as the source.
    Panel::addControllerListener (root.get(), &editor);
    Mouse (*analyzer).click (inside);
    EXPECT_TRUE (skin.parameter ("Power").getBoolValue());
    EXPECT_EQ (editor.changed, juce::Array<ParameterController*> { analyzer });
}

//======================================================================================================================
TEST (ImgButton, ChoosesFramesFromStateStripAndEnablement)
{
    struct Case
    {
        const char* attributes;
        bool on, enabled, held;
        // baseFrame is passed to setStateFrame before the frame is read. Momentary buttons count
        // from it: base 2 shows 2 at rest and 3 when held, and base 0 shows 1 when held. A
        // disabled button shows 0 whatever its base or state. For toggles, on is frame 1 of two
        // but frame 2 of three or four, and a one-frame strip stays at 0.
        int baseFrame, frame;
    };

    // Held means the button state down, which headless presses reach; the pressed-while-over frames of toggle
    // buttons need a real mouse (ImgButtonDisplay).
    const Case cases[] = {
        { "img=\"btn_2.png\" toggle=\"1\"", false, true, false, 0, 0 },
        { "img=\"btn_2.png\" toggle=\"1\"", true, true, false, 0, 1 },
        { "img=\"btn_2.png\" toggle=\"1\"", true, true, true, 0, 1 },
        { "img=\"btn_4.png\" toggle=\"1\"", true, true, false, 0, 2 },
        { "img=\"btn_4.png\" toggle=\"1\"", true, false, false, 0, 0 },
        { "img=\"btn_3.png\" toggle=\"1\"", true, true, false, 0, 2 },
        { "img=\"btn_1.png\" toggle=\"1\"", true, true, false, 0, 0 },
        { "img=\"btn_4.png\"", false, true, false, 2, 2 },
        { "img=\"btn_4.png\"", false, true, true, 2, 3 },
        { "img=\"btn_4.png\"", false, true, true, 0, 1 },
        { "img=\"btn_4.png\"", false, false, false, 2, 0 },
    };

    for (const auto& c : cases)
    {
        ButtonFixture f (c.attributes);
        const auto label = juce::String (c.attributes) + (c.on ? " on" : " off") + (c.enabled ? "" : " disabled") +
                           (c.held ? " held" : "") + " base " + juce::String (c.baseFrame);

        // No notification is sent, so setting up the state counts as no click.
        f.button->setToggleState (c.on, juce::dontSendNotification);
        f.button->setStateFrame (c.baseFrame);
        f.button->setEnabled (c.enabled);

        // Pressed last, once the button has its final state, and never released, so it is still
        // down when the frame is read.
        if (c.held)
            Mouse (*f.button).press (inside);

        EXPECT_EQ (f.button->getFrame(), c.frame) << label;
    }
}

TEST (ImgButton, HoverLayoutFramesWithoutAMouseOver)
{
    struct Case
    {
        bool toggle, on, enabled, held;
        int frame;
    };

    // In this layout a toggle shows 0 when off and 1 when on. Disabled gives 2 even when on, and
    // held gives 3. A momentary button uses the same frames for disabled and held.
    const Case cases[] = {
        { true, false, true, false, 0 },   { true, true, true, false, 1 },  { true, true, false, false, 2 },
        { false, false, false, false, 2 }, { false, false, true, true, 3 },
    };

    for (const auto& c : cases)
    {
        ButtonFixture f (c.toggle ? "img=\"btn_4.png\" toggle=\"1\" clickOnPress=\"1\"" : "img=\"btn_4.png\"");
        f.button->useHoverFrames();
        // The toggle was created with clickOnPress, so this shows that switching to hover frames
        // turns that option off again.
        EXPECT_FALSE (f.button->getTriggeredOnMouseDown());

        f.button->setToggleState (c.on, juce::dontSendNotification);
        f.button->setEnabled (c.enabled);

        if (c.held)
            Mouse (*f.button).press (inside);

        EXPECT_EQ (f.button->getFrame(), c.frame) << (c.toggle ? "toggle" : "momentary") << (c.on ? " on" : " off")
                                                  << (c.enabled ? "" : " disabled") << (c.held ? " held" : "");
    }
}

//======================================================================================================================
namespace
{
/** Moves the pointer and sends one mouse event through the window's peer, as the window system would. JUCE asks the
    pointer itself whether it is over a component. */
void sendMouse (juce::Component& window, juce::Point<int> position, bool leftButton)
{
    // The pointer moves first, because the event handler asks where it is. The desktop call takes
    // screen coordinates, while the peer takes the position relative to the window.
    juce::Desktop::setMousePosition (window.localPointToGlobal (position));
    window.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position.toFloat(),
                                        leftButton ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)
                                                   : juce::ModifierKeys(),
                                        0.0f, 0.0f, juce::Time::currentTimeMillis());
}
} // namespace

TEST (ImgButtonDisplay, PressedAndHoverFramesFollowTheMouse)
{
    ASSERT_TRUE (DisplayTests::prepare()) << "needs an X display (run under xvfb-run)";
    const DisplayTests::ExclusiveDisplay exclusive;

    ButtonFixture toggle ("img=\"btn_4.png\" toggle=\"1\" x=\"10\" y=\"10\" param=\"Hold\"");
    // The buttons use the same strip but different parameters, so a click on one cannot change the
    // other. Both parameters start out off.
    ButtonFixture hover ("img=\"btn_4.png\" toggle=\"1\" x=\"100\" y=\"10\" param=\"Power\"");
    hover.button->useHoverFrames();

    TestEditor window (300, 100);
    window.addAndMakeVisible (*toggle.button);
    window.addAndMakeVisible (*hover.button);
    // A component has a peer only while it is on the desktop, so this must come before any
    // sendMouse call. The pump afterwards lets the window's first messages run.
    window.addToDesktop (0);
    window.setVisible (true);
    ASSERT_NE (window.getPeer(), nullptr);
    MessageLoop::pump (50);

    // The buttons cover 10, 10 to 29, 19 and 100, 10 to 119, 19, so the first two points lie 5
    // pixels inside each and the third touches neither.
    const juce::Point<int> overToggle { 15, 15 }, overHover { 105, 15 }, outside { 200, 80 };

    // The default layout pairs released and pressed frames: 0 and 1 for off, 2 and 3 for on.
    // Hovering alone changes nothing here. Each release completes a click, so the next frame
    // already reflects the flipped state.
    sendMouse (window, overToggle, false);
    EXPECT_EQ (toggle.button->getFrame(), 0) << "off, over";
    sendMouse (window, overToggle, true);
    EXPECT_EQ (toggle.button->getFrame(), 1) << "off, pressed";
    sendMouse (window, overToggle, false);
    EXPECT_EQ (toggle.button->getFrame(), 2) << "on after the click";
    sendMouse (window, overToggle, true);
    EXPECT_EQ (toggle.button->getFrame(), 3) << "on, pressed";
    sendMouse (window, overToggle, false);
    EXPECT_EQ (toggle.button->getFrame(), 0);

    // The hover layout reacts to the pointer: over while off gives 1, the same frame as on without
    // the pointer, and over while on gives 3, the same as down. That is why the release leaves
    // frame 3 in place, and only moving outside brings back 1.
    sendMouse (window, overHover, false);
    EXPECT_EQ (hover.button->getFrame(), 1) << "off and over";
    sendMouse (window, overHover, true);
    EXPECT_EQ (hover.button->getFrame(), 3) << "down";
    sendMouse (window, overHover, false);
    EXPECT_TRUE (hover.button->getToggleState());
    EXPECT_EQ (hover.button->getFrame(), 3) << "on and over";
    sendMouse (window, outside, false);
    EXPECT_EQ (hover.button->getFrame(), 1) << "on";

    window.removeFromDesktop();
}
