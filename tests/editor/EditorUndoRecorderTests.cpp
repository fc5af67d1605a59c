/*
 * Performs edits on a small skinned editor and checks what they leave in the product's
 * UndoHistory: drags, wheel steps, resets, preset loads and sample loads. The fixture writes a
 * skin package with one knob and two buttons, builds the product, opens its window and clears the
 * history, so a test body starts with no steps. The tests then act through a mouse helper, the
 * product or the recorder, and judge the outcome by undoing and redoing. Counting steps is itself
 * a replay: countSteps() undoes and redoes them, so replay callbacks fire during a count.
 */
#include <gtest/gtest.h>

#include "core/DeveloperSettings.h"
#include "core/SampleSlots.h"
#include "core/UndoHistory.h"
#include "core/parameters/ParameterManager.h"
#include "core/parameters/Preset.h"
#include "editor/UndoFlashOverlay.h"
#include "skin/ImgButton.h"
#include "skin/ImgKnob.h"
#include "skin/Panel.h"
#include "support/EditorTestPlugin.h"
#include "support/LinkingManager.h"
#include "support/MessageLoop.h"
#include "support/SkinnedControls.h"

namespace
{
/** The skinned test product with a linked pair, a switch for undo, and one sample slot whose sample sets
    "Hidden" to its file's size in bytes. */
class UndoPlugin : public SkinnedPlugin
{
public:
    UndoPlugin (const juce::File& bundleToUse, const juce::String& branch)
        : SkinnedPlugin (bundleToUse, std::make_unique<LinkingManager>())
    {
        // Assigned in the body because an inherited member cannot appear in this initialiser list.
        buildBranch = branch;
    }

    bool isUndoEnabled() const override { return undoEnabled; }
    bool usesSamples() const override { return true; }
    int getNumSampleSlots() const override { return 1; }
    juce::Array<int> getSampleSlotParameters (int) const override { return { hiddenIndex }; }

    // Ignores the buffer and reads the slot's descriptor instead, so the descriptor must already
    // be in place when the buffer arrives. The parameter gets the file size divided by 1000: a
    // 31-byte file gives 0.031, and an empty location gives 0. That makes a sample load change a
    // parameter as a side effect, which the sample test needs.
    void setSampleBuffer (int, std::unique_ptr<SampleBuffer>, bool) override
    {
        const auto location = getSampleSlots().getDesc (0).location;
        const auto size = location.isEmpty() ? 0 : juce::File (location).getSize();
        getParameterManager().setParameterText (hiddenIndex, juce::String ((double) size / 1000.0));
    }

    // The cast holds because the constructor hands a LinkingManager to the base class.
    LinkingManager& linking() const { return static_cast<LinkingManager&> (getParameterManager()); }

    // Read afresh on each isUndoEnabled() call, so a test can flip it between the start and the
    // end of an interaction.
    bool undoEnabled = true;
};

// The names are what control() searches for, and only the knob is bound to a parameter.
const char* const controls = "<ImgKnob name=\"Knob\" param=\"Gain\" x=\"10\" y=\"10\"/>"
                             "<ImgButton name=\"Undo\" img=\"undo_4.png\" x=\"100\" y=\"10\"/>"
                             "<ImgButton name=\"Redo\" img=\"redo_4.png\" x=\"140\" y=\"10\"/>";

class EditorUndo : public SkinnedPluginTest
{
protected:
    void SetUp() override
    {
        // One strip serves both buttons: its data is stored a second time under the Redo name.
        const auto strip = SkinPackages::pngEntry ("undo_4.png", 30, 120);
        SkinPackages::write (skinFile ("Default", "1200"), SkinPackages::gui (1200, 500, controls),
                             { strip, { "redo_4.png", strip.data } });
        // The skin has to be on disk before this call, since start() opens the window and expects
        // a skin panel at once.
        start ("master");
    }

    /** Starts the product built on the branch and opens its window. */
    void start (const juce::String& branch)
    {
        // The old window goes before its processor is replaced, because an editor must not outlive
        // the processor it belongs to. This matters when a test calls start() a second time.
        window.reset();
        processor = std::make_unique<PluginAudioProcessor> (std::make_unique<UndoPlugin> (bundle, branch));
        // The product's editor object exists before the window does, so the key can be set ahead
        // of createEditor(), which needs it to open the package.
        editor().getSkinCatalogue().setPackageKey (TestPackages::testKey().publicKey);
        window.reset (processor->createEditor());
        // A failed assertion here leaves start() only, not the calling test.
        ASSERT_NE (editor().getSkinPanel(), nullptr);
        // Drops whatever building and opening recorded, so that later counts hold just the test's
        // own steps.
        history().clear();
    }

    void TearDown() override
    {
        // Same order as in start(): window first, then processor.
        window.reset();
        processor.reset();
    }

    UndoPlugin& product() const { return static_cast<UndoPlugin&> (processor->getPlugin()); }
    CountingEditor& editor() const { return product().editor(); }
    UndoHistory& history() const { return product().getUndoHistory(); }
    Parameter& parameter (int index) const { return product().parameter (index); }
    // The full-precision text. Comparing getValueText() instead could hide a small error in a
    // restored value.
    juce::String precise (int index) const { return parameter (index).getPreciseValueText(); }

    /** The installed skin's control of that name; null (and a failure) when there is none. */
    template <typename Control>
    Control* control (const char* name) const
    {
        // Type and name must both match, so a control of another class with the same name is
        // passed over. The failure is non-fatal, which is why callers assert on the pointer before
        // using it.
        for (auto* child : editor().getSkinPanel()->getControls())
            if (auto* found = dynamic_cast<Control*> (child); found != nullptr && child->getName() == name)
                return found;

        ADD_FAILURE() << "no control " << name;
        return nullptr;
    }

    /** A preset of the slot's current values with these changes. */
    Preset makeContent (const juce::String& name, std::initializer_list<std::pair<int, const char*>> values)
    {
        // The changes are made on the live parameters and stay there after the preset is captured.
        // Two calls in a row therefore leave the product with the values of the second.
        for (const auto& [index, text] : values)
            setFromOutside (index, text);

        Preset content;
        product().storeContent (&content, 0);
        content.name = name;
        return content;
    }

    /** A value outside any gesture, as the host would set it: never a step. */
    void setFromOutside (int index, const juce::String& text) { parameter (index).setValueFromText (text, true); }

    /** Counts the steps that undo can take back, then redoes them all. */
    int countSteps()
    {
        // Redoes exactly as many steps as it undid, so the history and the values end where they
        // were. The replays are real: a test that records replay callbacks must empty its list
        // after calling this.
        int steps = 0;

        while (history().canUndo())
        {
            history().undo();
            ++steps;
        }

        for (int i = 0; i < steps; ++i)
            history().redo();

        return steps;
    }

    std::unique_ptr<PluginAudioProcessor> processor;
    std::unique_ptr<juce::AudioProcessorEditor> window;
};
} // namespace

TEST_F (EditorUndo, AKnobDragIsOneStepThatRestoresTheExactValue)
{
    constexpr auto gainIndex = RecordingPlugin::gainIndex;
    setFromOutside (gainIndex, "1.23456789");
    const auto before = precise (gainIndex);
    ASSERT_FALSE (history().canUndo());

    auto* knob = control<ImgKnob> ("Knob");
    ASSERT_NE (knob, nullptr);
    SkinnedControls::Mouse mouse (*knob);
    mouse.press ({ 20.0f, 20.0f });

    // Twenty moves of 3 pixels go from y = 20 up to y = -40, where the button is then released.
    // They must still form one step, since a single press encloses them.
    for (int step = 1; step <= 20; ++step)
        mouse.drag ({ 20.0f, 20.0f - 3.0f * (float) step });

    mouse.release ({ 20.0f, -40.0f });
    const auto after = precise (gainIndex);
    ASSERT_NE (after, before);
    EXPECT_EQ (countSteps(), 1);

    // countSteps() has redone the drag, so this undo takes back that same step.
    history().undo();
    EXPECT_EQ (precise (gainIndex), before) << "the precise text, not the one-decimal display";
    history().redo();
    EXPECT_EQ (precise (gainIndex), after);

    // A press that ends where it began records nothing.
    history().clear();
    mouse.click ({ 20.0f, 20.0f });
    EXPECT_FALSE (history().canUndo());
}

TEST_F (EditorUndo, TenWheelStepsOnOneKnobMergeIntoOneStep)
{
    constexpr auto gainIndex = RecordingPlugin::gainIndex;
    const auto before = precise (gainIndex);
    auto* knob = control<ImgKnob> ("Knob");
    ASSERT_NE (knob, nullptr);
    SkinnedControls::Mouse mouse (*knob);

    for (int step = 0; step < 10; ++step)
        mouse.wheel (0.25f);

    ASSERT_NE (precise (gainIndex), before);
    // Counted without flushPendingAction(), so the merged wheel action must already be undoable at
    // this point.
    EXPECT_EQ (countSteps(), 1);
    history().undo();
    EXPECT_EQ (precise (gainIndex), before);
}

TEST_F (EditorUndo, ResettingALinkedPairIsOneStepThatUndoesBoth)
{
    constexpr auto delayIndex = RecordingPlugin::delayIndex;
    constexpr auto gainIndex = RecordingPlugin::gainIndex;
    auto content = makeContent ("Content", { { gainIndex, "2" }, { delayIndex, "70" } });
    // Loading makes 2 and 70 the values that a reset returns to. The later values 5 and 90 are set
    // from outside and differ from them, so both halves of the reset are visible.
    product().loadPresetIntoSlot (&content, 0, true, false);
    product().linking().linked = true;
    setFromOutside (gainIndex, "5");
    setFromOutside (delayIndex, "90");
    history().clear();

    // Only the gain is named. The delay must follow through the link, and both changes must share
    // one transaction to count as one step.
    editor().resetControllerToDefault (&parameter (gainIndex));

    EXPECT_EQ (parameter (gainIndex).getValueText(), "2");
    EXPECT_EQ (parameter (delayIndex).getValueText(), "70");
    EXPECT_EQ (editor().resetParameters, juce::Array<int> ({ gainIndex, delayIndex }));
    EXPECT_EQ (countSteps(), 1);
    history().undo();
    EXPECT_EQ (parameter (gainIndex).getValueText(), "5");
    EXPECT_EQ (parameter (delayIndex).getValueText(), "90");
}

TEST_F (EditorUndo, LoadingTheLoadedPresetRecordsNothingAndAnotherOneIsAStep)
{
    constexpr auto gainIndex = RecordingPlugin::gainIndex;
    auto second = makeContent ("Second", { { gainIndex, "-4" } });
    auto first = makeContent ("First", { { gainIndex, "3" } });
    product().loadPresetIntoSlot (&first, 0, true, false);
    history().clear();
    juce::Array<int> replayed;
    editor().getUndoRecorder().onContentLoadReplayed = [&] (int slot) { replayed.add (slot); };

    product().loadPresetIntoSlot (&first, 0, true, false);
    EXPECT_FALSE (history().canUndo()) << "the same content again changes nothing";
    // A load that records nothing must still close the transaction it opened; a depth left above 0
    // would swallow later steps.
    EXPECT_EQ (history().getTransactionDepth(), 0);

    product().loadPresetIntoSlot (&second, 0, true, false);
    EXPECT_EQ (countSteps(), 1);
    EXPECT_EQ (history().getTransactionDepth(), 0);
    // The count above has already replayed the load, so its notices are dropped before the undo
    // under test.
    replayed.clear();
    history().undo();
    EXPECT_EQ (parameter (gainIndex).getValueText(), "3");
    EXPECT_EQ (product().getContentSlots().getContentName (0), "First");
    EXPECT_EQ (replayed, juce::Array<int> ({ 0 }));
}

TEST_F (EditorUndo, AnInteractionClosesTheTransactionItOpenedWhateverRecordingDoesMeanwhile)
{
    auto* knob = control<ImgKnob> ("Knob");
    auto& recorder = editor().getUndoRecorder();

    // Calls the recorder directly, without a mouse, so that the switch can change between start
    // and end. The depth goes 0, 1, 0 here, and stays at 1 throughout the second half.
    recorder.interactionStarted (knob);
    EXPECT_EQ (history().getTransactionDepth(), 1);
    product().undoEnabled = false; // as while an undo is applied in the middle of a drag
    recorder.interactionEnded (knob);
    EXPECT_EQ (history().getTransactionDepth(), 0);

    // One that opened nothing closes nothing, not even a transaction someone else holds open.
    history().beginTransaction();
    // Undo is still switched off here, so this start opens nothing. It is on again before the end,
    // so the end must go by what the start did and not by the current switch.
    recorder.interactionStarted (knob);
    product().undoEnabled = true;
    recorder.interactionEnded (knob);
    EXPECT_EQ (history().getTransactionDepth(), 1);
}

TEST_F (EditorUndo, TheUndoAndRedoButtonsActAndShowWhetherTheyCan)
{
    constexpr auto gainIndex = RecordingPlugin::gainIndex;
    auto* undoButton = control<ImgButton> ("Undo");
    auto* redoButton = control<ImgButton> ("Redo");
    auto* knob = control<ImgKnob> ("Knob");
    ASSERT_TRUE (undoButton != nullptr && redoButton != nullptr && knob != nullptr);
    auto& undo = *undoButton;
    auto& redo = *redoButton;
    EXPECT_EQ (undo.getFrame(), 0);
    EXPECT_EQ (redo.getFrame(), 0);
    EXPECT_EQ (editor().getUndoRedoControls().getFlashOverlay(), nullptr) << "no developer settings, no flash";

    const auto before = precise (gainIndex);
    SkinnedControls::Mouse (*knob).wheel (0.5f);
    // A wheel action waits to be merged with the next one. Flushing completes it, so that the
    // buttons show the new state: frame 2 when they can act, frame 0 when they cannot.
    history().flushPendingAction();
    EXPECT_EQ (undo.getFrame(), 2);
    EXPECT_EQ (redo.getFrame(), 0);

    SkinnedControls::Mouse (undo).click ({ 5.0f, 5.0f });
    EXPECT_EQ (precise (gainIndex), before);
    EXPECT_EQ (undo.getFrame(), 0);
    EXPECT_EQ (redo.getFrame(), 2);

    SkinnedControls::Mouse (redo).click ({ 5.0f, 5.0f });
    EXPECT_NE (precise (gainIndex), before);
    EXPECT_EQ (redo.getFrame(), 0);
}

TEST_F (EditorUndo, ASampleLoadIsOneStepWithTheParametersItChanged)
{
    constexpr auto hiddenIndex = RecordingPlugin::hiddenIndex;
    const auto sample = getFolder().getChildFile ("kick.wav");
    // The text is 31 bytes long, so setSampleBuffer() sets the parameter to 0.031. No decodable
    // audio is needed for that.
    ASSERT_TRUE (sample.replaceWithText ("not really audio, 31 bytes long"));
    const auto hiddenBefore = precise (hiddenIndex);
    juce::Array<int> replayed;
    editor().getUndoRecorder().onSampleLoadReplayed = [&] (int slot) { replayed.add (slot); };
    auto& slots = product().getSampleSlots();

    ASSERT_TRUE (
        slots.loadSample (0, ItemAttributes::forFile (sample), true, SampleDesc (sample.getFullPathName(), {})));
    const auto loaded = slots.getDesc (0);
    const auto hiddenLoaded = precise (hiddenIndex);
    ASSERT_EQ (loaded.location, sample.getFullPathName());
    ASSERT_NE (hiddenLoaded, hiddenBefore);
    EXPECT_EQ (countSteps(), 1);
    EXPECT_EQ (history().getTransactionDepth(), 0);
    replayed.clear();

    history().undo();
    EXPECT_TRUE (slots.getDesc (0).location.isEmpty());
    EXPECT_EQ (precise (hiddenIndex), hiddenBefore);
    history().redo();
    EXPECT_EQ (slots.getDesc (0), loaded);
    EXPECT_EQ (precise (hiddenIndex), hiddenLoaded);
    // One notice for the undo and one for the redo, both for slot 0.
    EXPECT_EQ (replayed, juce::Array<int> ({ 0, 0 }));
    EXPECT_EQ (countSteps(), 1) << "replaying records nothing new";

    // Loading the same sample again changes nothing.
    history().clear();
    ASSERT_TRUE (slots.loadSample (0, ItemAttributes::forFile (sample), true, loaded));
    EXPECT_FALSE (history().canUndo());
}

TEST_F (EditorUndo, WithDeveloperSettingsEveryRecordedStepFlashesOverTheControls)
{
    juce::XmlElement settings ("DeveloperSettings");
    settings.setAttribute ("passcode", DeveloperSettings::getExpectedPasscode());
    const auto file = userDataRoot.getChildFile ("Vq7 Group/RecordingPlugin/superpowers.xml");
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (settings.writeTo (file));
    // SetUp() built its product before the settings file existed, so a second one is started to
    // read it.
    start ("develop");
    ASSERT_TRUE (product().getDeveloperSettings().isValid());

    auto* overlay = editor().getUndoRedoControls().getFlashOverlay();
    auto* undo = control<ImgButton> ("Undo");
    auto* redo = control<ImgButton> ("Redo");
    auto* knob = control<ImgKnob> ("Knob");
    ASSERT_TRUE (overlay != nullptr && undo != nullptr && redo != nullptr && knob != nullptr);
    // The bounds compared next are relative to the parent, so they mean the same only when both
    // share one.
    EXPECT_EQ (overlay->getParentComponent(), undo->getParentComponent());
    EXPECT_EQ (overlay->getBounds(), undo->getBounds().getUnion (redo->getBounds()));
    EXPECT_FALSE (overlay->isVisible());

    SkinnedControls::Mouse (*knob).wheel (0.5f);
    history().flushPendingAction();
    EXPECT_TRUE (overlay->isVisible());
    // Checked before the message loop runs again, while the fade has had no chance to begin.
    EXPECT_FLOAT_EQ (overlay->getAlpha(), 1.0f);
    EXPECT_TRUE (MessageLoop::pumpUntil ([&] { return ! overlay->isVisible(); }, 2000)) << "it fades out";
}
