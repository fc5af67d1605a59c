/*
 * Runs sines through the built plug-in and measures the level that comes out, comparing it with
 * fixed figures or with an EqCircuitModel run on the same signal. Other tests compare samples
 * directly, for audio that must pass unchanged and for mono fed to both sides. The fixture loads
 * and prepares the plug-in anew for each test, so parameters set in one do not reach the next.
 * Within a test the instance is kept, and whatever it holds from one measurement carries into the
 * following one.
 */
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

#include "core/SampleRateConstants.h"
#include "product/EqCircuitModel.h"
#include "support/HostedPlugin.h"
#include "support/SineMeasurement.h"

// The built bundle, driven as a host drives it, must sound as the circuit model says.
namespace
{
// 80 blocks of 512 are 40960 samples, about 0.93 s at this rate. The plug-in and the model are
// given the same length, rate and amplitude, so their gains can be compared directly.
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;
constexpr int numBlocks = 80;
constexpr float amplitude = 0.1f;

// Finds a parameter by the name the host sees. An unknown name fails the test without stopping it,
// so a reference must still be returned; the static one belongs to no plug-in and outlives the
// call.
juce::AudioProcessorParameter& parameterNamed (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (100) == name)
            return *parameter;

    ADD_FAILURE() << "no host parameter " << name;
    static juce::AudioParameterFloat none { "none", "none", 0.0f, 1.0f, 0.0f };
    return none;
}

/** Runs a sine through the plug-in in host-sized blocks; returns the left output. */
std::vector<double> runSine (juce::AudioPluginInstance& plugin, double frequency, int numChannels = 2)
{
    std::vector<double> output;
    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    juce::MidiBuffer midi;

    for (int block = 0; block < numBlocks; ++block)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            // Counts samples across blocks, so block 1 starts at n = 512 and the sine runs on
            // without a jump in phase at the block edges.
            const auto n = block * blockSize + i;
            const auto x =
                amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * n / sampleRate);
            for (int channel = 0; channel < numChannels; ++channel)
                buffer.setSample (channel, i, x);
        }

        // The output replaces the input in the same buffer, which is why the sine is written
        // afresh for every block.
        plugin.processBlock (buffer, midi);
        for (int i = 0; i < blockSize; ++i)
            output.push_back ((double) buffer.getSample (0, i));
    }

    return output;
}

// Gain relative to the input: an output amplitude of 0.1 is 0 dB, one of 0.05 about -6.02 dB.
double measureGainDb (juce::AudioPluginInstance& plugin, double frequency)
{
    const auto output = runSine (plugin, frequency);
    return toDecibels (measureAmplitude (output, frequency / sampleRate, output.size() / 2) / amplitude);
}

/** The kernel alone, set as the plug-in sets it for a full low boost at 100 Hz and defaults elsewhere. */
double modelGainDb (double frequency, double lowBoost)
{
    SampleRateConstants constants;
    constants.init (sampleRate);
    EqCircuitModel model (constants);

    // The definition's defaults: every control at 0, 100 Hz, both mid bands boosting at 700 Hz and 8 kHz, high shelf
    // at 10 kHz.
    model.setLowAttenuation (0.0);
    model.setMidLowStrength (0.0);
    model.setMidLowBandwidth (0.0);
    model.setMidHighStrength (0.0);
    model.setMidHighBandwidth (0.0);
    model.setHighAttenuation (0.0);
    model.setLowFrequency (3);
    model.setMidLowMode (true);
    model.setMidLowFrequency (3);
    model.setMidHighMode (true);
    model.setMidHighFrequency (3);
    model.setHighFrequency (1);
    model.setLowBoost (lowBoost);
    model.prepare (false);

    std::vector<float> left ((size_t) (blockSize * numBlocks)), right;
    for (size_t n = 0; n < left.size(); ++n)
        left[n] =
            amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * (double) n / sampleRate);
    right = left;

    // Processes in place and in the same block size as runSine, so block 2 covers samples 1024 to
    // 1535. Only the left side is measured, as with the plug-in.
    for (int block = 0; block < numBlocks; ++block)
        model.processStereo (left.data() + block * blockSize, right.data() + block * blockSize, blockSize);

    const std::vector<double> output (left.begin(), left.end());
    return toDecibels (measureAmplitude (output, frequency / sampleRate, output.size() / 2) / amplitude);
}

class TarnovexSound : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed load ends SetUp and skips the test body, but TearDown still runs, hence its
        // null check.
        juce::String error;
        plugin = HostedPlugin::load (sampleRate, blockSize, error);
        ASSERT_NE (plugin, nullptr) << error;
        plugin->prepareToPlay (sampleRate, blockSize);
    }

    void TearDown() override
    {
        if (plugin != nullptr)
            plugin->releaseResources();
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
};
} // namespace

TEST_F (TarnovexSound, DefaultsAreFlat)
{
    for (double frequency : { 40.0, 100.0, 1000.0, 5000.0, 12000.0 })
        EXPECT_NEAR (measureGainDb (*plugin, frequency), 0.0, 0.05) << frequency << " Hz";
}

TEST_F (TarnovexSound, FullLowBoostMatchesTheCircuitModel)
{
    // Host values are normalised, so 1.0 is the top of the control and corresponds to the model's
    // low boost of 1.0.
    parameterNamed (*plugin, "Low Boost").setValue (1.0f);

    for (double frequency : { 30.0, 100.0, 300.0, 1000.0 })
        EXPECT_NEAR (measureGainDb (*plugin, frequency), modelGainDb (frequency, 1.0), 0.01) << frequency << " Hz";

    // Agreement alone would also hold if neither side boosted anything; this requires a real
    // boost.
    EXPECT_GT (measureGainDb (*plugin, 40.0), 6.0);
}

TEST_F (TarnovexSound, OutputVolumeScalesTheLevel)
{
    // 4 n^2 = 0.5 is -6.02 dB.
    parameterNamed (*plugin, "Output Volume").setValue (std::sqrt (0.125f));
    // The value set is n = 0.3536, so n squared is 0.125 and the gain 0.5.
    EXPECT_NEAR (measureGainDb (*plugin, 1000.0), -6.0206, 0.05);

    parameterNamed (*plugin, "Output Volume").setValue (0.0f);
    const auto silent = runSine (*plugin, 1000.0);
    // Zero volume must give exact silence, so the raw amplitude is compared; zero has no finite
    // level in decibels.
    EXPECT_EQ (measureAmplitude (silent, 1000.0 / sampleRate, silent.size() / 2), 0.0);
}

TEST_F (TarnovexSound, InactiveAndBypassedPassAudioUnchanged)
{
    // These settings would change the audio if it were processed: the volume alone gives 4 x 0.04
    // = 0.16. Equal output therefore shows that the processing was skipped.
    parameterNamed (*plugin, "Low Boost").setValue (1.0f);
    parameterNamed (*plugin, "Output Volume").setValue (0.2f);

    struct PassCase
    {
        const char* name;
        std::function<void (juce::AudioPluginInstance&)> set;
    };
    const PassCase cases[] = {
        { "Active off",
          [] (juce::AudioPluginInstance& p)
          {
              auto& active = parameterNamed (p, "Active");
              // The plug-in converts the text itself, so the test need not assume which end of the
              // range means off.
              active.setValue (active.getValueForText ("Off"));
          } },
        { "bypassed", [] (juce::AudioPluginInstance& p) { p.getBypassParameter()->setValue (1.0f); } },
    };

    for (const auto& c : cases)
    {
        c.set (*plugin);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        // The first block may still carry the change; the second must be untouched.
        for (int block = 0; block < 2; ++block)
        {
            // The right channel runs 100 samples ahead of the left, so swapped or duplicated
            // channels would not pass as unchanged.
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (channel, i, 0.25f * std::sin (0.01f * (float) (i + 100 * channel)));
            // Copied before the call, because processBlock overwrites the buffer.
            const juce::AudioBuffer<float> input (buffer);
            plugin->processBlock (buffer, midi);

            if (block == 0)
                continue;

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    ASSERT_EQ (buffer.getSample (channel, i), input.getSample (channel, i))
                        << c.name << " channel " << channel << " sample " << i;
        }
    }
}

TEST_F (TarnovexSound, MonoInputOnStereoOutputFeedsBothSides)
{
    // The bus layout may only change while the plug-in is not prepared, so it is released first
    // and prepared again afterwards.
    plugin->releaseResources();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::mono());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    ASSERT_TRUE (plugin->setBusesLayout (layout));
    plugin->prepareToPlay (sampleRate, blockSize);
    parameterNamed (*plugin, "Low Boost").setValue (1.0f);

    // Input and output share one buffer, so it needs two channels even though only channel 0
    // carries input.
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (int block = 0; block < 8; ++block)
    {
        // Without this, channel 1 would enter the next call still holding the previous block's
        // output.
        buffer.clear();
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (0, i, 0.3f * std::sin (0.02f * (float) (block * blockSize + i)));
        plugin->processBlock (buffer, midi);
    }

    for (int i = 0; i < blockSize; ++i)
        ASSERT_EQ (buffer.getSample (0, i), buffer.getSample (1, i)) << "sample " << i;
    // Two silent sides would also be equal, so the right one must carry signal.
    EXPECT_GT (buffer.getMagnitude (1, 0, blockSize), 0.1f);
}
