/*
 * Checks the built bundle as a host sees it: its name, buses, latency, accepted layouts, parameter
 * ids and audio output. Each test gets a newly loaded instance from the fixture, so layout or
 * bypass changes do not carry over to the next. Parameters are found by the number derived from
 * their slot, not by their position in the list. The processing test goes through layouts, rates,
 * bypass states and block sizes in nested loops, and releases the plug-in before each layout
 * change.
 */
#include <cmath>
#include <gtest/gtest.h>

#include "support/HostedPlugin.h"

namespace
{
// The index is the slot, and the slot written as text is the parameter id: "0" is "Low Boost" and
// "14" is "Active". A new entry also needs the check for the absent id "15" changed.
const char* const hostParameterNames[] = { "Low Boost",          "Low Attenuation",    "Low Frequency",
                                           "Mid Low Mode",       "Mid Low Strength",   "Mid Low Bandwidth",
                                           "Mid Low Frequency",  "Mid High Mode",      "Mid High Strength",
                                           "Mid High Bandwidth", "Mid High Frequency", "High Attenuation",
                                           "High Frequency",     "Output Volume",      "Active" };

/** The id JUCE's VST3 wrapper derives from a parameter id text; a host sees this number. */
juce::String vst3IdFor (const juce::String& parameterId)
{
    // The hash multiplies by 31 and adds each character code, so "15" gives 49 * 31 + 53 = 1572.
    // The mask clears the top bit, since VST3 reserves ids from 0x80000000 up for the host.
    return juce::String ((juce::uint32) parameterId.hashCode() & 0x7fffffffu);
}

// Parameters that carry no id are skipped by the cast; null means that no parameter has this one.
juce::AudioProcessorParameter* findParameterById (juce::AudioPluginInstance& plugin, const juce::String& id)
{
    for (auto* parameter : plugin.getParameters())
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
            if (hosted->getParameterID() == id)
                return parameter;

    return nullptr;
}

// Channel 1 runs 7 samples ahead of channel 0, so swapped or duplicated channels would show in the
// bypass comparison. The peak stays within 0.5.
void fillWithSine (juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (channel, i, 0.5f * std::sin (0.05f * (float) (i + 7 * channel)));
}

// False at the first NaN or infinity in any channel.
bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (channel, i)))
                return false;

    return true;
}

class BuiltBundle : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::String error;
        plugin = HostedPlugin::load (44100.0, 512, error);
        // A fatal failure here keeps the test body from running with a null plug-in.
        ASSERT_NE (plugin, nullptr) << error;
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
};
} // namespace

TEST_F (BuiltBundle, LoadsWithTheProductsNameBusesAndLatency)
{
    EXPECT_EQ (plugin->getName(), "Tarnovex");
    EXPECT_EQ (plugin->getLatencySamples(), 0);

    // The counts are asserted first because getBus gives null for a bus that does not exist.
    ASSERT_EQ (plugin->getBusCount (true), 1);
    ASSERT_EQ (plugin->getBusCount (false), 1);
    EXPECT_EQ (plugin->getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (plugin->getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (plugin->getBus (true, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (plugin->getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE (plugin->acceptsMidi());
}

TEST_F (BuiltBundle, AcceptsMonoOrStereoIntoStereoAndMonoIntoMonoOnly)
{
    struct LayoutCase
    {
        juce::AudioChannelSet input, output;
        bool isSupported;
    };

    const LayoutCase cases[] = {
        { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo(), true },
        { juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo(), true },
        { juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono(), true },
        { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::mono(), false },
        { juce::AudioChannelSet::create5point1(), juce::AudioChannelSet::create5point1(), false },
    };

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout buses;
        buses.inputBuses.add (c.input);
        buses.outputBuses.add (c.output);
        // This only asks; the instance keeps its current layout, so the cases do not depend on
        // their order.
        EXPECT_EQ (plugin->checkBusesLayoutSupported (buses), c.isSupported)
            << c.input.getDescription() << " into " << c.output.getDescription();
    }
}

TEST_F (BuiltBundle, ShowsTheHostSlotsAsParametersWithTheirNamesAndIds)
{
    for (int slot = 0; slot < (int) std::size (hostParameterNames); ++slot)
    {
        auto* parameter = findParameterById (*plugin, vst3IdFor (juce::String (slot)));
        ASSERT_NE (parameter, nullptr) << "slot " << slot;
        EXPECT_EQ (parameter->getName (64), hostParameterNames[slot]) << "slot " << slot;
        EXPECT_TRUE (parameter->isAutomatable()) << "slot " << slot;
    }

    // Slots count from 0, so "15" would be the sixteenth.
    EXPECT_EQ (findParameterById (*plugin, vst3IdFor ("15")), nullptr) << "only the product's 15 slots are shown";
    EXPECT_NE (plugin->getBypassParameter(), nullptr) << "the wrapper adds the host's bypass";
}

// Covers 2 layouts, 3 rates, 2 bypass states and 4 block sizes: 48 combinations of two blocks
// each.
TEST_F (BuiltBundle, ProcessesEveryBlockSizeRateAndLayoutToFiniteOutput)
{
    struct LayoutCase
    {
        const char* name;
        juce::AudioChannelSet channels;
    };

    const LayoutCase layouts[] = { { "stereo", juce::AudioChannelSet::stereo() },
                                   { "mono", juce::AudioChannelSet::mono() } };
    const double sampleRates[] = { 44100.0, 48000.0, 96000.0 };
    // No size may exceed the 4096 samples that prepareToPlay announces below.
    const int blockSizes[] = { 1, 7, 512, 4096 };
    auto* bypass = plugin->getBypassParameter();
    ASSERT_NE (bypass, nullptr);

    for (const auto& layout : layouts)
    {
        // The layout is changed only while the plug-in is released, and every rate below prepares
        // it again.
        plugin->releaseResources();
        juce::AudioProcessor::BusesLayout buses;
        buses.inputBuses.add (layout.channels);
        buses.outputBuses.add (layout.channels);
        ASSERT_TRUE (plugin->setBusesLayout (buses)) << layout.name;

        for (const auto sampleRate : sampleRates)
        {
            plugin->setRateAndBufferSizeDetails (sampleRate, 4096);
            plugin->prepareToPlay (sampleRate, 4096);

            for (const auto isBypassed : { false, true })
            {
                // Off comes first for each rate, so the switch to bypass happens on an instance
                // that has already processed audio.
                bypass->setValueNotifyingHost (isBypassed ? 1.0f : 0.0f);

                for (const auto blockSize : blockSizes)
                {
                    const auto context = ::testing::Message() << layout.name << ", " << sampleRate << " Hz, block "
                                                              << blockSize << (isBypassed ? ", bypassed" : "");
                    juce::AudioBuffer<float> buffer (layout.channels.size(), blockSize);
                    fillWithSine (buffer);
                    // processBlock works in place, so this copy feeds the second pass and serves
                    // as the reference for bypass.
                    const juce::AudioBuffer<float> input (buffer);

                    juce::MidiBuffer midi;
                    midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 100), 0);
                    // The last valid position in the block; with a block of one sample both events
                    // fall on sample 0.
                    midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, 64), blockSize - 1);

                    // Twice, so the second block also meets whatever the first left behind.
                    for (int pass = 0; pass < 2; ++pass)
                    {
                        buffer.makeCopyOf (input);
                        plugin->processBlock (buffer, midi);
                        ASSERT_TRUE (allFinite (buffer)) << context;
                    }

                    // Without bypass the output is only required to be finite.
                    if (! isBypassed)
                        continue;

                    // The buffer holds the second pass here. Equality is exact, so even a tiny
                    // gain or a delay of one sample would fail.
                    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                        for (int i = 0; i < blockSize; ++i)
                            ASSERT_EQ (buffer.getSample (channel, i), input.getSample (channel, i))
                                << context << ": bypass passes the input through";
                }
            }
        }
    }

    bypass->setValueNotifyingHost (0.0f);
    plugin->releaseResources();
}
