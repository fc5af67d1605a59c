/*
 * Follows an editor through its life: windows opening and closing, skins loading and switching,
 * scaling and the saved skin choice. Tests write small skin packages into a folder, create a
 * processor and open a window on its editor, which outlives that window. The first skin is
 * installed as the window opens, while a later switch runs in the background and moves on only
 * while the message loop is pumped. That is why tests wait for a condition with pumpUntil() before
 * they check the result. Sizes in the packages are chosen against a reference width of 1200, so
 * the expected scales can be worked out by hand.
 */
#include <gtest/gtest.h>

#include "skin/ImgAnim.h"
#include "skin/Panel.h"
#include "support/EditorTestPlugin.h"
#include "support/MessageLoop.h"
#include "support/SkinnedControls.h"
#include "ui/TimeLimitedAlert.h"

namespace
{
using SkinDesc = BasePluginEditor::SkinDesc;

class EditorLifeCycle : public SkinnedPluginTest
{
protected:
    /** Opens a host window on the editor, as the host does. */
    static std::unique_ptr<juce::AudioProcessorEditor> openWindow (PluginAudioProcessor& processor)
    {
        // The caller owns the window, as a host does. Destroying it closes the window but leaves
        // the plug-in's editor alive.
        return std::unique_ptr<juce::AudioProcessorEditor> (processor.createEditor());
    }

    /** Runs the message loop until the background load of the chosen skin has been installed. */
    static bool waitForInstalled (BasePluginEditor& editor, const SkinDesc& desc)
    {
        // Both conditions are needed, so that the loader has also finished its work before a test
        // goes on. The result is false when the time runs out.
        return MessageLoop::pumpUntil (
            [&] { return editor.getInstalledSkin() == desc && ! editor.getSkinLoader().isBusy(); });
    }
};
} // namespace

TEST_F (EditorLifeCycle, OpeningClosingAndReopeningWindowsLoadsTheSkinOnceAndKeepsTheTimer)
{
    // Skins have to be in the folder before the processor is created, since the editor already has
    // its choice by then.
    addSkin ("Default", "1200", SkinPackages::gui (1200, 500));
    const auto processor = createProcessor();
    auto& editor = plugin (*processor).editor();

    EXPECT_EQ (editor.getChosenSkin(), SkinDesc ("Default", "1200"));
    EXPECT_EQ (editor.getSkinPanel(), nullptr) << "nothing loads before a window opens";
    EXPECT_FALSE (editor.isTimerRunning());

    // The wrapper is destroyed at the end of each pass, so the second and third pass reopen a
    // window on an editor that already has its skin. The count of prepared skins therefore stays
    // at 1.
    for (int window = 0; window < 3; ++window)
    {
        const auto wrapper = openWindow (*processor);
        EXPECT_EQ (editor.numSkinsPrepared, 1) << "window " << window;
        EXPECT_EQ (editor.getInstalledSkin(), SkinDesc ("Default", "1200"));
        EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (0, 0, 1200, 500));
        EXPECT_EQ (wrapper->getWidth(), 1200);
        EXPECT_EQ (editor.getParentComponent(), wrapper.get());
        EXPECT_TRUE (editor.isTimerRunning());
        EXPECT_FLOAT_EQ (editor.getScale(), 1.0f) << "the panel is as wide as the reference width";
    }

    // All windows are closed by now: the editor is detached and hidden but keeps its panel.
    EXPECT_EQ (editor.getParentComponent(), nullptr);
    EXPECT_FALSE (editor.isVisible());
    EXPECT_TRUE (editor.isTimerRunning()) << "the timer outlives the windows";
    EXPECT_NE (editor.getSkinPanel(), nullptr);
}

TEST_F (EditorLifeCycle, AnEmptySkinsFolderShowsTheSkinErrorAndLeavesTheEditorEmpty)
{
    // The folder exists but holds no packages, which is the case under test.
    skinsFolder.createDirectory();
    const auto processor = createProcessor();
    auto& editor = plugin (*processor).editor();

    // The alert is there before any window has been opened.
    ASSERT_NE (editor.getSkinAlert(), nullptr);
    EXPECT_EQ (editor.getSkinAlert()->getTitle(), "Skin error");
    EXPECT_EQ (editor.getSkinAlert()->getMessageText().getText(), "Plugin skins not found in directory:\n" +
                                                                      skinsFolder.getFullPathName() +
                                                                      "\nPlease reinstall to repair.");

    const auto wrapper = openWindow (*processor);
    EXPECT_EQ (editor.getSkinPanel(), nullptr);
    // Without a panel to take a size from, the editor falls back to 800 x 600.
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (0, 0, 800, 600));
    EXPECT_TRUE (editor.isTimerRunning());
}

TEST_F (EditorLifeCycle, APanelWithoutSizeGivesTheDefaultEditorSize)
{
    // The package is valid and loads; only its width and height are zero.
    addSkin ("Default", "1200", SkinPackages::gui (0, 0));
    const auto processor = createProcessor();
    auto& editor = plugin (*processor).editor();
    const auto wrapper = openWindow (*processor);

    ASSERT_NE (editor.getSkinPanel(), nullptr);
    EXPECT_EQ (editor.getSkinPanel()->getWidth(), 200) << "a panel without a size is 200 x 200";
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (0, 0, 200, 200));
}

TEST_F (EditorLifeCycle, ASwitchLoadsInTheBackgroundAndAsksWhetherToKeepIt)
{
    addSkin ("Default", "1200", SkinPackages::gui (1200, 500));
    addSkin ("Default", "1800", SkinPackages::gui (1800, 750));
    const auto processor = createProcessor();
    auto& editor = plugin (*processor).editor();
    int numHostNotices = 0;
    // Counts just the notices that say the state changed outside the parameters, so other notices
    // do not disturb the numbers below.
    editor.onProcessorChanged = [&] (const juce::AudioProcessorListener::ChangeDetails& details)
    { numHostNotices += details.nonParameterStateChanged ? 1 : 0; };
    // With two variants in the folder, the starting one is chosen explicitly.
    editor.selectSkin ({ "Default", "1200" });
    const auto wrapper = openWindow (*processor);
    ASSERT_EQ (editor.getInstalledSkin(), SkinDesc ("Default", "1200"));
    auto* firstPanel = editor.getSkinPanel();

    // The switch is only requested here. The old skin stays installed until the message loop runs.
    editor.changeSkin ({ "Default", "1800" });
    EXPECT_EQ (editor.getInstalledSkin(), SkinDesc ("Default", "1200")) << "nothing happens before the message loop";
    ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return editor.getSkinLoader().isBusy(); }));
    EXPECT_EQ (editor.getSkinLoader().getCoverText(), "LOADING SKIN");
    // The last window in the list lies on top, so the cover hides the skin being replaced.
    EXPECT_EQ (editor.getWindow (editor.getNumWindows() - 1), &editor.getSkinLoader()) << "the cover is on top";

    ASSERT_TRUE (waitForInstalled (editor, { "Default", "1800" }));
    EXPECT_EQ (editor.getPreviousSkin(), SkinDesc ("Default", "1200"));
    EXPECT_NE (editor.getSkinPanel(), firstPanel);
    EXPECT_EQ (editor.getSkinPanel()->getParentComponent(), &editor);
    EXPECT_EQ (editor.getWidth(), 1800);
    // The scale is the panel's width over the reference width: 1800 / 1200 = 1.5. The about
    // window's bounds below are 950 x 320 times the same factor, which gives 1425 x 480.
    EXPECT_FLOAT_EQ (editor.getScale(), 1.5f);
    EXPECT_EQ (editor.getAboutWindowBounds(), juce::Rectangle<int> (0, 0, 1425, 480));
    EXPECT_FALSE (editor.getSkinLoader().isVisible()) << "the cover is gone";
    ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return editor.getSkinSizeQuestion() != nullptr; }));
    EXPECT_EQ (editor.getSkinSizeQuestion()->getTitle(), "GUI was changed");
    // The host window takes over the new width a little later, through the message loop.
    EXPECT_TRUE (MessageLoop::pumpUntil ([&] { return wrapper->getWidth() == 1800; }));

    // Accepting is what tells the host; the switch itself has not done so.
    editor.getSkinSizeQuestion()->closeWithAnswer (Vq7::AlertWindow::okButton);
    EXPECT_EQ (editor.getSkinSizeQuestion(), nullptr);
    EXPECT_EQ (numHostNotices, 1) << "keeping the new skin is a change of the state";

    // Cancelling (or letting the question run out) brings the previous skin back.
    editor.changeSkin ({ "Default", "1200" });
    ASSERT_TRUE (waitForInstalled (editor, { "Default", "1200" }));
    ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return editor.getSkinSizeQuestion() != nullptr; }));
    // Refusing starts another background load, this time of the skin that was installed before.
    editor.getSkinSizeQuestion()->closeWithAnswer (Vq7::AlertWindow::cancelButton);
    ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return editor.getSkinLoader().isBusy(); }));
    EXPECT_EQ (editor.getSkinLoader().getCoverText(), "RESTORING SKIN");
    ASSERT_TRUE (waitForInstalled (editor, { "Default", "1800" }));
    // Gives a question that should not come the time to appear.
    MessageLoop::pump (50);
    EXPECT_EQ (editor.getSkinSizeQuestion(), nullptr) << "restoring asks nothing";
    EXPECT_EQ (numHostNotices, 1);
    // One for the first window, one for each of the two switches and one for the restored skin.
    EXPECT_EQ (editor.numSkinsPrepared, 4);
}

TEST_F (EditorLifeCycle, ChoosingTheInstalledOrAnUnlistedVariantDoesNothing)
{
    addSkin ("Default", "1200", SkinPackages::gui (1200, 500));
    const auto processor = createProcessor();
    auto& editor = plugin (*processor).editor();
    const auto wrapper = openWindow (*processor);

    editor.changeSkin ({ "Default", "1200" });
    // No such variant is in the folder, so this request must be dropped just like the one for the
    // installed skin.
    editor.changeSkin ({ "Default", "1800" });
    // Both requests would act through the message loop, so it has to run before their absence of
    // effect means anything.
    MessageLoop::pump (120);

    EXPECT_FALSE (editor.getSkinLoader().isBusy());
    EXPECT_EQ (editor.numSkinsPrepared, 1);
    EXPECT_EQ (editor.getSkinSizeQuestion(), nullptr);
}

TEST_F (EditorLifeCycle, AFailedLoadKeepsTheInstalledSkinWorkingAndForgetsItsQuestion)
{
    addSkin ("Default", "1200", SkinPackages::gui (1200, 500, "<ImgKnob name=\"Knob\" param=\"Gain\"/>"));
    // Signed with another key: the package opens but serves nothing.
    SkinPackages::write (skinFile ("Default", "1800"), SkinPackages::gui (1800, 750), {}, 1);
    const auto processor = createProcessor();
    auto& editor = plugin (*processor).editor();
    // The sound variant is chosen first, so there is a working skin to fall back on.
    editor.selectSkin ({ "Default", "1200" });
    const auto wrapper = openWindow (*processor);
    auto* panel = editor.getSkinPanel();
    ASSERT_NE (panel, nullptr);
    // The knob is the panel's only control. It stands for the bindings that must survive the
    // failed load.
    auto* knob = dynamic_cast<ParameterController*> (panel->getControls().getFirst());
    ASSERT_NE (knob, nullptr);

    editor.changeSkin ({ "Default", "1800" });
    ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return editor.getSkinAlert() != nullptr; }));
    EXPECT_EQ (editor.getSkinAlert()->getTitle(), "Skin loading error");
    // Drops the first line of the message. What follows the line break is the path of the package
    // that failed.
    EXPECT_EQ (editor.getSkinAlert()->getMessageText().getText().fromFirstOccurrenceOf ("\n", false, false),
               skinFile ("Default", "1800").getFullPathName());
    EXPECT_EQ (editor.getInstalledSkin(), SkinDesc ("Default", "1200"));
    // The same panel object is still in use, so the skin was not merely loaded a second time.
    EXPECT_EQ (editor.getSkinPanel(), panel);
    EXPECT_TRUE (knob->hasListener (&editor)) << "the installed skin keeps its bindings";
    EXPECT_EQ (editor.getWidth(), 1200);

    // Once the package is repaired, loading it again is not the menu's change: nothing is asked.
    SkinPackages::write (skinFile ("Default", "1800"), SkinPackages::gui (1800, 750));
    // The failed variant is still the chosen one, so no new choice is needed. A question left over
    // from the failed switch would show up now.
    editor.loadChosenSkin (true);
    ASSERT_TRUE (waitForInstalled (editor, { "Default", "1800" }));
    MessageLoop::pump (50);
    EXPECT_EQ (editor.getSkinSizeQuestion(), nullptr);
}

TEST_F (EditorLifeCycle, DestroyingThePluginWhileASkinLoadsNeitherHangsNorLeaks)
{
    addSkin ("Default", "1200", SkinPackages::gui (1200, 500));
    addSkin ("Default", "1800", SkinPackages::gui (1800, 750, "<ImgKnob name=\"Knob\" param=\"Gain\"/>"));

    // The first pass destroys everything while the switch is still only a waiting message, the
    // second while the loader is at work.
    for (const auto loadHasStarted : { false, true })
    {
        auto processor = createProcessor();
        auto& editor = plugin (*processor).editor();
        editor.selectSkin ({ "Default", "1200" });
        auto wrapper = openWindow (*processor);
        editor.changeSkin ({ "Default", "1800" });

        if (loadHasStarted)
        {
            ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return editor.getSkinLoader().isBusy(); }));
        }

        // The window goes first and the processor after it, as the window still refers to the
        // processor. The editor reference above is invalid from then on.
        wrapper.reset();
        processor.reset();
        // Runs whatever messages are left, which must not reach the destroyed editor.
        MessageLoop::pump (60);
    }
}

TEST_F (EditorLifeCycle, WhileASkinLoadsTheGuiTickWaits)
{
    addSkin ("Default", "1200", SkinPackages::gui (1200, 500));
    addSkin ("Default", "1800", SkinPackages::gui (1800, 750));
    const auto processor = createProcessor();
    auto& editor = plugin (*processor).editor();
    editor.selectSkin ({ "Default", "1200" });
    const auto wrapper = openWindow (*processor);
    // Waits until the editor is live, so that ticks count at all before the switch begins.
    ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return editor.isLive(); }));

    editor.changeSkin ({ "Default", "1800" });
    ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return editor.getSkinLoader().isBusy(); }));
    const auto ticksBefore = editor.numTicks;
    // Called directly, so the result does not depend on when the timer fires. The count must not
    // move while the loader is busy.
    editor.timerCallback();
    EXPECT_EQ (editor.numTicks, ticksBefore);
    ASSERT_TRUE (waitForInstalled (editor, { "Default", "1800" }));
    editor.timerCallback();
    // Greater and not one more, because the real timer may have ticked as well while the test was
    // pumping.
    EXPECT_GT (editor.numTicks, ticksBefore);
}

TEST_F (EditorLifeCycle, TheDisplayScaleIsClampedAndAppliedOnce)
{
    const auto processor = createProcessor();
    auto& editor = plugin (*processor).editor();
    // An editor holds a display scale back until it has received a state, so an empty one is given
    // first.
    editor.setStateXml (juce::XmlElement ("Editor"));

    const struct
    {
        float given, applied;
        // What setDisplayScale() returns. The rows build on each other: 6 is clamped to 4 and
        // reported as a change, and the same 6 again changes nothing.
        bool changed;
    } cases[] = { { 0.5f, 1.0f, true }, { 6.0f, 4.0f, true }, { 6.0f, 4.0f, false }, { 2.0f, 2.0f, true } };

    for (const auto& c : cases)
    {
        EXPECT_EQ (editor.setDisplayScale (c.given), c.changed) << c.given;
        EXPECT_FLOAT_EQ (editor.getGuiScale(), c.applied) << c.given;
        // The transform is the inverse of the scale: at 4 it shrinks the editor to 0.25.
        EXPECT_FLOAT_EQ (editor.getTransform().mat00, 1.0f / c.applied) << c.given;
    }
}

TEST_F (EditorLifeCycle, AHostContentScaleOfTwoMakesTheWindowTwiceTheLogicalSizeNotFourTimes)
{
    // Twice the reference width, so at a scale of 2 one skin pixel falls on one host pixel.
    addSkin ("Default", "2400", SkinPackages::gui (2400, 1000));
    const auto processor = createProcessor();
    auto& editor = plugin (*processor).editor();
    editor.setStateXml (juce::XmlElement ("Editor"));
    const auto wrapper = openWindow (*processor);
    ASSERT_EQ (editor.getWidth(), 2400);

    // What JUCE's VST3 wrapper does with the host's content scale.
    wrapper->setScaleFactor (2.0f);
    // The window's logical width is halved, 2400 / 2 = 1200.
    ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return wrapper->getWidth() == 1200; }));

    EXPECT_FLOAT_EQ (editor.getGuiScale(), 2.0f);
    EXPECT_EQ (wrapper->getHeight(), 500);
    // The window's own factor doubles 1200 to 2400 again. If the editor were not shrunk by its
    // transform, both factors would add up to 4800.
    EXPECT_EQ (wrapper->getBoundsInParent().getWidth(), 2400) << "host pixels: one skin pixel each";
    EXPECT_EQ (editor.getBoundsInParent(), juce::Rectangle<int> (0, 0, 1200, 500))
        << "the editor fills the window's logical size";

    // Going back to 1 must undo both the window's size and the editor's scale.
    wrapper->setScaleFactor (1.0f);
    ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return wrapper->getWidth() == 2400; }));
    EXPECT_FLOAT_EQ (editor.getGuiScale(), 1.0f);
}

TEST_F (EditorLifeCycle, TheSavedSkinComesBackAndAnUninstalledThemeFallsBackToTheDefaultTheme)
{
    addSkin ("Default", "1200", SkinPackages::gui (1200, 500));
    addSkin ("Default", "1800", SkinPackages::gui (1800, 750));
    addSkin ("Dark", "1200", SkinPackages::gui (1200, 500));
    const auto processor = createProcessor();
    auto& editor = plugin (*processor).editor();
    editor.selectSkin ({ "Default", "1200" });

    // The rows run in order on one editor, so each starts from the choice the row before it left.
    // Light is not installed: with the name 1200 the choice falls back to Default, and with 900 it
    // stays as it was. A missing theme finds Default 1800, and a state without a Skin element
    // keeps that.
    const struct
    {
        const char* skinElement;
        SkinDesc expected;
    } cases[] = {
        { "<Skin theme=\"Dark\" name=\"1200\"/>", { "Dark", "1200" } },
        { "<Skin theme=\"Default\" name=\"1800\"/>", { "Default", "1800" } },
        { "<Skin theme=\"Light\" name=\"1200\"/>", { "Default", "1200" } },
        { "<Skin theme=\"Light\" name=\"900\"/>", { "Default", "1200" } }, // nothing matches: the choice stays
        { "<Skin name=\"1800\"/>", { "Default", "1800" } },
        { "<Other/>", { "Default", "1800" } },
    };

    for (const auto& c : cases)
    {
        const auto element = juce::parseXML ("<Editor>" + juce::String (c.skinElement) + "</Editor>");
        editor.setStateXml (*element);
        EXPECT_EQ (editor.getChosenSkin(), c.expected) << c.skinElement;
        EXPECT_EQ (editor.getSkinPanel(), nullptr) << "nothing loads before a window opens";

        // Writing the state back must name the skin actually chosen and not the one asked for, so
        // a fallback is what gets saved.
        const auto written = editor.createStateXml (false);
        const auto* skin = written->getChildByName ("Skin");
        ASSERT_NE (skin, nullptr);
        EXPECT_EQ (skin->getStringAttribute ("theme"), c.expected.theme) << c.skinElement;
        EXPECT_EQ (skin->getStringAttribute ("name"), c.expected.size) << c.skinElement;
    }

    const auto wrapper = openWindow (*processor);
    EXPECT_EQ (editor.getInstalledSkin(), SkinDesc ("Default", "1800"));
    // Six states were applied, but only the last choice is loaded, once, when the window opens.
    EXPECT_EQ (editor.numSkinsPrepared, 1);
}

TEST_F (EditorLifeCycle, TheSkinsStandardControlsAreWiredToTheEditor)
{
    addSkin ("Default", "1200",
             SkinPackages::gui (1200, 500,
                                "<ImgAnim name=\"Settings\" img=\"gear_2.png\" x=\"10\" y=\"10\"/>"
                                "<PresetNameDisplay name=\"PresetName\" param=\"Preset Name\" x=\"100\" y=\"10\" "
                                "w=\"200\" h=\"24\"/>"),
             { SkinPackages::pngEntry ("gear_2.png", 20, 40) });
    const auto processor = createProcessor();
    auto& editor = plugin (*processor).editor();
    const auto wrapper = openWindow (*processor);

    auto* settings = editor.getSettingsAnim();
    auto* presetName = editor.getPresetNameDisplay();
    ASSERT_NE (settings, nullptr);
    ASSERT_NE (presetName, nullptr);
    EXPECT_EQ (editor.getSettingsButton(), nullptr);
    // Masking with the two bits ignores other actions that may be enabled and demands that both of
    // these are.
    EXPECT_EQ (presetName->enabledActions & (PresetNameDisplay::initAction | PresetNameDisplay::reloadAction),
               PresetNameDisplay::initAction | PresetNameDisplay::reloadAction);

    // The editor hears the mouse on the whole panel: the settings gear lights up under it.
    SkinnedControls::Mouse mouse (*settings);
    // Handed to the editor itself, with an event that comes from the gear, to show that the editor
    // passes the hover on. Frame 1 is the lit picture and frame 0 the normal one.
    editor.mouseEnter (mouse.event ({ 5.0f, 5.0f }));
    EXPECT_EQ (settings->getFrame(), 1);
    editor.mouseExit (mouse.event ({ 5.0f, 5.0f }));
    EXPECT_EQ (settings->getFrame(), 0);

    // The point is the middle of the 200 x 24 display.
    SkinnedControls::Mouse (*presetName).click ({ 100.0f, 12.0f });
    // The whole list is compared, so one click must report one action and nothing else.
    EXPECT_EQ (editor.presetNameActions, juce::Array<int> ({ PresetNameDisplay::nameClickedAction }));
}
