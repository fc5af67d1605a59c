/*
 * Drives a recording plug-in through the host-facing processor and checks what the base class
 * makes of it: host slots, prepare calls, bypass, latency, version text, state counters, quality
 * copies and linked MIDI control. Calls enter through the processor or the plug-in, and the
 * results are read back from the plug-in's public state or from what its core recorded. Several
 * tests depend on the order of their steps, because the rate, block size and render mode of one
 * call are what the next is compared with.
 */
#include <gtest/gtest.h>

#include "core/host/PluginAudioProcessor.h"
#include "support/LinkingManager.h"
#include "support/RecordingPlugin.h"

namespace
{
class BasePluginTest : public ::testing::Test
{
protected:
    // The processor owns the plug-in and must be declared first, because the reference below
    // points into it. The cast holds because the object handed over here is a RecordingPlugin.
    PluginAudioProcessor processor { std::make_unique<RecordingPlugin>() };
    RecordingPlugin& plugin = static_cast<RecordingPlugin&> (processor.getPlugin());
};
} // namespace

TEST_F (BasePluginTest, RefusedSlotAssignmentsChangeNothing)
{
    struct AssignCase
    {
        const char* name;
        int slot;
        Parameter* parameter;
    };

    // Slots 0 to 3 hold Gain, Mode, Delay and Switch; free the last one so only the rule under test refuses.
    auto& switchParameter = plugin.parameter (RecordingPlugin::switchIndex);
    plugin.removeParameterFromHostSlot (&switchParameter);
    ASSERT_EQ (plugin.getHostSlotParameter (3), nullptr);

    // Each row breaks one rule and is otherwise acceptable. Slot 3 is free for the first three, so
    // a refusal there is due to the parameter; the last three use a parameter that may be
    // assigned, so the slot is to blame.
    const AssignCase cases[] = {
        { "null parameter", 3, nullptr },
        { "parameter already on a slot", 3, &plugin.parameter (RecordingPlugin::gainIndex) },
        { "parameter without auto", 3, &plugin.parameter (RecordingPlugin::hiddenIndex) },
        { "occupied slot", 0, &switchParameter },
        { "slot beyond the active ones", 4, &switchParameter },
        { "negative slot", -1, &switchParameter },
    };

    for (const auto& c : cases)
    {
        // All cases run on the same plug-in, and the checks below cover the whole layout, so a
        // wrongly accepted assignment would also disturb the cases after it.
        plugin.assignHostSlot (c.slot, c.parameter, true);
        EXPECT_EQ (plugin.getHostSlotParameter (0), &plugin.parameter (RecordingPlugin::gainIndex)) << c.name;
        EXPECT_EQ (plugin.getHostSlotParameter (3), nullptr) << c.name;
        EXPECT_EQ (plugin.getHostSlotParameter (4), nullptr) << c.name;
        EXPECT_EQ (plugin.getHostSlotOfParameter (&switchParameter), -1) << c.name;
        EXPECT_EQ (plugin.getHostSlotOfParameter (&plugin.parameter (RecordingPlugin::gainIndex)), 0) << c.name;
    }

    // The placeholder name counts from one, so slot 3 shows as "Parameter 4".
    EXPECT_EQ (processor.getParameters()[3]->getName (100), "Parameter 4") << "an emptied slot is unnamed";

    plugin.assignParameterToFreeHostSlot (&switchParameter, true);
    EXPECT_EQ (plugin.getHostSlotOfParameter (&switchParameter), 3) << "the free slot is taken again";

    plugin.assignParameterToFreeHostSlot (&plugin.parameter (RecordingPlugin::hiddenIndex), true);
    EXPECT_FALSE (plugin.isParameterOnHostSlot (&plugin.parameter (RecordingPlugin::hiddenIndex)))
        << "with every active slot full the first free entry lies beyond them and is refused";
}

TEST_F (BasePluginTest, SlotsBeyondTheActiveOnesReadAsEmpty)
{
    for (const auto slot : { -1, 4, BasePlugin::maxHostSlots })
    {
        // Writing first shows that the value is dropped: after 0.7 has been sent, the slot still
        // reads 0. Index 4 is the first one past the four active slots.
        plugin.setHostSlotValue (slot, 0.7f);
        EXPECT_EQ (plugin.getHostSlotValue (slot), 0.0f) << "slot " << slot;
        EXPECT_EQ (plugin.getHostSlotDefaultValue (slot), 0.0f) << "slot " << slot;
        EXPECT_EQ (plugin.getHostSlotName (slot), "") << "slot " << slot;
        EXPECT_EQ (plugin.getHostSlotText (slot), "") << "slot " << slot;
        EXPECT_FALSE (plugin.isHostSlotMeta (slot)) << "slot " << slot;
    }
}

TEST_F (BasePluginTest, PrepareReportsWhatChanged)
{
    struct PrepareCase
    {
        const char* name;
        double sampleRate;
        int blockSize;
        bool rateChanged, blockChanged;
    };

    // The rows form a sequence, as each is compared with the one before. The first reports both
    // changes even though its rate equals the starting rate; the fourth keeps block size 256, so
    // only the rate is new.
    const PrepareCase cases[] = {
        { "first prepare at the starting rate", 44100.0, 512, true, true },
        { "same again", 44100.0, 512, false, false },
        { "new block size", 44100.0, 256, false, true },
        { "new rate", 96000.0, 256, true, false },
        { "both", 48000.0, 1024, true, true },
    };

    auto& prepares = plugin.getRecordingCore().prepares;

    for (const auto& c : cases)
    {
        // Drops the previous call's entry, so that exactly one entry means one prepare reached the
        // core.
        prepares.clear();
        processor.prepareToPlay (c.sampleRate, c.blockSize);
        // Fatal because the next line reads the first entry, which must exist.
        ASSERT_EQ (prepares.size(), 1u) << c.name;
        EXPECT_EQ (prepares[0], std::make_pair (c.rateChanged, c.blockChanged)) << c.name;
        EXPECT_TRUE (plugin.isPrepared()) << c.name;
        EXPECT_EQ (plugin.getSampleRateConstants().sampleRate, c.sampleRate) << c.name;
    }

    processor.releaseResources();
    EXPECT_FALSE (plugin.isPrepared());
}

TEST_F (BasePluginTest, ABypassedBlockLeavesTheRenderModeAlone)
{
    processor.prepareToPlay (44100.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    buffer.clear();

    // The host's switch alone changes nothing in the plug-in; the mode is picked up by the next
    // block that is really processed.
    processor.setNonRealtime (true);
    processor.processBlockBypassed (buffer, midi);
    EXPECT_FALSE (plugin.isRenderingOffline()) << "bypassed blocks do not follow the host's mode";
    EXPECT_TRUE (plugin.isBypassed());

    processor.processBlock (buffer, midi);
    EXPECT_TRUE (plugin.isRenderingOffline());
    EXPECT_FALSE (plugin.isBypassed());

    processor.setNonRealtime (false);
    // The same rule in the other direction: the host is live again, but the bypassed block leaves
    // the plug-in in offline mode.
    processor.processBlockBypassed (buffer, midi);
    EXPECT_TRUE (plugin.isRenderingOffline());
}

TEST_F (BasePluginTest, ALatencyParameterResendsTheLatency)
{
    // Changing this number tells the host nothing. The processor still reports 0 after the gain
    // change and moves to 32 once the delay parameter makes the plug-in send its latency again.
    plugin.latencySamples = 32;
    plugin.parameter (RecordingPlugin::gainIndex).setValue (3.0f, true);
    EXPECT_EQ (processor.getLatencySamples(), 0) << "an ordinary parameter leaves the latency alone";

    plugin.parameter (RecordingPlugin::delayIndex).setValue (10.0f, true);
    EXPECT_EQ (processor.getLatencySamples(), 32);
}

TEST_F (BasePluginTest, VersionTextLeadsWithTheVersionOnlyOnReleaseBranches)
{
    struct VersionCase
    {
        const char* branch;
        const char* versionNumber;
        const char* expectedStart;
    };

    // A release branch with a version number leads with that number. Without one the branch name
    // stands in, and on any other branch the name leads even though a version is set.
    const VersionCase cases[] = {
        { "release/1.2", "1.2.0", "1.2.0 | " },
        { "release", "", "release | " },
        { "master", "1.2.0", "master | " },
    };

    for (const auto& c : cases)
    {
        plugin.buildBranch = c.branch;
        plugin.versionNumber = c.versionNumber;
        EXPECT_TRUE (plugin.getVersionText().startsWith (c.expectedStart)) << plugin.getVersionText();
    }

    // Checks the tail with the last row's values still set; the closing separator remains although
    // nothing follows it.
    EXPECT_TRUE (plugin.getVersionText().endsWith (" | 64bit | 2026-01-02 | ")) << plugin.getVersionText();
}

TEST_F (BasePluginTest, StateCountersCountIgnoredBlocksToo)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    EXPECT_GT (block.getSize(), 1u);

    // Three set calls follow: one byte, seven bytes of garbage and a real block. The counter takes
    // all three, so it counts calls received and not states applied.
    const char tooShort = 0;
    processor.setStateInformation (&tooShort, 1);
    processor.setStateInformation ("garbage", 7);
    processor.setStateInformation (block.getData(), (int) block.getSize());

    EXPECT_EQ (plugin.getStateGetCount(), 1);
    EXPECT_EQ (plugin.getStateSetCount(), 3);
}

TEST (BasePluginQuality, TheQualityFollowsTheCopyOfTheCurrentRenderMode)
{
    // Uses a definition that contains the quality parameter, which is what makes the plug-in add
    // the two copies.
    PluginAudioProcessor processor { std::make_unique<RecordingPlugin> (false,
                                                                        RecordingPlugin::definitionWithQuality) };
    auto& plugin = processor.getPlugin();
    auto& manager = plugin.getParameterManager();
    auto* quality = manager.getParameterByName ("Processing Quality");
    auto* realtime = manager.getParameter (BasePlugin::realtimeQualityIndex);
    auto* offline = manager.getParameter (BasePlugin::offlineQualityIndex);
    ASSERT_NE (realtime, nullptr);
    ASSERT_NE (offline, nullptr);
    EXPECT_EQ (realtime->getName(), "Real-time Processing Quality");
    EXPECT_EQ (offline->getName(), "Offline Processing Quality");
    EXPECT_EQ (offline->getValueText(), "Good") << "the copies start with the quality's choices and value";

    // Rendering is live at this point, so Draft reaches the quality at once, while Best waits in
    // the offline copy until the mode changes.
    realtime->setValueFromText ("Draft", true);
    offline->setValueFromText ("Best", true);
    EXPECT_EQ (quality->getValueText(), "Draft") << "a change of the real-time copy applies while rendering live";

    juce::AudioBuffer<float> buffer (2, 16);
    juce::MidiBuffer midi;
    buffer.clear();
    processor.setNonRealtime (true);
    processor.processBlockBypassed (buffer, midi);
    EXPECT_EQ (quality->getValueText(), "Draft") << "a bypassed block does not switch";
    processor.processBlock (buffer, midi);
    EXPECT_EQ (quality->getValueText(), "Best");

    processor.setNonRealtime (false);
    // Preparing picks up the render mode too, so the quality is back at Draft before any block has
    // been processed.
    processor.prepareToPlay (48000.0, 16);
    EXPECT_EQ (quality->getValueText(), "Draft");
}

TEST (BasePluginQuality, AProductWithoutQualityHasNoCopies)
{
    // Built without a processor, since looking up parameters needs no host.
    RecordingPlugin plugin;
    EXPECT_EQ (plugin.getParameterManager().getParameter (BasePlugin::realtimeQualityIndex), nullptr);
    EXPECT_EQ (plugin.getParameterManager().getParameter (BasePlugin::offlineQualityIndex), nullptr);
    EXPECT_EQ (plugin.getQualityParameter(), nullptr);
}

TEST (BasePluginMidi, AControllerOnALinkedParameterMovesItsPartnerWhileTheLinkHolds)
{
    auto manager = std::make_unique<LinkingManager>();
    // Taken before the manager is moved into the plug-in. Moving the unique_ptr hands over
    // ownership but not the object's address, so the reference stays valid as long as the plug-in
    // does.
    auto& linking = *manager;
    PluginAudioProcessor processor { std::make_unique<RecordingPlugin> (std::move (manager)) };
    auto& plugin = static_cast<RecordingPlugin&> (processor.getPlugin());
    auto& gain = plugin.parameter (RecordingPlugin::gainIndex);
    auto& delay = plugin.parameter (RecordingPlugin::delayIndex);
    plugin.getMidiControl().assign (&gain, 7);

    for (const auto linked : { true, false })
    {
        linking.linked = linked;
        // Returns the partner to 0 in each pass, so a value left over from the linked pass cannot
        // pass for a link that still works.
        delay.setValue (0.0f, true);
        plugin.getMidiControl().handleController (juce::MidiMessage::controllerEvent (1, 7, linked ? 96 : 80));

        // With a gain of 0 the linked and the unlinked result would look the same, so a value
        // above 0 is required first.
        ASSERT_GT (gain.getValue(), 0.0f) << "linked " << linked;
        EXPECT_FLOAT_EQ (delay.getValue(), linked ? gain.getValue() : 0.0f) << "linked " << linked;
    }
}
