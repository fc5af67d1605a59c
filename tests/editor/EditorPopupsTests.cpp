/*
 * Drives an editor's pop-ups (parameter info, value tooltip, About and missing-samples windows)
 * and its reset gestures without putting a window on screen. The fixture builds a skinned
 * processor and its editor, and the tests find skin controls by name and hand mouse events
 * straight to the editor. Results are then read from the parameters or from the editor's pop-up
 * holder. Where an effect arrives through the message loop, a test has to pump it before checking.
 */
#include <gtest/gtest.h>

#include "core/parameters/ParameterManager.h"
#include "editor/EditorPopups.h"
#include "skin/ImgButton.h"
#include "skin/ImgKnob.h"
#include "skin/Panel.h"
#include "support/EditorTestPlugin.h"
#include "support/MessageLoop.h"
#include "support/MouseEvents.h"

namespace
{
/** A skin with a knob on "Gain" at the left, one at the right edge, and a button on "Switch". */
const juce::String controls = R"(<ImgKnob name="LeftKnob" x="100" y="200" param="Gain"/>)"
                              R"(<ImgKnob name="RightKnob" x="1100" y="200" param="Delay"/>)"
                              R"(<ImgButton name="Power" x="400" y="200" toggle="1" param="Switch"/>)"
                              R"(<ImgButton name="AboutButton" x="600" y="200" param="About"/>)";

class EditorPopupsTest : public SkinnedPluginTest
{
protected:
    // The skin is added before the processor and editor are created, so that its four controls are
    // there for control() to find.
    EditorPopupsTest()
    {
        addSkin ("Default", "1200", SkinPackages::gui (1200, 500, controls));
        processor = createProcessor();
        window.reset (processor->createEditor());
    }

    BasePluginEditor& editor() { return plugin (*processor).editor(); }
    EditorPopups& popups() { return editor().getPopups(); }
    Parameter& param (int index) { return plugin (*processor).parameter (index); }

    /** The installed skin's control of that name. */
    juce::Component& control (const juce::String& name)
    {
        // A missing name fails the test but still returns the panel, because a reference can't be
        // null and the caller goes on using it.
        auto* found = findNamed (*editor().getSkinPanel(), name);
        EXPECT_NE (found, nullptr) << name;
        return found != nullptr ? *found : *editor().getSkinPanel();
    }

    // Searches depth first: a child is compared before its own children, and its whole subtree
    // before the next sibling. The first match wins, and null means that no descendant has the
    // name; the parent itself is not compared.
    static juce::Component* findNamed (juce::Component& parent, const juce::String& name)
    {
        for (auto* child : parent.getChildren())
        {
            if (child->getName() == name)
                return child;

            if (auto* found = findNamed (*child, name))
                return found;
        }

        return nullptr;
    }

    // Calls the editor's handler with the control as the event's target, at the control's centre.
    // The control's own mouseDown is not called here, so what follows comes from the editor's
    // handling alone.
    void press (juce::Component& target, juce::ModifierKeys mods)
    {
        editor().mouseDown (mouseEventFor (target, mods, target.getLocalBounds().getCentre().toFloat()));
    }

    void doubleClick (juce::Component& target)
    {
        editor().mouseDoubleClick (mouseEventFor (target, juce::ModifierKeys::leftButtonModifier));
    }

    // Members are destroyed in reverse order, so the editor in window goes before the processor it
    // belongs to. Swapping these two declarations would break that.
    std::unique_ptr<PluginAudioProcessor> processor;
    std::unique_ptr<juce::AudioProcessorEditor> window;
};

constexpr int left = juce::ModifierKeys::leftButtonModifier, right = juce::ModifierKeys::rightButtonModifier,
              shift = juce::ModifierKeys::shiftModifier;
} // namespace

TEST_F (EditorPopupsTest, ResetsFollowTheMouseRoutingTable)
{
    // One gesture on one control: changedText is set first, and resets says whether the gesture
    // must bring the earlier text back. mods is used for presses only, as doubleClick() has its
    // own modifier.
    struct Case
    {
        const char* control;
        int parameter;
        const char* changedText;
        bool doubleClick;
        int mods;
        bool resets;
    };
    const Case cases[] = {
        { "LeftKnob", RecordingPlugin::gainIndex, "5", false, left | shift, true },
        { "LeftKnob", RecordingPlugin::gainIndex, "5", true, left, true },
        { "Power", RecordingPlugin::switchIndex, "Off", false, left | shift, true },
        { "Power", RecordingPlugin::switchIndex, "Off", true, left, false },
    };

    for (const auto& c : cases)
    {
        auto& p = param (c.parameter);
        const auto contentText = p.getValueText();
        p.setValueFromText (c.changedText, true);
        // If the text did not change, the comparison below would find the old value even when no
        // reset took place.
        ASSERT_NE (p.getValueText(), contentText) << c.control;

        if (c.doubleClick)
            doubleClick (control (c.control));
        else
            press (control (c.control), juce::ModifierKeys (c.mods));

        // Both sides are booleans. In the last row a double-click leaves "Off" on the switch, so
        // the comparison gives false, which matches resets being false.
        EXPECT_EQ (p.getValueText() == contentText, c.resets)
            << c.control << (c.doubleClick ? " double-click" : " shift-click");
        // The rows share one processor, and each parameter is used by two of them, so the next row
        // must start from the original value.
        p.setValueFromText (contentText, true);
    }
}

TEST_F (EditorPopupsTest, ARightPressOpensThePopUpBesideTheControlOnce)
{
    auto& knob = control ("LeftKnob");
    press (knob, juce::ModifierKeys (right));
    auto* info = popups().getParameterInfo();
    ASSERT_NE (info, nullptr);
    EXPECT_EQ (info->getShownParameter(), &param (RecordingPlugin::gainIndex));
    // The knob's bounds are converted to editor coordinates, since the pop-up's position is
    // compared in those.
    const auto knobArea = editor().getLocalArea (&knob, knob.getLocalBounds());
    EXPECT_EQ (info->getX(), knobArea.getRight() + 5) << "right of the control";
    EXPECT_EQ (info->getBounds().getCentreY(), knobArea.getCentreY());

    press (knob, juce::ModifierKeys (right));
    EXPECT_EQ (popups().getParameterInfo(), info) << "the pop-up of this control is not rebuilt";

    auto& edgeKnob = control ("RightKnob");
    press (edgeKnob, juce::ModifierKeys (right));
    info = popups().getParameterInfo();
    ASSERT_NE (info, nullptr);
    const auto edgeArea = editor().getLocalArea (&edgeKnob, edgeKnob.getLocalBounds());
    EXPECT_EQ (info->getRight(), edgeArea.getX() - 5) << "no room on the right: left of the control";

    // This deletes the pop-up, so info dangles from here on and the check asks the holder again.
    editor().removeWindow (info);
    EXPECT_EQ (popups().getParameterInfo(), nullptr) << "closing deletes it";
}

TEST_F (EditorPopupsTest, ThePopUpRemembersItsFormAndEndsALearnWhenClosed)
{
    press (control ("LeftKnob"), juce::ModifierKeys (right));
    auto* info = popups().getParameterInfo();
    ASSERT_NE (info, nullptr);
    EXPECT_FALSE (info->isExpanded());
    info->getDetailsButton().triggerClick();
    // triggerClick() posts the click as a message, so the button acts only once the loop has run.
    MessageLoop::pump (30);
    ASSERT_TRUE (info->isExpanded());

    info->getLearnButton().triggerClick();
    MessageLoop::pump (30);
    ASSERT_NE (plugin (*processor).getMidiControl().getLearnParameter(), nullptr);
    editor().removeWindow (info);
    EXPECT_EQ (plugin (*processor).getMidiControl().getLearnParameter(), nullptr);

    press (control ("RightKnob"), juce::ModifierKeys (right));
    ASSERT_NE (popups().getParameterInfo(), nullptr);
    EXPECT_TRUE (popups().getParameterInfo()->isExpanded()) << "the next pop-up opens in the same form";
}

TEST_F (EditorPopupsTest, ALeftPressOnAFloatControlMakesATooltipThatGoesWithTheGesture)
{
    auto& gain = param (RecordingPlugin::gainIndex);
    // press() bypasses the knob, so the test opens the gesture itself; endGesture() below is what
    // makes the tooltip go.
    gain.beginGesture();
    press (control ("LeftKnob"), juce::ModifierKeys (left));
    ASSERT_NE (popups().getTooltip(), nullptr);
    gain.setValue (2.0f, true);
    MessageLoop::pump (30);
    EXPECT_TRUE (popups().getTooltip()->isVisible());

    gain.endGesture();
    EXPECT_TRUE (MessageLoop::pumpUntil ([&] { return popups().getTooltip() == nullptr; }));

    press (control ("Power"), juce::ModifierKeys (left));
    EXPECT_EQ (popups().getTooltip(), nullptr) << "no tooltip for a state parameter";
}

TEST_F (EditorPopupsTest, PressesOutsideTheSkinDoNothing)
{
    // A child of the editor but not of the skin panel, so the press reaches the editor with a
    // target that is no skin control.
    juce::Component outside;
    editor().addAndMakeVisible (outside);
    outside.setBounds (0, 0, 10, 10);
    press (outside, juce::ModifierKeys (right));
    EXPECT_EQ (popups().getParameterInfo(), nullptr);
}

TEST_F (EditorPopupsTest, ThePresetReloadButtonReloadsTheContentOnItsPressOnly)
{
    auto& gain = param (RecordingPlugin::gainIndex);
    auto& manager = plugin (*processor).getParameterManager();
    const auto loaded = gain.getValueText();

    gain.setValueFromText ("5", true);
    manager.setParameterBool (ParameterManager::presetReloadIndex, true);
    EXPECT_TRUE (MessageLoop::pumpUntil ([&] { return gain.getValueText() == loaded; }));

    gain.setValueFromText ("5", true);
    manager.setParameterBool (ParameterManager::presetReloadIndex, false);
    // Nothing is expected to happen, so there is no condition to wait for: the loop runs for a
    // fixed time, and the gain must still differ from the loaded text.
    MessageLoop::pump (50);
    EXPECT_NE (gain.getValueText(), loaded) << "the release does nothing";
}

TEST_F (EditorPopupsTest, ATapOnAMomentaryAboutButtonOpensTheAboutWindow)
{
    // The press and the release come at the same moment: the parameter is off again before the editor hears of it.
    auto& button = control ("AboutButton");
    // Here the button's own handlers are called, unlike in press(), because its momentary on and
    // off is what is tested. No message is pumped between the two calls.
    const auto event = mouseEventFor (button, left, button.getLocalBounds().getCentre().toFloat());
    button.mouseDown (event);
    button.mouseUp (event);

    EXPECT_TRUE (MessageLoop::pumpUntil ([&] { return popups().getAboutWindow() != nullptr; }));
    EXPECT_FALSE (param (ParameterManager::aboutIndex).getBoolValue());
}

TEST_F (EditorPopupsTest, AMissingSamplesRequestBeforeTheFirstTickWaitsForIt)
{
    // The request must come before any pumping, since the editor goes live once the loop runs.
    ASSERT_FALSE (editor().isLive());
    juce::Array<SampleDesc> samples;
    samples.add (SampleDesc ("/nowhere/Kick.wav", juce::String::repeatedString ("0", 32)));

    editor().showMissingSamplesWindow (samples, false);
    EXPECT_EQ (popups().getMissingSamplesWindow(), nullptr) << "nothing shows before the first tick";

    // The window is read right after the editor turns live, without further pumping, so the
    // waiting request must be served by then.
    ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return editor().isLive(); }));
    auto* window = popups().getMissingSamplesWindow();
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getRemainingSamples().size(), 1);
    EXPECT_FALSE (window->getDontShowAgainToggle().isVisible());
    EXPECT_TRUE (editor().isVeiled());

    // Closing must also lift the veil that the window put over the editor.
    editor().removeWindow (window);
    EXPECT_EQ (popups().getMissingSamplesWindow(), nullptr) << "closing deletes it";
    EXPECT_FALSE (editor().isVeiled());
}
