/*
 * Checks what a host sees of the processor: its slots and groups, the texts it shows and reads,
 * the reports it gets and the windows it opens. Most tests use a fixture whose processor owns a
 * RecordingPlugin, so a change can be made on the host's side and read on the plug-in's, or the
 * other way round. Host parameters speak in normalised values from 0 to 1, while the plug-in's own
 * parameters also hold plain values such as decibels. The remaining tests build their own
 * processor, and the last one drives both sides from two threads.
 */
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

#include "core/host/PluginAudioProcessor.h"
#include "editor/BasePluginEditor.h"
#include "support/MessageLoop.h"
#include "support/RecordingPlugin.h"

namespace
{
using HostParameter = PluginAudioProcessor::PluginAudioProcessorParameter;

/** Stands in for the host's side of the parameters: hears every value report and gesture. */
struct HostListener : public juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int index, float value) override { values.push_back ({ index, value }); }
    void parameterGestureChanged (int index, bool starting) override { gestures.push_back ({ index, starting }); }

    // Reports in order of arrival. The first of each pair is the host's parameter index and the
    // second a normalised value, so a gain of -5 dB shows up here as 0.25.
    std::vector<std::pair<int, float>> values;
    std::vector<std::pair<int, bool>> gestures;
};

// Gives each test a fresh processor around a RecordingPlugin, so slots and recorded changes never
// carry over between tests.
class RecordingProcessor : public ::testing::Test
{
protected:
    // The slot must exist and hold a HostParameter, since the result of the cast is dereferenced
    // at once.
    HostParameter& hostParameter (int slot) const
    {
        return *dynamic_cast<HostParameter*> (processor.getParameters()[slot]);
    }

    // Must stay declared before plugin: members are initialised in declaration order, and the
    // reference below is taken from this processor.
    PluginAudioProcessor processor { std::make_unique<RecordingPlugin>() };
    // The static cast holds because the processor was handed a RecordingPlugin on construction.
    // The processor keeps ownership; this is only a view of it.
    RecordingPlugin& plugin = static_cast<RecordingPlugin&> (processor.getPlugin());
};
} // namespace

TEST (PluginAudioProcessor, TarnovexShowsItsFifteenHostSlotsWithoutGroups)
{
    const char* const names[] = { "Low Boost",          "Low Attenuation",    "Low Frequency",
                                  "Mid Low Mode",       "Mid Low Strength",   "Mid Low Bandwidth",
                                  "Mid Low Frequency",  "Mid High Mode",      "Mid High Strength",
                                  "Mid High Bandwidth", "Mid High Frequency", "High Attenuation",
                                  "High Frequency",     "Output Volume",      "Active" };
    PluginAudioProcessor processor;

    EXPECT_EQ (processor.getName(), "Tarnovex");
    ASSERT_EQ (processor.getParameters().size(), (int) std::size (names));
    EXPECT_TRUE (processor.getParameterTree().getSubgroups (false).isEmpty())
        << "the common parameters' group has no slot and is dropped";

    // The position in the list is the contract here: a slot's ID is its number as text, so moving
    // a name to another slot would change what that ID refers to.
    for (int slot = 0; slot < (int) std::size (names); ++slot)
    {
        auto* parameter = dynamic_cast<HostParameter*> (processor.getParameters()[slot]);
        ASSERT_NE (parameter, nullptr) << "slot " << slot;
        EXPECT_EQ (parameter->getParameterID(), juce::String (slot));
        EXPECT_EQ (parameter->getName (100), names[slot]) << "slot " << slot;
    }

    // Slots count from zero, so 13 is the fourteenth name. Its default is normalised: the volume
    // curve puts 0 dB at 0.5.
    EXPECT_EQ (processor.getParameters()[13]->getDefaultValue(), 0.5f) << "Output Volume starts at 0 dB";
    EXPECT_NE (processor.getPlugin().getEditor(), nullptr) << "the editor exists before any window opens";
}

TEST_F (RecordingProcessor, HostParametersFollowTheManagersGroupsAndSkipParametersWithoutAuto)
{
    ASSERT_EQ (plugin.getNumActiveHostSlots(), 4);
    EXPECT_EQ (hostParameter (2).getName (100), "Delay") << "Hidden takes no slot";

    // Passing false asks for direct children only, so a nested group would not be counted.
    const auto groups = processor.getParameterTree().getSubgroups (false);
    ASSERT_EQ (groups.size(), 1) << "the common group has no slot and is dropped";
    EXPECT_EQ (groups[0]->getID(), "g0");
    EXPECT_EQ (groups[0]->getName(), "Extras");
    ASSERT_EQ (groups[0]->getParameters (false).size(), 1);
    EXPECT_EQ (groups[0]->getParameters (false)[0]->getName (100), "Switch");
    // The switch is flagged as meta, which tells a host that it may change other parameters too.
    EXPECT_TRUE (groups[0]->getParameters (false)[0]->isMetaParameter());
}

TEST_F (RecordingProcessor, AHostWriteReachesTheCoreButIsNotEchoedWhileAnEditorChangeIsReported)
{
    HostListener host;
    auto& gain = hostParameter (RecordingPlugin::gainIndex);
    gain.addListener (&host);
    auto& recorded = plugin.getRecordingCore().changedIndices;
    // Forgets whatever was recorded before, so that the comparison below sees this one host write
    // alone.
    recorded.clear();

    // Gain runs from -10 to 10 dB, so 0.75 becomes -10 + 0.75 * 20 = 5.
    gain.setValue (0.75f);
    EXPECT_FLOAT_EQ (plugin.parameter (RecordingPlugin::gainIndex).getValue(), 5.0f);
    EXPECT_EQ (recorded, std::vector<int> { RecordingPlugin::gainIndex }) << "the host write reaches the core";
    EXPECT_TRUE (host.values.empty()) << "a host write is not sent back to the host";

    auto& editorSide = plugin.parameter (RecordingPlugin::gainIndex);
    editorSide.beginGesture();
    // The same range read backwards: (-5 + 10) / 20 = 0.25 is what the host should hear, once,
    // between the start and the end of the gesture.
    editorSide.setValue (-5.0f, true);
    editorSide.endGesture();
    ASSERT_EQ (host.values.size(), 1u);
    EXPECT_EQ (host.values[0].first, gain.getParameterIndex());
    EXPECT_FLOAT_EQ (host.values[0].second, 0.25f);
    EXPECT_EQ (host.gestures, (std::vector<std::pair<int, bool>> { { gain.getParameterIndex(), true },
                                                                   { gain.getParameterIndex(), false } }));
    // The host parameter returns the editor's new value, not the 0.75 the host wrote last.
    EXPECT_FLOAT_EQ (gain.getValue(), 0.25f);

    // The listener is a local that dies before the fixture's processor, so it must be taken off
    // while it still exists.
    gain.removeListener (&host);
}

TEST_F (RecordingProcessor, TextsDescribeTheRequestedValueWithoutTouchingTheParameter)
{
    // One label request: the value to describe and the longest text the host accepts.
    struct TextCase
    {
        int slot;
        float normalisedValue;
        int maximumLength;
        const char* expected;
    };

    // A maximum length of 0 or -1 leaves the text whole, while 3 cuts "+5.0dB" down to "+5.". Slot
    // 1 picks from a list, so 0.5 lands on the middle entry, Medium.
    const TextCase cases[] = {
        { 0, 0.75f, 16, "+5.0dB" }, { 0, 0.0f, 16, "-10.0dB" }, { 0, 0.5f, 0, "0dB" },
        { 0, 0.75f, 3, "+5." },     { 1, 1.0f, 16, "Hard" },    { 1, 0.5f, -1, "Medium" },
        { 2, 0.5f, 8, "50" },       { 2, 1.0f, 8, "100" },      { 3, 0.0f, 8, "Off" },
    };

    for (const auto& c : cases)
    {
        auto& parameter = hostParameter (c.slot);
        // Most cases ask about a value other than the current one, so a label made by setting the
        // parameter and reading it back would show up here.
        const auto before = parameter.getValue();
        EXPECT_EQ (parameter.getText (c.normalisedValue, c.maximumLength), c.expected)
            << "slot " << c.slot << " at " << c.normalisedValue;
        EXPECT_EQ (parameter.getValue(), before) << "slot " << c.slot << " was moved by its label";
    }

    // With this flag set, 0.5 reads "0.50" where slot 0 otherwise says "0dB".
    hostParameter (0).setHostIsLogic (true);
    EXPECT_EQ (hostParameter (0).getText (0.5f, 16), "0.50") << "Logic Pro shows JUCE's own texts";
}

TEST_F (RecordingProcessor, TypedHostTextsAreReadLikeTheParametersOwnTexts)
{
    // One typed text and the normalised value it should be read as.
    struct TypedCase
    {
        int slot;
        const char* typed;
        float expected;
    };

    // These starting values are the expected answers for unreadable texts: "loud" gives back
    // gain's 0.6 and "hard?" gives back slot 1's 0.5. They differ from the readable results of the
    // same slots, so the two outcomes cannot be confused.
    hostParameter (RecordingPlugin::gainIndex).setValue (0.6f);
    hostParameter (1).setValue (0.5f);

    // Unit and surrounding spaces are optional: "+2.5dB" is (2.5 + 10) / 20 = 0.625. A number past
    // the range stops at its end, so "50" gives 1.
    const TypedCase cases[] = {
        { 0, "5", 0.75f },    { 0, "+2.5dB", 0.625f }, { 0, " -10 ", 0.0f }, { 0, "50", 1.0f },
        { 0, "loud", 0.6f },  { 0, "", 0.6f },         { 1, "Hard", 1.0f },  { 1, "Soft", 0.0f },
        { 1, "hard?", 0.5f }, { 2, "25", 0.25f },      { 3, "off", 0.0f },   { 3, "maybe", 1.0f },
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (hostParameter (c.slot).getValueForText (c.typed), c.expected)
            << "slot " << c.slot << " typed \"" << c.typed << "\"";

    EXPECT_FLOAT_EQ (plugin.parameter (RecordingPlugin::gainIndex).getNormalisedValue(), 0.6f)
        << "reading a text sets nothing";
}

TEST_F (RecordingProcessor, ClosingAHostWindowDeletesOnlyTheWrapper)
{
    // The plug-in owns this editor, which is why the raw pointer stays valid after the window
    // around it is gone.
    auto* editor = plugin.getEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_FALSE (editor->isTimerRunning()) << "the timer starts with the first window";

    // The caller owns what createEditor returns, so the unique_ptr plays the host, and resetting
    // it closes the window.
    std::unique_ptr<juce::AudioProcessorEditor> window (processor.createEditor());
    EXPECT_EQ (editor->getParentComponent(), window.get());
    EXPECT_TRUE (editor->isVisible());
    EXPECT_TRUE (editor->isTimerRunning());
    EXPECT_EQ (editor->getTimerInterval(), 25);
    EXPECT_EQ (window->getWidth(), BasePluginEditor::defaultWidth);
    EXPECT_EQ (window->getHeight(), BasePluginEditor::defaultHeight);

    // Destroying the wrapper must detach and hide the editor without deleting it; the checks below
    // use the same pointer again.
    window.reset();
    EXPECT_EQ (plugin.getEditor(), editor);
    EXPECT_EQ (editor->getParentComponent(), nullptr);
    EXPECT_FALSE (editor->isVisible());
    EXPECT_TRUE (editor->isTimerRunning()) << "the editor lives on with its timer";

    window.reset (processor.createEditor());
    EXPECT_EQ (editor->getParentComponent(), window.get()) << "a new window shows the same editor";
    EXPECT_TRUE (editor->isVisible());
}

TEST_F (RecordingProcessor, TheWindowFollowsTheEditorsSizeAtItsGuiScale)
{
    std::unique_ptr<juce::AudioProcessorEditor> window (processor.createEditor());
    auto& editor = *plugin.getEditor();

    // The window measures the editor's size divided by the scale: 1200 by 700 at scale 2 becomes
    // 600 by 350.
    editor.applyGuiScale (2.0f);
    editor.setEditorSize (1200, 700);
    // The message loop is run until the width matches, so the window may follow the editor by way
    // of a message.
    EXPECT_TRUE (MessageLoop::pumpUntil ([&] { return window->getWidth() == 600; }));
    EXPECT_EQ (window->getHeight(), 350);

    editor.applyGuiScale (9.0f);
    EXPECT_EQ (editor.getGuiScale(), 4.0f) << "the GUI scale stays within 1 to 4";
}

TEST (PluginAudioProcessor, UnmappedSlotsOfAnAutomationMapKeepWhatTheHostWrites)
{
    // Built with true, the plug-in presents every host slot, including those with no parameter of
    // its own behind them.
    PluginAudioProcessor processor { std::make_unique<RecordingPlugin> (true) };
    const auto& parameters = processor.getParameters();
    ASSERT_EQ (parameters.size(), BasePlugin::maxHostSlots);

    auto& last = *parameters[BasePlugin::maxHostSlots - 1];
    // Placeholder names count from one, so slot 15 is "Parameter 16".
    EXPECT_EQ (parameters[15]->getName (100), "Parameter 16");
    EXPECT_EQ (last.getName (100), "Parameter 512");
    // A length of 0 gives an empty name here, unlike the value texts of mapped slots, where 0 sets
    // no limit.
    EXPECT_EQ (last.getName (0), "");

    // With no plug-in parameter behind it, the slot has to keep the value itself. Its text has
    // eight decimals, and its default stays 0 after the write.
    last.setValue (0.25f);
    EXPECT_FLOAT_EQ (last.getValue(), 0.25f);
    EXPECT_EQ (last.getCurrentValueAsText(), "0.25000000");
    EXPECT_FLOAT_EQ (last.getDefaultValue(), 0.0f);
}

TEST_F (RecordingProcessor, HostAutomationOnTheAudioThreadMeetsEditorChangesSafely)
{
    processor.prepareToPlay (44100.0, 32);
    HostListener host;
    hostParameter (0).addListener (&host);
    // Read by the audio thread before each round and cleared by this thread to end its loop.
    std::atomic<bool> isRunning { true };

    std::thread audioThread (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, 32);
            juce::MidiBuffer midi;
            buffer.clear();

            // Cycles through all four slots while the value climbs from 0 to 0.99 and starts over,
            // with a block processed after every write.
            for (int i = 0; isRunning.load(); ++i)
            {
                hostParameter (i % 4).setValue ((float) (i % 100) / 100.0f);
                processor.processBlock (buffer, midi);
            }
        });

    // Meanwhile this thread edits gain with notification and asks for texts and values. No final
    // value is compared, because the order in which the two threads write is not fixed.
    for (int i = 0; i < 2000; ++i)
    {
        plugin.parameter (RecordingPlugin::gainIndex).setNormalisedValue ((float) (i % 50) / 50.0f, true);
        EXPECT_FALSE (hostParameter (i % 4).getText (0.3f, 32).isEmpty());
        hostParameter (i % 4).getValue();
    }

    // Has to come before the join: the audio thread leaves its loop only on this flag, so joining
    // first would wait forever.
    isRunning = false;
    audioThread.join();
    hostParameter (0).removeListener (&host);
}
