/*
 * Drives the product's editor as a host and a user would: it opens the editor on skin packages
 * placed in a bundle of its own, clicks widgets, sets parameters or restores a state, and then
 * reads sizes, frames, the browser and the undo history. Packages have to be in the bundle before
 * the editor is attached, because attaching installs the skin. Changes reach the editor as
 * messages, so a test delivers the pending ones between an action and its checks. The processor is
 * the root of what a test looks at, and tests that loop over cases drop it and open a new one for
 * each.
 */
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

#include "browser/ContentBrowser.h"
#include "content/ContentSource.h"
#include "core/host/PluginAudioProcessor.h"
#include "core/parameters/ParameterManager.h"
#include "product/Tarnovex.h"
#include "product/TarnovexCore.h"
#include "product/TarnovexEditor.h"
#include "skin/ImgAnim.h"
#include "skin/ImgButton.h"
#include "skin/Panel.h"
#include "skin/PresetNameDisplay.h"
#include "support/MessageLoop.h"
#include "support/PresetFiles.h"
#include "support/ProductSkins.h"
#include "support/SkinPackages.h"
#include "support/SkinnedControls.h"
#include "support/TarnovexBundleTest.h"
#include "support/WatchedPipe.h"

namespace
{
// Index of the "Analyzer Visible" parameter. It lies in the range 14 to 20 that presets leave
// alone, so a saved state keeps it under NotPresetableParams.
constexpr int analyzerVisible = 16;

/** The product in a bundle of the test's own whose skins folder holds the given packages; the first host window
    has opened, so the default variant is installed. */
class TarnovexEditorTest : public TarnovexBundleTest
{
protected:
    /** Copies the skin of that size this build drew into the test's bundle. */
    void addBuiltSkin (int size)
    {
        ASSERT_TRUE (skinFile (size).getParentDirectory().createDirectory());
        ASSERT_TRUE (ProductSkins::packageFile (size).copyFileTo (skinFile (size))) << size;
    }

    // Call this after the skins are in place. It replaces the processor, so pointers and
    // references taken from an earlier one must be fetched again.
    void open()
    {
        processor = createProcessor();
        editor().editorAttached();
    }

    juce::File skinFile (int size) const
    {
        return bundle.getChildFile ("Contents/Resources/Skins/Default").getChildFile (juce::String (size) + ".vq7skin");
    }

    Tarnovex& plugin() const { return static_cast<Tarnovex&> (processor->getPlugin()); }
    TarnovexEditor& editor() const { return *static_cast<TarnovexEditor*> (plugin().getEditor()); }
    Parameter& parameter (int index) const { return *plugin().getParameterManager().getParameter (index); }

    /** Sets a parameter from its text and lets its asynchronous delivery reach the editor. */
    void set (int index, const juce::String& text)
    {
        parameter (index).setValueFromText (text, true);
        deliverPending();
    }

    /** Messages run in the order they were posted: once a message posted now has run, so has every delivery. */
    static void deliverPending()
    {
        // The flag is shared with the callback, not held on the stack: if the wait below gives up,
        // the message may still run after this function has returned.
        auto delivered = std::make_shared<bool> (false);
        juce::MessageManager::callAsync ([delivered] { *delivered = true; });
        ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return *delivered; }));
    }

    /** Clicks the preset name, as a user opens the preset browser; the browser when it is shown, else nullptr. */
    ContentBrowser* openBrowser() const
    {
        // Both are looked up before the click, so a missing widget gives nullptr and not a crash.
        // The click toggles the browser, so calling this while it is shown hides it and also
        // returns nullptr.
        auto* browser = editor().getContentBrowser();
        auto* name = find<PresetNameDisplay> ("PresetName");

        if (browser == nullptr || name == nullptr)
            return nullptr;

        SkinnedControls::Mouse (*name).click ({ 10.0f, 10.0f });
        deliverPending();
        return browser->isVisible() ? browser : nullptr;
    }

    /** The installed skin's widget of that name. */
    template <typename Widget>
    Widget* find (const juce::String& name) const
    {
        // The name is matched first and the type checked after: a widget found under the name but
        // of another type gives nullptr, and so does an editor without a skin panel.
        return editor().getSkinPanel() != nullptr ? dynamic_cast<Widget*> (findChild (*editor().getSkinPanel(), name))
                                                  : nullptr;
    }

    static juce::Component* findChild (juce::Component& parent, const juce::String& name)
    {
        // Depth first: a child's whole subtree is searched before its next sibling, and the first
        // match wins when a name occurs twice.
        for (auto* child : parent.getChildren())
        {
            if (child->getName() == name)
                return child;

            if (auto* found = findChild (*child, name))
                return found;
        }

        return nullptr;
    }

    std::unique_ptr<PluginAudioProcessor> processor;
};

class TarnovexEditorSizes : public TarnovexEditorTest, public ::testing::WithParamInterface<int>
{
};

/** Pixels of the analyser's red response curve. */
int countResponsePixels (const juce::Image& image)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            // Red must be strong in itself and more than twice the green, with little blue: (200,
            // 60, 50) counts, while white fails because 255 is not above 510.
            count += c.getRed() > 100 && c.getRed() > 2 * c.getGreen() && c.getBlue() < 100 ? 1 : 0;
        }
    }
    return count;
}
} // namespace

//======================================================================================================================
TEST_P (TarnovexEditorSizes, ShowsTheMainPartAndGrowsByTheAnalyserPanel)
{
    const auto size = GetParam();
    addBuiltSkin (size);
    open();
    // The bundle holds this size alone, so another answer here means that the package was not
    // installed and the sizes below would say nothing.
    ASSERT_EQ (editor().getInstalledSkin().size, juce::String (size));

    // The factory default state closes the analyser.
    const auto mainHeight = juce::roundToInt (size / 3.099345);
    // For 1180 the quotient is 380.7, rounded to 381; for 2360 it is 761.5 before rounding, and
    // 761 after. One pixel either way is accepted.
    EXPECT_NEAR (editor().getHeight(), mainHeight, 1.0);
    EXPECT_EQ (editor().getWidth(), size);
    EXPECT_FALSE (editor().getAnalyzer()->isVisible());

    set (analyzerVisible, "On");
    // The open height is about 679 for a width of 1180 and 1358 for 2360, the main part and the
    // analyser panel together.
    EXPECT_NEAR (editor().getHeight(), size / 1.7377603, 1.0);
    EXPECT_TRUE (editor().getAnalyzer()->isVisible());

    set (analyzerVisible, "Off");
    EXPECT_NEAR (editor().getHeight(), mainHeight, 1.0);
}

INSTANTIATE_TEST_SUITE_P (Skins, TarnovexEditorSizes, ::testing::Values (1180, 2360));

TEST_F (TarnovexEditorTest, AnalyserButtonTogglesTheParameterAndFollowsItWhoeverChangesIt)
{
    addBuiltSkin (1180);
    open();
    auto* button = find<ImgButton> ("Open Analyzer Btn");
    ASSERT_NE (button, nullptr);

    // The rows depend on their order: the analyser starts closed, so the first click opens it and
    // the second closes it again.
    const struct
    {
        bool isOn;
        int height, frame; // the button's hover frames: 1 lit, 0 dark
    } looks[] = { { true, 679, 1 }, { false, 381, 0 } };

    for (const auto& look : looks)
    {
        SkinnedControls::Mouse (*button).click (button->getLocalBounds().getCentre().toFloat());
        // The click changes the parameter, but the height and the button's look follow through
        // messages, so they are read after delivery.
        deliverPending();
        EXPECT_EQ (parameter (analyzerVisible).getBoolValue(), look.isOn);
        EXPECT_EQ (editor().getHeight(), look.height) << look.isOn;
        EXPECT_EQ (button->getToggleState(), look.isOn);
        EXPECT_EQ (button->getFrame(), look.frame);
    }

    // A state restored by the host opens the analyser: the button lights with it.
    juce::MemoryBlock state;
    // The loop ended with the analyser closed, so the saved state holds it off. Only the "On"
    // written into the XML below can light the button again.
    processor->getStateInformation (state);
    auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    ASSERT_NE (xml, nullptr);
    auto* visible = xml->getChildByName ("NotPresetableParams")
                        ->getChildByName ("Preset")
                        ->getChildByName ("Parameters")
                        ->getChildByAttribute ("name", "Analyzer Visible");
    ASSERT_NE (visible, nullptr);
    visible->setAttribute ("value", "On");
    // The edited tree goes back into the same block in JUCE's binary form, which is what a host
    // would hand over on restoring.
    juce::AudioProcessor::copyXmlToBinary (*xml, state);
    processor->setStateInformation (state.getData(), (int) state.getSize());
    deliverPending();

    EXPECT_TRUE (button->getToggleState());
    EXPECT_EQ (button->getFrame(), 1);
    EXPECT_EQ (editor().getHeight(), 679);
}

TEST_F (TarnovexEditorTest, PresetBarButtonsUseTheirHoverFrames)
{
    addBuiltSkin (1180);
    open();

    for (const auto* name : { "PresetPrevious", "PresetNext", "PresetBrowse", "PresetSave" })
    {
        auto* button = find<ImgButton> (name);
        ASSERT_NE (button, nullptr) << name;
        // One mouse serves both the press and the release, so that the frame can be read while the
        // button is still held down.
        SkinnedControls::Mouse mouse (*button);
        const auto inside = button->getLocalBounds().getCentre().toFloat();

        // Pressed is the last of the four hover frames (the second would be the pressed one without them).
        EXPECT_EQ (button->getFrame(), 0) << name;
        mouse.press (inside);
        EXPECT_EQ (button->getFrame(), 3) << name << " pressed";
        mouse.release (inside);
        EXPECT_EQ (button->getFrame(), 0) << name;
    }
}

TEST_F (TarnovexEditorTest, AnalyserTakesThePlaceholdersPlaceUnderTheOverlay)
{
    addBuiltSkin (1180);
    open();
    auto* panel = find<Panel> ("Analyzer Panel");
    auto* placeholder = find<Panel> ("Analyzer Placeholder");
    auto* overlay = find<Panel> ("Analyzer Overlay");
    // The widgets are dereferenced below, so a skin that lacks one of them has to stop the test
    // here.
    ASSERT_TRUE (panel != nullptr && placeholder != nullptr && overlay != nullptr);

    auto& analyzer = *editor().getAnalyzer();
    // The analyser is not part of the skin: the editor hangs it into the skin's panel, over the
    // area that the placeholder marks, and hides the placeholder.
    EXPECT_EQ (analyzer.getParentComponent(), panel);
    EXPECT_EQ (analyzer.getBounds(), placeholder->getBounds());
    EXPECT_FALSE (placeholder->isVisible());

    // The overlay is drawn over the analyser, yet the mouse goes through it to the analyser's read-out.
    EXPECT_GT (panel->getIndexOfChildComponent (overlay), panel->getIndexOfChildComponent (&analyzer));
    // JUCE finds only visible components by position, so the analyser must be shown before the
    // panel is asked what lies at its centre.
    set (analyzerVisible, "On");
    EXPECT_EQ (panel->getComponentAt (analyzer.getBounds().getCentre()), &analyzer);
}

TEST_F (TarnovexEditorTest, RtaSwitchesReachTheAnalyser)
{
    addBuiltSkin (1180);
    open();
    set (analyzerVisible, "On");
    auto& analyzer = *editor().getAnalyzer();
    // Inside the plot only: the response scale in the margin keeps the curve's colour.
    auto responsePixels = [&]
    { return countResponsePixels (analyzer.createComponentSnapshot (analyzer.getPlotArea())); };

    // Counting with the curve on first shows that the colour test finds it at all; without this,
    // the zero below could come from a wrong colour.
    EXPECT_GT (responsePixels(), 100);
    // Parameter 20 is the "RTA Response" switch. The zero is exact, so nothing else inside the
    // plot may use the curve's colour.
    set (20, "Off");
    EXPECT_EQ (responsePixels(), 0);
    set (20, "On");
    EXPECT_GT (responsePixels(), 100);
}

TEST_F (TarnovexEditorTest, ThePresetNameDocksTheBrowserBelowTheAnalyser)
{
    addBuiltSkin (1180);
    open();
    auto* browser = editor().getContentBrowser();
    auto* name = find<PresetNameDisplay> ("PresetName");
    ASSERT_TRUE (browser != nullptr && name != nullptr);

    // The browser is (381 / 20) * 20 + 50 = 430 high, below the main part or below the open analyser.
    const struct
    {
        const char* action;
        std::function<void()> act;
        bool isShown;
        int browserTop, editorHeight;
    } steps[] = {
        { "name clicked",
          [&] {
              SkinnedControls::Mouse (*name).click ({ 10.0f, 10.0f });
          },
          true, 381, 811 },
        { "analyser opened", [&] { set (analyzerVisible, "On"); }, true, 679, 1109 },
        { "name clicked again",
          [&] {
              SkinnedControls::Mouse (*name).click ({ 10.0f, 10.0f });
          },
          false, 679, 679 },
        { "analyser closed", [&] { set (analyzerVisible, "Off"); }, false, 381, 381 },
    };

    // The steps build on each other. With the browser shown the editor is its top plus 430 high,
    // 381 + 430 = 811 and 679 + 430 = 1109; hidden, it adds nothing, yet its top still follows the
    // analyser.
    for (const auto& step : steps)
    {
        step.act();
        deliverPending();
        EXPECT_EQ (browser->isVisible(), step.isShown) << step.action;
        EXPECT_EQ (browser->getY(), step.browserTop) << step.action;
        EXPECT_EQ (browser->getWidth(), 1180) << step.action;
        EXPECT_EQ (editor().getHeight(), step.editorHeight) << step.action;
    }
}

TEST_F (TarnovexEditorTest, ChangingTheSkinClosesTheOpenBrowserFirst)
{
    addBuiltSkin (1180);
    addBuiltSkin (2360);
    open();
    auto* browser = openBrowser();
    ASSERT_NE (browser, nullptr);

    // Takes whichever of the two sizes was not installed, so the test does not depend on which one
    // the editor prefers.
    const BasePluginEditor::SkinDesc other ("Default", editor().getInstalledSkin().size == "1180" ? "2360" : "1180");
    editor().changeSkin (other);
    // The skin is loaded in the background, so the test waits both for the new description and for
    // an idle loader before it looks at the result.
    ASSERT_TRUE (MessageLoop::pumpUntil (
        [&] { return editor().getInstalledSkin() == other && ! editor().getSkinLoader().isBusy(); }));

    // The pointer was taken before the change, so this also relies on the browser outliving the
    // skin that was replaced.
    EXPECT_FALSE (browser->isVisible());
}

TEST_F (TarnovexEditorTest, MetersFallByAFixedFactorPerTickWhileBypassed)
{
    addBuiltSkin (1180);
    open();
    editor().stopTimer(); // the test ticks by hand
    auto* left = find<ImgAnim> ("LeftVUMeter");
    auto* right = find<ImgAnim> ("RightVUMeter");
    ASSERT_TRUE (left != nullptr && right != nullptr);

    processor->prepareToPlay (44100.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    // Processing writes into the buffer, so it is filled again before the second block. The right
    // channel has half the level of the left, which lets the checks tell the two meters apart.
    auto fill = [&]
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const auto sample = 0.9f * std::sin (0.05f * (float) i);
            buffer.setSample (0, i, sample);
            buffer.setSample (1, i, 0.5f * sample);
        }
    };

    fill();
    processor->processBlock (buffer, midi);
    // This tick takes the level of the processed block over into the shown values, from which the
    // expected fall is then computed.
    editor().guiTick (true);
    auto expectedLeft = editor().getShownMeterLeft(), expectedRight = editor().getShownMeterRight();
    ASSERT_GT (expectedLeft, 0.5f);
    ASSERT_GT (expectedLeft, expectedRight);

    // The bypassed block is as loud as the first one. If its level reached the meters they would
    // stay up, and the falling values below would not match.
    fill();
    processor->processBlockBypassed (buffer, midi);

    int numTicks = 0;
    // The limit of 100 ends the loop even if the expected value should not reach zero; the count
    // is checked afterwards.
    for (; expectedLeft > 0.0f && numTicks < 100; ++numTicks)
    {
        editor().guiTick (true);
        // Each tick shows the value it started with, then lets it fall.
        EXPECT_EQ (left->getFrame(), (int) std::floor (expectedLeft * (float) (left->getNumFrames() - 1) + 0.5f));
        // The frame is the level scaled to the last frame index and rounded to the nearest: with
        // 31 frames, a level of 0.5 gives floor (15.5), frame 15.
        EXPECT_EQ (right->getFrame(), (int) std::floor (expectedRight * (float) (right->getNumFrames() - 1) + 0.5f));
        // The factor alone would not reach zero, so values up to 0.01 drop to it at once. From
        // 0.5, ten ticks lead to about 0.0098 and the eleventh to 0.
        expectedLeft = expectedLeft > 0.01f ? expectedLeft * 0.675f : 0.0f;
        expectedRight = expectedRight > 0.01f ? expectedRight * 0.675f : 0.0f;
        EXPECT_FLOAT_EQ (editor().getShownMeterLeft(), expectedLeft) << "tick " << numTicks;
        EXPECT_FLOAT_EQ (editor().getShownMeterRight(), expectedRight) << "tick " << numTicks;
    }

    EXPECT_LT (numTicks, 20) << "the meters come to rest within half a second";
    // The last tick of the loop still drew the value from before the drop to zero, so one more is
    // needed until frame 0 is shown.
    editor().guiTick (true);
    EXPECT_EQ (left->getFrame(), 0);
}

TEST_F (TarnovexEditorTest, ASkinWithoutMetersOrAnalyserPanelIsSizedFromTheSkinAndReachesTheBrowser)
{
    // A panel signed with the test key with only the preset name: no meters, no analyser, no analyser button.
    SkinPackages::write (skinFile (1180),
                         SkinPackages::gui (1180, 400,
                                            "<PresetNameDisplay name=\"PresetName\" x=\"10\" y=\"10\" w=\"300\" "
                                            "h=\"26\" param=\"Preset Name\"/>"));
    // The steps of open() are written out here because the key must be set after the processor
    // exists but before attaching loads the skin.
    processor = createProcessor();
    editor().getSkinCatalogue().setPackageKey (TestPackages::testKey().publicKey);
    editor().editorAttached();
    ASSERT_NE (editor().getSkinPanel(), nullptr);
    // With the timer stopped, the tick further down is the one that picks up the level of the
    // block.
    editor().stopTimer();

    EXPECT_EQ (editor().getHeight(), 400);
    // The parameter still switches, but without an analyser panel the height must stay that of the
    // skin.
    set (analyzerVisible, "On");
    EXPECT_EQ (editor().getHeight(), 400) << "nothing to show the analyser in";

    processor->prepareToPlay (44100.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    // A single sample in a silent block is enough: the meter has to follow the peak, not an
    // average that would hide it.
    buffer.setSample (0, 10, 0.9f);
    juce::MidiBuffer midi;
    processor->processBlock (buffer, midi);
    editor().guiTick (true);
    EXPECT_GT (editor().getShownMeterLeft(), 0.0f) << "the levels are still followed";

    // The browser docks below the whole skin, (400 / 20) * 20 + 10 = 410 high.
    auto* browser = openBrowser();
    ASSERT_NE (browser, nullptr);
    EXPECT_EQ (browser->getY(), 400);
    // The skin's 400 and the browser's 410 together.
    EXPECT_EQ (editor().getHeight(), 810);
}

TEST_F (TarnovexEditorTest, AboutLogoIsTheProductsWideLogo)
{
    addBuiltSkin (1180);
    open();
    const auto logo = editor().getAboutLogo();
    ASSERT_NE (logo, nullptr);
    // The bounds come from the drawing itself, so the proportions tell the wide logo apart
    // whatever size it is shown at.
    const auto bounds = logo->getDrawableBounds();
    EXPECT_GT (bounds.getWidth(), 5.0f * bounds.getHeight());
}

TEST_F (TarnovexEditorTest, InitAfterAnotherPresetLoadsTheDefaultsAsOneUndoStepAndClearsTheSelection)
{
    // The package goes in before the editor opens, so that the factory presets are in the
    // browser's list when the test picks one.
    installFactoryPackage();
    addBuiltSkin (1180);
    open();
    auto& manager = plugin().getParameterManager();
    auto& history = plugin().getUndoHistory();
    auto* browser = editor().getContentBrowser();
    auto* factory = plugin().getContentSlots().getFactoryContentSource (0);
    auto* name = find<PresetNameDisplay> ("PresetName");
    ASSERT_TRUE (browser != nullptr && factory != nullptr && name != nullptr);

    ASSERT_TRUE (browser->selectItem ({ {}, {}, {}, "Factory/Kick Weight" }, true)) << "picked and loaded";
    deliverPending();
    // Kick Weight must really move a parameter away from its default. Otherwise the comparison
    // with the defaults below would hold even if Init did nothing.
    ASSERT_NE (manager.getParameterText (0), manager.getDefaultText (0)) << "Kick Weight sets Low Boost";

    // The display reports the menu's "Init" to the editor.
    editor().presetNameAction (name, PresetNameDisplay::initAction);
    deliverPending();

    EXPECT_EQ (manager.getParameterText (ParameterManager::presetNameIndex), "- Init -");
    // 0 to 13 are the parameters that presets set. The settings from 14 on are left out, as Init
    // is a preset and does not touch them.
    for (int index = 0; index < 14; ++index)
        EXPECT_EQ (manager.getParameterText (index), manager.getDefaultText (index)) << "parameter " << index;
    EXPECT_TRUE (browser->getResultsList().getSelection().isEmpty());

    // One undo must bring back the whole earlier preset; had Init recorded each parameter by
    // itself, the name would not be back after a single step.
    history.undo();
    EXPECT_EQ (manager.getParameterText (ParameterManager::presetNameIndex), "Kick Weight") << "one step back";
}

TEST_F (TarnovexEditorTest, TheFirstArrowInAFreshEditorStepsFromTheInitPreset)
{
    // As every later tap: one step through the list from the loaded preset, one undo step, or none at the list's
    // end. The fresh instance's default content names no preset file; edited, its name shows the modified mark.
    const struct
    {
        int action;
        int step;
        bool edited;
    } cases[] = { { PresetNameDisplay::nextAction, 1, false },
                  { PresetNameDisplay::previousAction, -1, false },
                  { PresetNameDisplay::nextAction, 1, true } };

    installFactoryPackage();
    addBuiltSkin (1180);

    // Each case needs an untouched instance, as the point is the first arrow after opening.
    for (const auto& c : cases)
    {
        const auto what = juce::String (c.step) + (c.edited ? ", edited" : "");
        open();
        auto& history = plugin().getUndoHistory();
        auto* browser = editor().getContentBrowser();
        auto* name = find<PresetNameDisplay> ("PresetName");
        ASSERT_TRUE (browser != nullptr && name != nullptr);
        const auto currentName = [&] { return parameter (ParameterManager::presetNameIndex).getValueText(); };

        if (c.edited)
        {
            // The edit makes an undo step of its own. It is cleared so that a step found later can
            // come only from the arrow.
            set (0, "5");
            history.clear();
        }

        const auto nameBefore = currentName();
        ASSERT_EQ (nameBefore, c.edited ? "- Init -*" : "- Init -") << what;

        // The expected name is read from the browser's list and not written down, so the test
        // holds whatever the package contains and however the list is sorted.
        juce::StringArray names;
        for (const auto* item : browser->getResultsList().getResults())
            names.add (item->name);
        // The index is clamped to the list: with "- Init -" at index 0, a step of -1 gives 0
        // again, so the expected preset is "- Init -" itself and the tap must change nothing.
        const auto expected = names[juce::jlimit (0, names.size() - 1, names.indexOf ("- Init -") + c.step)];

        editor().presetNameAction (name, c.action);
        deliverPending();

        // At the end of the list the name has to stay exactly as it was, with its modified mark if
        // it had one.
        EXPECT_EQ (currentName(), expected == "- Init -" ? nameBefore : expected) << what;
        EXPECT_EQ (history.canUndo(), expected != "- Init -") << what;

        if (history.canUndo())
        {
            history.undo();
            EXPECT_EQ (currentName(), nameBefore) << what << ": one step back";
            EXPECT_FALSE (history.canUndo()) << what;
        }

        // Drops this instance before the next case; open() alone would create the new processor
        // while the old one still exists.
        processor.reset();
    }
}

TEST_F (TarnovexEditorTest, TheAnalyserSettingsMakeNoUndoStepWhileTheOtherSwitchesDo)
{
    addBuiltSkin (1180);
    open();
    set (analyzerVisible, "On");
    auto& history = plugin().getUndoHistory();

    // The two segment switches are clicked on the segment that is not lit: "High" and "Triode".
    const struct
    {
        const char* control;
        int parameter;
        bool makesStep;
        float clickX; // share of the control's width
    } cases[] = { { "RTA Resolution", 17, false, 0.75f }, { "RTA Input", 18, false, 0.5f },
                  { "RTA Output", 19, false, 0.5f },      { "RTA Response", 20, false, 0.5f },
                  { "Active", 14, true, 0.5f },           { "Amplifier Mode", 15, true, 0.25f } };

    for (const auto& c : cases)
    {
        // Clears the steps of the cases before, so that canUndo() below speaks for this click
        // alone.
        history.clear();
        // The switches may be of different widget types, so they are looked up as plain
        // components; name, width and height are enough to click them.
        auto* control = find<juce::Component> (c.control);
        ASSERT_NE (control, nullptr) << c.control;
        const auto before = parameter (c.parameter).getValueText();

        // The position is a share of the control's own size: 0.75 lands in the right half of a
        // two-segment switch, 0.25 in the left half.
        SkinnedControls::Mouse (*control).click (
            { c.clickX * (float) control->getWidth(), 0.5f * (float) control->getHeight() });
        deliverPending();

        // A click that missed would leave no undo step either and so pass for the analyser
        // settings; the changed value rules that out.
        ASSERT_NE (parameter (c.parameter).getValueText(), before) << c.control << " was clicked";
        EXPECT_EQ (history.canUndo(), c.makesStep) << c.control;
    }
}

TEST_F (TarnovexEditorTest, PipesAndDevicesInTheUserPresetFolderAreSkippedAndTheEditorOpens)
{
    // A pipe blocks whoever opens it until a writer comes; /dev/zero never ends. Only the two presets are files.
    const auto folder = getUserPresetsFolder();
    ASSERT_TRUE (folder.createDirectory());
    // "Kept" lies in the folder itself, "Elsewhere" outside it and is reached through the link
    // "Linked", so a link to a regular file must still be listed.
    ASSERT_TRUE (PresetFiles::write (folder, "Kept", "", "Ann"));
    ASSERT_TRUE (PresetFiles::write (getFolder(), "Elsewhere", "", "Ann"));
    ASSERT_TRUE (
        getFolder().getChildFile ("Elsewhere.txprs").createSymbolicLink (folder.getChildFile ("Linked.txprs"), true));
    const WatchedPipe pipe (folder.getChildFile ("Pipe.txprs")), pipeElsewhere (getFolder().getChildFile ("Far.txprs"));
    ASSERT_TRUE (pipe.wasMade() && pipeElsewhere.wasMade());
    // A link hides what it leads to, so the pipe and the device are also offered through links
    // that carry the preset extension.
    ASSERT_TRUE (pipeElsewhere.getFile().createSymbolicLink (folder.getChildFile ("Linked Pipe.txprs"), true));
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (folder.getChildFile ("Device.txprs"), true));

    addBuiltSkin (1180);
    open();
    auto* browser = openBrowser();
    ASSERT_NE (browser, nullptr);

    juce::StringArray userResults;

    // The list can hold presets of other sources as well, so the comparison takes those of the
    // user source alone and sorts them to be free of the list's order.
    for (const auto* item : browser->getResultsList().getResults())
        if (item->source->getName() == "User")
            userResults.add (item->name);

    userResults.sort (true);
    EXPECT_EQ (userResults, juce::StringArray ({ "Kept", "Linked" }));
    EXPECT_EQ (pipe.getNumReleases() + pipeElsewhere.getNumReleases(), 0) << "a pipe was opened and blocked";
}

/** How a preset bar button is pressed: a tap, whose press and release come at the same moment before any message
    is delivered; a click held while the messages run; or a host that switches the button's parameter on and off. */
enum class Press
{
    tap,
    held,
    automated
};

class TarnovexEditorClicks : public TarnovexEditorTest, public ::testing::WithParamInterface<Press>
{
};

std::string pressName (const ::testing::TestParamInfo<Press>& info)
{
    // The names are picked by the enum's value, so their order must be that of Press.
    const char* const names[] = { "Tap", "Held", "Automated" };
    return names[(int) info.param];
}

TEST_P (TarnovexEditorClicks, EachPresetBarButtonActsOncePerPress)
{
    const auto press = GetParam();
    installFactoryPackage();
    addBuiltSkin (1180);
    open();
    auto& manager = plugin().getParameterManager();
    auto* browser = editor().getContentBrowser();
    ASSERT_NE (browser, nullptr);
    // The arrows step from the loaded preset, so the test begins at one that is known to be in the
    // list.
    ASSERT_TRUE (browser->selectItem ({ {}, {}, {}, "Factory/Kick Weight" }, true));
    deliverPending();

    const auto& results = browser->getResultsList().getResults();
    const auto currentName = [&] { return manager.getParameterText (ParameterManager::presetNameIndex); };
    // Gives the name that many places away from the current preset, held at the ends of the list,
    // or an empty string when the current preset is not listed. It reads the name at the moment of
    // the call, so it has to be called before the click.
    const auto resultAfter = [&] (int step)
    {
        for (int i = 0; i < results.size(); ++i)
            if (results[i]->name == currentName())
                return results[juce::jlimit (0, results.size() - 1, i + step)]->name;

        return juce::String();
    };

    // Each check is taken before the click and says whether the click did its action once: a second browse would
    // hide the browser again, a second step would go one preset too far.
    const struct
    {
        const char* button;
        // Works in two stages: the outer function runs before the click and notes what to expect,
        // and the function it returns is asked afterwards.
        std::function<std::function<bool()>()> expectOnce;
    } cases[] = {
        { "PresetNext",
          [&]
          {
              // The expected name is captured by value. Worked out after the click, it would start
              // from the new preset and be one step further on.
              const auto expected = resultAfter (1);
              return [&, expected] { return currentName() == expected; };
          } },
        { "PresetPrevious",
          [&]
          {
              // The cases share one editor, so this step starts from the preset that "PresetNext"
              // reached and leads back.
              const auto expected = resultAfter (-1);
              return [&, expected] { return currentName() == expected; };
          } },
        { "PresetBrowse", [&] { return [&] { return browser->isVisible(); }; } },
        { "PresetSave", [&]
          { return [&] { return browser->getSaveWindow() != nullptr && browser->getSaveWindow()->isVisible(); }; } },
    };

    for (const auto& c : cases)
    {
        auto* button = find<ImgButton> (c.button);
        ASSERT_NE (button, nullptr) << c.button;
        const auto actedOnce = c.expectOnce();
        // The condition must not hold yet, or a dead button would pass. This also stops the test
        // if the preset stands at the end of the list, where a step would lead nowhere.
        ASSERT_FALSE (actedOnce()) << c.button << " before its click";

        if (press == Press::automated)
        {
            auto* parameter = button->getParameter();
            ASSERT_NE (parameter, nullptr) << c.button;
            // A host sends the two values apart, so the "on" is delivered before the "off"; the
            // button has to act on one of them, not on both.
            parameter->setBoolValue (true, true);
            deliverPending();
            parameter->setBoolValue (false, true);
        }
        else
        {
            const auto centre = button->getLocalBounds().getCentre().toFloat();
            const auto event = mouseEventFor (*button, juce::ModifierKeys::leftButtonModifier, centre);
            button->mouseDown (event);

            // This is the one difference between held and tap: for a tap, both mouse events come
            // before any message has run.
            if (press == Press::held)
                deliverPending();

            button->mouseUp (event);
        }

        // Every kind of press ends here with its messages run, so a second action still on its way
        // would show in the check.
        deliverPending();
        EXPECT_TRUE (actedOnce()) << c.button;
    }
}

INSTANTIATE_TEST_SUITE_P (Presses, TarnovexEditorClicks, ::testing::Values (Press::tap, Press::held, Press::automated),
                          pressName);

TEST_F (TarnovexEditorTest, WithoutAUsableSkinTheSkinErrorIsShownAtTheDefaultSize)
{
    // A copy of the bundle that lost its skins, one whose skin is cut short, one whose signature fails.
    const struct
    {
        const char* label;
        // Prepares the skins folder for the case. It runs on a bundle that has just been deleted,
        // so the first case needs to do nothing at all.
        std::function<void()> damage;
        const char* title;
    } cases[] = {
        { "no skins", [] {}, "Skin error" },
        { "cut package",
          [&]
          {
              addBuiltSkin (1180);
              juce::MemoryBlock bytes;
              ASSERT_TRUE (skinFile (1180).loadFileAsData (bytes));
              // Half of the bytes are kept: the file exists and has the right name, so the editor
              // finds it and fails only while loading.
              ASSERT_TRUE (skinFile (1180).replaceWithData (bytes.getData(), bytes.getSize() / 2));
          },
          "Skin loading error" },
        { "foreign signature", [&] { SkinPackages::write (skinFile (1180), SkinPackages::gui (1180, 381), {}, 1); },
          "Skin loading error" },
    };

    for (const auto& c : cases)
    {
        // Removes what the case before has written, so that each one meets only its own damage.
        ASSERT_TRUE (bundle.deleteRecursively());
        c.damage();
        open();

        auto* alert = editor().getSkinAlert();
        ASSERT_NE (alert, nullptr) << c.label;
        EXPECT_EQ (alert->getTitle(), c.title) << c.label;
        // With no skin to take a size from, the editor must fall back to 800 x 600. The checks
        // below need this area, so a wrong size stops the test.
        ASSERT_EQ (editor().getBounds(), juce::Rectangle<int> (0, 0, 800, 600)) << c.label;
        EXPECT_TRUE (alert->isVisible()) << c.label;
        // The dialog's bounds are given in the editor's coordinates, so this shows that it fits
        // inside and is not cut off.
        EXPECT_TRUE (editor().getLocalBounds().contains (alert->getBoundsInParent())) << c.label;

        // The dialog is drawn into the editor's picture: its title bar stands out from the empty editor.
        const auto picture = editor().createComponentSnapshot (editor().getLocalBounds());
        // Four pixels in from the dialog's corner lies within its title bar; the pixel at (2, 2)
        // stands for the empty editor behind it.
        const auto titleBar = alert->getBoundsInParent().getTopLeft() + juce::Point<int> (4, 4);
        EXPECT_NE (picture.getPixelAt (titleBar.x, titleBar.y), picture.getPixelAt (2, 2)) << c.label;
        // Closes the editor before the next round deletes the bundle it was opened from.
        processor.reset();
    }
}
