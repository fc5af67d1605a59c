/*
 * Exercises the pop-up that shows a parameter's value, its MIDI controller and its host slot, from
 * learning a controller to typing a value. A test opens the pop-up on a real product, clicks its
 * buttons or types into its fields, then compares the parameter, the MIDI map, the undo history
 * and the listener's notices. Many effects arrive through the message loop, so the helpers pump it
 * after acting. Controller messages go through processBlock(), and the pop-up catches up with them
 * later.
 */
#include <gtest/gtest.h>

#include "core/host/PluginAudioProcessor.h"
#include "core/parameters/ParameterManager.h"
#include "editor/ParameterInfo.h"
#include "product/Tarnovex.h"
#include "support/DisplayTests.h"
#include "support/MessageLoop.h"
#include "support/MouseEvents.h"
#include "support/RecordingPlugin.h"
#include "support/TestEditor.h"
#include "ui/DefaultLookAndFeel.h"

namespace
{
/** Notes what the pop-up reports, in order; may delete the pop-up when told that OK was clicked. */
struct InfoListener : public ParameterInfo::Listener
{
    void showParameterInfo (ParameterInfo&) override { calls.add ("show"); }
    void parameterInfoConfirmed (ParameterInfo&) override
    {
        // Noted before the callback runs, because the callback may delete the pop-up that is
        // reporting.
        calls.add ("confirmed");

        if (onConfirmed != nullptr)
            onConfirmed();
    }
    void parameterInfoValueEntered (ParameterInfo&) override { calls.add ("entered"); }

    // Hands over the notices and empties the list in one go, so each check sees only what came
    // since the last one.
    juce::StringArray take() { return std::exchange (calls, {}); }

    juce::StringArray calls;
    std::function<void()> onConfirmed;
};

/** The product with undo recording on, as its editor records edits. */
struct UndoableTarnovex : public Tarnovex
{
    bool isUndoEnabled() const override { return true; }
};

/** The product itself, so that controller messages take the real audio road into its MIDI map. */
class ParameterInfoTest : public ::testing::Test
{
protected:
    // A host must prepare the processor before sending blocks, and sendController() relies on that
    // having been done.
    ParameterInfoTest() { processor.prepareToPlay (48000.0, blockSize); }
    ~ParameterInfoTest() override { processor.releaseResources(); }

    Parameter& param (const char* name) { return *plugin.getParameterManager().getParameterByName (name); }

    // Opening again deletes the earlier pop-up, so references from a previous call are dead
    // afterwards. Copy what is still needed, such as a height, before the next call.
    ParameterInfo& open (const char* name, bool expanded = true)
    {
        info = std::make_unique<ParameterInfo> (plugin, &param (name), expanded);
        info->setLookAndFeel (&lookAndFeel);
        info->addListener (&listener);
        return *info;
    }

    /** One audio block carrying one controller message, as the host delivers it. */
    void sendController (int controller, int value)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        buffer.clear();
        juce::MidiBuffer midi;
        // Channel 1, at the first sample of the block.
        midi.addEvent (juce::MidiMessage::controllerEvent (1, controller, value), 0);
        processor.processBlock (buffer, midi);
    }

    static void click (juce::Button& button)
    {
        // triggerClick() only posts the click; without the pump the handler would not have run
        // when the caller looks.
        button.triggerClick();
        MessageLoop::pump (30);
    }

    /** Types into the field and presses Return, with Command when asked. Earlier value deliveries go first: they
        would refresh a field that has no keyboard focus. */
    static void enter (juce::TextEditor& field, const juce::String& text, bool withCommand = false)
    {
        MessageLoop::pump (30);
        // Sets the text without a change notice, so it is the Return key alone that applies it.
        // The key goes straight to the field, which therefore needs no focus or window.
        field.setText (text, false);
        field.keyPressed (
            juce::KeyPress (juce::KeyPress::returnKey, withCommand ? juce::ModifierKeys::commandModifier : 0, 0));
        MessageLoop::pump (30);
    }

    MidiControl& midi() { return plugin.getMidiControl(); }

    static constexpr int blockSize = 64;
    // Declared before the reference below, which is initialised from it.
    PluginAudioProcessor processor { std::make_unique<UndoableTarnovex>() };
    BasePlugin& plugin = processor.getPlugin();
    DefaultLookAndFeel lookAndFeel;
    InfoListener listener;
    // Declared last so that it is destroyed first, while the look-and-feel, listener and plug-in
    // it uses still exist.
    std::unique_ptr<ParameterInfo> info;
};
} // namespace

TEST_F (ParameterInfoTest, LearnTakesAControllerFromTheAudioRoadAndCancelRestoresTheMap)
{
    auto& lowBoost = param ("Low Boost");
    auto& highAttenuation = param ("High Attenuation");
    // Gives controller 7 an owner, so that the learn has to take it away and Cancel has something
    // to give back.
    midi().assign (&highAttenuation, 7);
    auto& popup = open ("Low Boost");
    EXPECT_EQ (popup.getControllerField().getText(), "# ---");

    click (popup.getLearnButton());
    EXPECT_TRUE (popup.getOkButton().isVisible());
    EXPECT_TRUE (popup.getCancelButton().isVisible());
    EXPECT_FALSE (popup.getLearnButton().isVisible());
    EXPECT_FALSE (popup.getDetailsButton().isEnabled()) << "the form cannot change during a learn";
    EXPECT_TRUE (popup.getControllerField().isReadOnly());
    EXPECT_TRUE (popup.getValueField().isReadOnly());
    EXPECT_FALSE (popup.getValueEditIcon().isVisible());
    EXPECT_FALSE (popup.getControllerEditIcon().isVisible());

    sendController (7, 100);
    // The map changes in the audio call, but the field follows through the message loop, hence the
    // wait.
    EXPECT_TRUE (MessageLoop::pumpUntil ([&] { return popup.getControllerField().getText() == "#7"; }, 2000))
        << popup.getControllerField().getText();
    EXPECT_EQ (midi().findController (&lowBoost), 7);
    // A controller drives one parameter at a time: learning it for Low Boost removes it from its
    // former owner.
    EXPECT_EQ (midi().findController (&highAttenuation), -1);

    click (popup.getCancelButton());
    EXPECT_EQ (midi().findController (&highAttenuation), 7) << "the controller goes back to its owner";
    EXPECT_EQ (midi().findController (&lowBoost), -1);
    EXPECT_EQ (midi().getLearnParameter(), nullptr);
    EXPECT_EQ (popup.getControllerField().getText(), "# ---");
    EXPECT_TRUE (popup.getLearnButton().isVisible());
    EXPECT_TRUE (popup.getDetailsButton().isEnabled());
    EXPECT_TRUE (listener.take().isEmpty()) << "Cancel keeps the pop-up open";

    click (popup.getLearnButton());
    // The controller's number is what is learned. The values 100 and 1 used in the two learns make
    // no difference to the assignment.
    sendController (9, 1);
    EXPECT_TRUE (MessageLoop::pumpUntil ([&] { return popup.getControllerField().getText() == "#9"; }, 2000));
    click (popup.getOkButton());
    EXPECT_EQ (midi().findController (&lowBoost), 9);
    EXPECT_EQ (midi().findController (&highAttenuation), 7);
    EXPECT_EQ (midi().getLearnParameter(), nullptr);
    EXPECT_EQ (listener.take(), juce::StringArray ("confirmed"));

    // The learn is over, so the same controller now moves the parameter: 127, its highest value,
    // gives 1.0.
    sendController (9, 127);
    EXPECT_FLOAT_EQ (lowBoost.getNormalisedValue(), 1.0f) << "the learned controller drives the parameter";
}

TEST_F (ParameterInfoTest, ATypedControllerIsLimitedAndAnEmptyFieldUnassigns)
{
    struct Case
    {
        const char* typed;
        int expected;
        const char* shown;
    };
    // 300 is cut to 127, the highest controller number, and blanks around a number are ignored.
    // Empty text gives -1, which means unassigned.
    const Case cases[] = { { "300", 127, "#127" }, { "12", 12, "#12" }, { " 5 ", 5, "#5" }, { "", -1, "# ---" } };

    auto& lowBoost = param ("Low Boost");
    auto& popup = open ("Low Boost");

    for (const auto& c : cases)
    {
        // Starts each case from controller 3, which none of them expects, so a field that was
        // ignored would fail.
        midi().assign (&lowBoost, 3);
        enter (popup.getControllerField(), c.typed);
        EXPECT_EQ (midi().findController (&lowBoost), c.expected) << "typed \"" << c.typed << "\"";
        EXPECT_EQ (listener.take(), juce::StringArray ("entered")) << c.typed;
    }

    enter (popup.getControllerField(), "4", true);
    EXPECT_EQ (midi().findController (&lowBoost), 4);
    EXPECT_TRUE (listener.take().isEmpty()) << "Command+Return keeps the pop-up open";
}

TEST_F (ParameterInfoTest, ClearIsUndoneByCancelAndKeptByOk)
{
    auto& lowBoost = param ("Low Boost");
    midi().assign (&lowBoost, 21);
    auto& popup = open ("Low Boost");
    EXPECT_EQ (popup.getControllerField().getText(), "#21");

    click (popup.getClearButton());
    EXPECT_EQ (popup.getControllerField().getText(), "# ---");
    EXPECT_TRUE (popup.getCancelButton().isVisible());
    // Clear shows its effect at once and keeps the former assignment, 21, until OK or Cancel
    // decides.
    click (popup.getCancelButton());
    EXPECT_EQ (midi().findController (&lowBoost), 21);
    EXPECT_EQ (popup.getControllerField().getText(), "#21");

    click (popup.getClearButton());
    click (popup.getOkButton());
    EXPECT_EQ (midi().findController (&lowBoost), -1);
    EXPECT_EQ (listener.take(), juce::StringArray ("confirmed"));
}

TEST_F (ParameterInfoTest, ATypedValueIsOneUndoStepAndTheSameValueRecordsNothing)
{
    auto& lowBoost = param ("Low Boost");
    auto& history = plugin.getUndoHistory();
    lowBoost.setValueFromText ("2.5", true);
    // The starting value must not count as a step, or the check for exactly one step would fail.
    history.clear();
    auto& popup = open ("Low Boost");
    EXPECT_EQ (popup.getValueField().getText(), Parameter::formatValueText (lowBoost));

    enter (popup.getValueField(), "7");
    EXPECT_FLOAT_EQ (lowBoost.getValue(), 7.0f);
    EXPECT_EQ (listener.take(), juce::StringArray ("entered"));
    ASSERT_TRUE (history.canUndo());

    history.undo();
    EXPECT_FLOAT_EQ (lowBoost.getValue(), 2.5f) << "one undo restores the value before typing";
    EXPECT_FALSE (history.canUndo()) << "typing made exactly one step";
    history.redo();
    EXPECT_FLOAT_EQ (lowBoost.getValue(), 7.0f);

    history.clear();
    enter (popup.getValueField(), "7");
    EXPECT_FALSE (history.canUndo()) << "the value did not change";
    // Drops the notice of the repeated value, so that it cannot be mistaken for one from the next
    // entry.
    listener.take();

    enter (popup.getValueField(), "3", true);
    EXPECT_FLOAT_EQ (lowBoost.getValue(), 3.0f);
    EXPECT_FALSE (listener.take().contains ("entered")) << "Command+Return keeps the pop-up open";
    EXPECT_TRUE (history.canUndo());
    EXPECT_EQ (popup.getValueField().getText(), Parameter::formatValueText (lowBoost))
        << "without the focus the field shows the display text";

    history.clear();
    // Comes last because the exclusion would keep later entries on this parameter out of the
    // history.
    history.excludeParameter (lowBoost.getIndex());
    enter (popup.getValueField(), "4");
    EXPECT_FLOAT_EQ (lowBoost.getValue(), 4.0f);
    EXPECT_FALSE (history.canUndo()) << "a parameter excluded from undo records nothing";
}

TEST_F (ParameterInfoTest, FormsAndKindsDecideWhatIsShown)
{
    struct Case
    {
        const char* parameter;
        bool hasValueField;
    };
    const Case cases[] = {
        { "Low Boost", true }, { "Output Volume", true }, { "Low Frequency", false }, { "Active", false }
    };

    for (const auto& c : cases)
    {
        auto& full = open (c.parameter, true);
        EXPECT_EQ (full.getWidth(), ParameterInfo::width) << c.parameter;
        EXPECT_EQ (full.getValueField().isVisible(), c.hasValueField) << c.parameter;
        EXPECT_TRUE (full.getLearnButton().isVisible()) << c.parameter;
        EXPECT_EQ (full.getClearButton().getX(), 103) << "Clear ends at the button box's right edge";
        EXPECT_FALSE (full.showsHostAutomationSection()) << "this product keeps no host-automation map";
        // Copied now because opening the compact form deletes the pop-up that full refers to.
        const auto fullHeight = full.getHeight();

        auto& compact = open (c.parameter, false);
        EXPECT_FALSE (compact.getLearnButton().isVisible()) << c.parameter;
        EXPECT_LT (compact.getHeight(), fullHeight) << c.parameter;
        EXPECT_EQ (compact.getControllerField().getY(), compact.getMidiIcon().getY() - 2)
            << "the field stands beside the MIDI icon in the compact form";
    }
}

TEST_F (ParameterInfoTest, TheDetailsToggleResizesAndAsksToBePlacedAgain)
{
    auto& popup = open ("Low Boost", false);
    const auto compactHeight = popup.getHeight();

    click (popup.getDetailsButton());
    EXPECT_TRUE (popup.isExpanded());
    EXPECT_GT (popup.getHeight(), compactHeight);
    EXPECT_TRUE (popup.getLearnButton().isVisible());
    // A toggle changes the height, so the pop-up asks its owner to show it again, once for this
    // click.
    EXPECT_EQ (listener.take(), juce::StringArray ("show"));

    click (popup.getDetailsButton());
    EXPECT_EQ (popup.getHeight(), compactHeight);
}

TEST_F (ParameterInfoTest, AListenerThatDeletesThePopUpEndsTheTelling)
{
    auto& popup = open ("Low Boost");
    InfoListener newer;
    // Deletes the pop-up from inside its own OK click. The notifying code must not touch the
    // pop-up or go on to other listeners after this returns.
    newer.onConfirmed = [this] { info.reset(); };
    // Added after the fixture's listener yet told first, so the deletion comes before the older
    // one's turn.
    popup.addListener (&newer);

    click (popup.getClearButton());
    click (popup.getOkButton());

    // From here on the popup reference is dead; only the pointer and the listeners may be used.
    EXPECT_EQ (info, nullptr);
    EXPECT_EQ (newer.take(), juce::StringArray ("confirmed"));
    EXPECT_TRUE (listener.take().isEmpty()) << "the older listener is not reached after the deletion";
}

TEST (ParameterInfoHostAutomation, TheToggleMovesTheParameterOnAndOffAHostSlot)
{
    // A plug-in with a host-automation map starts with every slot free.
    PluginAudioProcessor processor { std::make_unique<RecordingPlugin> (true) };
    auto& plugin = static_cast<RecordingPlugin&> (processor.getPlugin());
    auto& gain = plugin.parameter (RecordingPlugin::gainIndex);
    // Takes slot 0, so Gain lands on slot 1, which the label shows as 2. A first free slot of 0
    // would not prove the search skips used ones.
    plugin.assignParameterToFreeHostSlot (&plugin.parameter (RecordingPlugin::modeIndex), false);

    DefaultLookAndFeel lookAndFeel;
    ParameterInfo popup (plugin, &gain, true);
    popup.setLookAndFeel (&lookAndFeel);
    ASSERT_TRUE (popup.showsHostAutomationSection());
    EXPECT_FALSE (popup.getHostAutomationToggle().getToggleState());
    EXPECT_FALSE (popup.getHostSlotLabel().isVisible()) << "no slot, no slot line";
    const auto withoutSlotHeight = popup.getHeight();

    // The synchronous notice runs the handler before the call returns, so no pumping is needed
    // here.
    popup.getHostAutomationToggle().setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (plugin.getHostSlotOfParameter (&gain), 1);
    EXPECT_EQ (popup.getHostSlotLabel().getText(), "Host Parameter Slot: 2") << "slots are shown counted from 1";
    EXPECT_TRUE (popup.getHostSlotLabel().isVisible());
    // The slot line adds 24 pixels, 18 and 6, and the height must drop back when the slot is
    // freed.
    EXPECT_EQ (popup.getHeight(), withoutSlotHeight + 18 + 6);

    popup.getHostAutomationToggle().setToggleState (false, juce::sendNotificationSync);
    EXPECT_FALSE (plugin.isParameterOnHostSlot (&gain));
    EXPECT_FALSE (popup.getHostSlotLabel().isVisible());
    EXPECT_EQ (popup.getHeight(), withoutSlotHeight);

    popup.getLearnButton().triggerClick();
    MessageLoop::pump (30);
    EXPECT_FALSE (popup.getHostAutomationToggle().isEnabled()) << "no slot changes during a learn";
    popup.getCancelButton().triggerClick();
    MessageLoop::pump (30);
    EXPECT_TRUE (popup.getHostAutomationToggle().isEnabled());

    // The section depends on the parameter too: this one has none, although the plug-in keeps a
    // map.
    ParameterInfo withoutAuto (plugin, &plugin.parameter (RecordingPlugin::hiddenIndex), true);
    EXPECT_FALSE (withoutAuto.showsHostAutomationSection());
}

TEST_F (ParameterInfoTest, TheRangeHintAndEditIconsFollowTheKind)
{
    auto& popup = open ("Low Boost");
    EXPECT_FALSE (popup.getRangeLabel().getText().isEmpty());
    EXPECT_FALSE (popup.getRangeLabel().isVisible()) << "the hint shows only while typing";
    ASSERT_TRUE (popup.getValueEditIcon().isVisible());
    const auto& field = popup.getValueField();
    // The icon sits inside the field, 5 pixels from its right edge and centred in height.
    EXPECT_EQ (popup.getValueEditIcon().getRight(), field.getRight() - 5);
    EXPECT_EQ (popup.getValueEditIcon().getBounds().getCentreY(), field.getBounds().getCentreY());
}

TEST (ParameterInfoDisplay, AClickIntoTheValueFieldSelectsAllAndReturnAppliesIt)
{
    ASSERT_TRUE (DisplayTests::prepare()) << "needs an X display (run under xvfb-run)";
    // Held until the test ends, since keyboard focus is shared by whatever uses the display.
    const DisplayTests::ExclusiveDisplay exclusive;

    PluginAudioProcessor processor { createPluginInstance() };
    auto& plugin = processor.getPlugin();
    auto& lowBoost = *plugin.getParameterManager().getParameterByName ("Low Boost");
    lowBoost.setValueFromText ("1", true);

    TestEditor editor (400, 400);
    ParameterInfo popup (plugin, &lowBoost, true);
    InfoListener listener;
    popup.addListener (&listener);
    editor.addAndMakeVisible (popup);
    // Keyboard focus needs a real window, so the pop-up is put in an editor on the desktop, and
    // the pump below lets it appear.
    editor.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor.setVisible (true);
    editor.toFront (true);
    MessageLoop::pump (50);

    auto& field = popup.getValueField();
    EXPECT_FALSE (field.hasKeyboardFocus (true)) << "showing the pop-up gives the field no focus";
    const auto heightBefore = popup.getHeight();
    const auto centre = field.getLocalBounds().getCentre().toFloat();
    field.mouseDown (mouseEventFor (field, juce::ModifierKeys::leftButtonModifier, centre));
    field.mouseUp (mouseEventFor (field, {}, centre));

    // Focus arrives through the message loop. The checks on selection, hint and height depend on
    // it, so they come after this wait.
    EXPECT_TRUE (MessageLoop::pumpUntil ([&] { return field.hasKeyboardFocus (true); }, 2000));
    EXPECT_EQ (field.getHighlightedText(), field.getText()) << "the first click selects everything";
    EXPECT_TRUE (popup.getRangeLabel().isVisible());
    EXPECT_GT (popup.getHeight(), heightBefore) << "the range hint takes a row";

    field.setText ("6", false);
    field.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    // Polls the list itself, because take() would empty it on each look.
    EXPECT_TRUE (MessageLoop::pumpUntil ([&] { return listener.calls.contains ("entered"); }, 2000));
    EXPECT_FLOAT_EQ (lowBoost.getValue(), 6.0f);
    // Applying the value ends the typing, so the hint disappears and the pop-up returns to its
    // former height.
    EXPECT_TRUE (MessageLoop::pumpUntil ([&] { return ! popup.getRangeLabel().isVisible(); }, 2000));
    EXPECT_EQ (popup.getHeight(), heightBefore);

    editor.removeFromDesktop();
}
