/*
 * Checks the product's audio core through the processor that a host would talk to: volume gain,
 * amplifier modes, meters, captures and the split of parameters between content slots. The fixture
 * prepares one processor for each test; a test changes parameters by their text, pushes sine
 * blocks through processBlock and reads the result from the returned buffer or from the core. That
 * processor is the state the steps share, so levels and settings left by one run carry into the
 * next within the same test.
 */
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

#include "core/ContentSlots.h"
#include "core/host/PluginAudioProcessor.h"
#include "core/parameters/ParameterManager.h"
#include "product/Tarnovex.h"
#include "product/TarnovexCore.h"

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 256;

/** The product as the host bridge builds it, prepared for stereo at 44.1 kHz. */
struct TarnovexCoreTest : public ::testing::Test
{
    TarnovexCoreTest() { processor.prepareToPlay (sampleRate, blockSize); }

    Tarnovex& plugin() { return static_cast<Tarnovex&> (processor.getPlugin()); }
    TarnovexCore& core() { return *static_cast<TarnovexCore*> (plugin().getCore()); }
    // A failed assertion returns from this helper alone: after an unknown name the test is marked
    // failed but its body goes on with the old value.
    void set (const char* name, const juce::String& text)
    {
        auto* parameter = plugin().getParameterManager().getParameterByName (name);
        ASSERT_NE (parameter, nullptr) << name;
        parameter->setValueFromText (text, true);
    }

    /** Runs blocks of a sine through the processor; returns the last block. */
    juce::AudioBuffer<float> run (float amplitude, int numBlocks, double frequency = 1000.0)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        // The sample index runs on across the blocks, so the sine has no jump at a block edge; a
        // new call starts again at phase zero.
        for (int block = 0; block < numBlocks; ++block)
        {
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (channel, i,
                                      amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency *
                                                                    (block * blockSize + i) / sampleRate));
            // The block is processed in place, which is why the loop above writes fresh input
            // before each call and why the returned buffer holds output.
            processor.processBlock (buffer, midi);
        }
        return buffer;
    }

    PluginAudioProcessor processor;
};
} // namespace

TEST_F (TarnovexCoreTest, OutputVolumeGainTable)
{
    struct GainCase
    {
        float normalised;
        double gain;
    };
    // 0 dB, the top of the range (+12.04 dB) and the bottom (silence).
    const GainCase cases[] = { { 0.5f, 1.0 }, { 1.0f, 4.0 }, { 0.0f, 0.0 } };

    auto* volume = plugin().getParameterManager().getParameterByName ("Output Volume");
    for (const auto& c : cases)
    {
        volume->setNormalisedValue (c.normalised, true);
        EXPECT_NEAR (core().getOutputGain(), c.gain, 1e-6) << c.normalised;
    }
}

TEST_F (TarnovexCoreTest, OutputVolumeBeyondItsRangeLandsAtTheNearerEnd)
{
    struct VolumeCase
    {
        const char* text;
        const char* expectedText;
        double gain;
    };
    // Beyond the float range the texts read as infinities; the top of the range is +12 dB.
    const VolumeCase cases[] = { { "1e40", "12", std::pow (10.0, 12.0 / 20.0) }, { "-1e40", "-320", 0.0 } };

    auto& manager = plugin().getParameterManager();
    auto* volume = manager.getParameterByName ("Output Volume");

    // Both roads must end in the same clamped value: one goes through the restored project state,
    // the other through the text entry of the parameter manager.
    const std::pair<const char*, std::function<void (const char*)>> roads[] = {
        { "stored in a project",
          [this] (const char* text)
          {
              juce::MemoryBlock project;
              juce::AudioProcessor::copyXmlToBinary (
                  *juce::parseXML ("<PluginState application=\"Tarnovex\"><ParametersState><Preset name=\"Loud\">"
                                   "<Parameters><param name=\"Output Volume\" value=\"" +
                                   juce::String (text) + "\"/></Parameters></Preset></ParametersState></PluginState>"),
                  project);
              processor.setStateInformation (project.getData(), (int) project.getSize());
          } },
        { "typed", [&manager, volume] (const char* text) { manager.setValueFromTypedText (volume, text); } },
    };

    for (const auto& [road, enter] : roads)
    {
        for (const auto& c : cases)
        {
            // Starting from 0 dB, a gain of 1, makes a road that changes nothing fail: neither
            // expected gain, 3.981 or 0, is near it.
            volume->setValueFromText ("0", true);
            enter (c.text);
            EXPECT_EQ (volume->getValueText(), c.expectedText) << road << " " << c.text;
            EXPECT_NEAR (core().getOutputGain(), c.gain, 1e-4) << road << " " << c.text;
        }
    }
}

TEST_F (TarnovexCoreTest, TriodeModeShapesLargeSinesOnStereoOutputs)
{
    set ("Amplifier Mode", "Triode");
    // 60 blocks are about 0.35 s, which leaves time to settle. The last block spans about 5.8
    // periods of the 1 kHz sine, so it holds full peaks of both signs.
    const auto buffer = run (0.8f, 60);
    EXPECT_NEAR (buffer.getMagnitude (0, 0, blockSize), 0.8f, 0.02f);

    // The magnitude above ignores the sign, so the negative peak is sought separately; the two
    // differ when the shaping is asymmetric.
    float lowest = 0.0f;
    for (int i = 0; i < blockSize; ++i)
        lowest = std::min (lowest, buffer.getSample (0, i));
    EXPECT_NEAR (lowest, -0.78f, 0.02f);

    set ("Amplifier Mode", "Clean");
    const auto clean = run (0.8f, 20);
    float cleanLowest = 0.0f;
    for (int i = 0; i < blockSize; ++i)
        cleanLowest = std::min (cleanLowest, clean.getSample (0, i));
    EXPECT_NEAR (cleanLowest, -0.8f, 0.01f);
}

TEST_F (TarnovexCoreTest, MetersShowFullScaleAndDecay)
{
    struct LevelCase
    {
        double sample, level;
    };
    // About (20 log10 |s| + 24) / 30: -24 dBFS shows nothing, 0 dBFS 0.8, +6 dBFS about full.
    const LevelCase cases[] = { { 1.0, 0.8 }, { -1.0, 0.8 }, { 0.0631, 0.0 }, { 2.0, 1.0 }, { 0.0, 0.0 } };
    for (const auto& c : cases)
        EXPECT_NEAR (core().meterLevel (c.sample), c.level, 0.005) << c.sample;

    run (1.0f, 4);
    EXPECT_NEAR (core().getMeterLeft(), 0.8f, 0.01f);

    // One silent block must lower the meter by 0.9999^256, about 0.975: from 0.8 to about 0.78.
    // That drop of 0.02 is twice the tolerance, so a meter that stands still fails.
    const auto peak = core().getMeterLeft();
    run (0.0f, 1);
    EXPECT_NEAR (core().getMeterLeft(), peak * std::pow (0.9999f, (float) blockSize), 0.01f);

    // A sample the audio path should never produce must not upset the meter.
    for (double sample : { std::nan (""), HUGE_VAL, -HUGE_VAL, 1.0e30 })
        EXPECT_TRUE (std::isfinite (core().meterLevel (sample))) << sample;
}

TEST_F (TarnovexCoreTest, ResolutionChangeRestartsBothCaptures)
{
    run (0.5f, 4);
    // Without this the checks below would prove nothing, as a capture that was not ready before
    // looks the same as a restarted one.
    ASSERT_TRUE (core().getInputCapture().isReady());

    set ("RTA Resolution", "High");
    EXPECT_FALSE (core().getInputCapture().isReady());
    EXPECT_FALSE (core().getOutputCapture().isReady());
    EXPECT_EQ (core().getInputCapture().getLength(), TarnovexCore::highResolutionLength);
}

TEST_F (TarnovexCoreTest, SettingsSlotHoldsTheParametersPresetsLeaveAlone)
{
    const auto& ranges = plugin().getContentSlotRanges (ContentSlots::notPresetableSlot);
    // A single range means the slot has no gaps, which the total range alone could not show. The
    // end is exclusive: parameters 14 to 20 here, 0 to 13 in the first slot.
    EXPECT_EQ (ranges.getNumRanges(), 1);
    EXPECT_EQ (ranges.getTotalRange(), juce::Range<int> (14, 21));
    EXPECT_EQ (plugin().getContentSlotRanges (0).getTotalRange(), juce::Range<int> (0, 14));
}
