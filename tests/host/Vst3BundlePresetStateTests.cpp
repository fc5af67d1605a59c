#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

#include "support/HostedPlugin.h"

// A project saved with a sound must play back with that very sound: the state of one hosted instance, loaded into
// a second one, gives the same output sample for sample.
namespace
{
constexpr double sampleRate = 44100.0;
constexpr int maxBlockSize = 512;

juce::AudioProcessorParameter* findParameterByName (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (100) == name)
            return parameter;

    return nullptr;
}

/** Hands the hosted instance one silent block, with which it takes pending parameter changes. */
void processSilence (juce::AudioPluginInstance& plugin)
{
    juce::AudioBuffer<float> buffer (2, maxBlockSize);
    buffer.clear();
    juce::MidiBuffer midi;
    plugin.processBlock (buffer, midi);
}

/** The same stereo noise through the plug-in in the same uneven block sizes every time; returns both outputs. */
std::vector<float> processNoise (juce::AudioPluginInstance& plugin)
{
    constexpr int blockSizes[] = { 512, 64, 333, 1, 512, 200, 17, 480 };
    juce::Random random (20261214);
    std::vector<float> output;
    juce::MidiBuffer midi;

    for (int round = 0; round < 12; ++round)
    {
        for (const auto numSamples : blockSizes)
        {
            juce::AudioBuffer<float> buffer (2, numSamples);

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < numSamples; ++i)
                    buffer.setSample (channel, i, 0.5f * (random.nextFloat() - 0.5f));

            plugin.processBlock (buffer, midi);

            for (int channel = 0; channel < 2; ++channel)
                output.insert (output.end(), buffer.getReadPointer (channel),
                               buffer.getReadPointer (channel) + numSamples);
        }
    }

    return output;
}
} // namespace

TEST (BuiltBundlePresetState, AStateWithANonDefaultPresetReloadsToTheSameSoundSampleForSample)
{
    juce::String error;
    const auto first = HostedPlugin::load (sampleRate, maxBlockSize, error);
    ASSERT_NE (first, nullptr) << error;
    const auto second = HostedPlugin::load (sampleRate, maxBlockSize, error);
    ASSERT_NE (second, nullptr) << error;
    const auto untouched = HostedPlugin::load (sampleRate, maxBlockSize, error);
    ASSERT_NE (untouched, nullptr) << error;

    // Float values travel in the state as texts of six significant digits, so these are values such texts hold
    // exactly, as typed values are: 6, 3, 7, 4.5, 8, 1 and 3.5 on the 0 to 10 scales, and -6 dB.
    const std::pair<const char*, float> presetValues[] = {
        { "Low Boost", 0.6f },
        { "Low Attenuation", 0.3f },
        { "Low Frequency", 0.0f },
        { "Mid Low Mode", 0.0f },
        { "Mid Low Strength", 0.7f },
        { "Mid Low Bandwidth", 0.45f },
        { "Mid Low Frequency", 0.2f },
        { "Mid High Strength", 0.8f },
        { "Mid High Bandwidth", 0.1f },
        { "Mid High Frequency", 1.0f },
        { "High Attenuation", 0.35f },
        { "High Frequency", 0.0f },
        { "Output Volume", (float) std::sqrt (std::pow (10.0, -6.0 / 20.0) / 4.0) },
    };

    for (const auto& [name, value] : presetValues)
    {
        auto* parameter = findParameterByName (*first, name);
        ASSERT_NE (parameter, nullptr) << name;
        parameter->setValueNotifyingHost (value);
    }

    first->prepareToPlay (sampleRate, maxBlockSize);
    processSilence (*first);
    juce::MemoryBlock state;
    first->getStateInformation (state);
    ASSERT_GT (state.getSize(), 1u);

    // The project is saved, then opened again: the saved instance starts afresh, and the new one gets the state
    // before it is prepared, as hosts load projects. Either way no parameter is still gliding when audio starts.
    first->releaseResources();
    first->prepareToPlay (sampleRate, maxBlockSize);
    second->setStateInformation (state.getData(), (int) state.getSize());

    for (auto* plugin : { second.get(), untouched.get() })
        plugin->prepareToPlay (sampleRate, maxBlockSize);

    const auto expected = processNoise (*first);
    const auto reloaded = processNoise (*second);
    const auto unshaped = processNoise (*untouched);

    ASSERT_EQ (reloaded.size(), expected.size());
    size_t numDifferent = 0, firstDifference = expected.size();

    for (size_t i = 0; i < expected.size(); ++i)
    {
        if (reloaded[i] != expected[i])
        {
            firstDifference = std::min (firstDifference, i);
            ++numDifferent;
        }
    }

    EXPECT_EQ (numDifferent, 0u) << "first difference at sample " << firstDifference << " of " << expected.size();
    EXPECT_NE (unshaped, expected) << "the preset shapes the sound, so the comparison means something";

    for (auto* plugin : { first.get(), second.get(), untouched.get() })
        plugin->releaseResources();
}
