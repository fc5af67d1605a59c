#include <benchmark/benchmark.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include "core/host/PluginAudioProcessor.h"
#include "core/parameters/ParameterManager.h"
#include "product/Tarnovex.h"
#include "product/TarnovexCore.h"

namespace
{

/** The whole DSP core at its most expensive: every band engaged and the triode stage on, 48 kHz, 512-sample stereo
    blocks, captures and meters running. Reports time per stereo frame. */
void tarnovexCoreWorstCase (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    constexpr int blockSize = 512;
    PluginAudioProcessor processor;
    processor.prepareToPlay (48000.0, blockSize);

    auto& manager = processor.getPlugin().getParameterManager();
    const std::pair<const char*, const char*> settings[] = {
        { "Low Boost", "6" },
        { "Low Attenuation", "4" },
        { "Low Frequency", "30" },
        { "Mid Low Strength", "5" },
        { "Mid Low Bandwidth", "3" },
        { "Mid Low Frequency", "500" },
        { "Mid High Mode", "Attenuation" },
        { "Mid High Strength", "7" },
        { "Mid High Bandwidth", "2" },
        { "Mid High Frequency", "8k" },
        { "High Attenuation", "5" },
        { "High Frequency", "10k" },
        { "Amplifier Mode", "Triode" },
        { "Active", "On" },
    };
    for (const auto& [name, text] : settings)
        manager.getParameterByName (name)->setValueFromText (text, true);

    auto& core = *static_cast<TarnovexCore*> (processor.getPlugin().getCore());
    juce::Random random (1);
    std::vector<float> sourceLeft (blockSize), sourceRight (blockSize), left (blockSize), right (blockSize);
    for (int i = 0; i < blockSize; ++i)
    {
        sourceLeft[(size_t) i] = 0.8f * (random.nextFloat() - 0.5f);
        sourceRight[(size_t) i] = 0.8f * (random.nextFloat() - 0.5f);
    }

    for (auto _ : state)
    {
        left = sourceLeft;
        right = sourceRight;
        core.processStereo (left.data(), right.data(), left.data(), right.data(), blockSize, false);
        // The analyser takes each completed capture, as the editor's timer does.
        core.getInputCapture().release();
        core.getOutputCapture().release();
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
    }

    state.counters["perStereoFrame"] = benchmark::Counter ((double) state.iterations() * blockSize,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

/** A processor that does nothing: the floor against which the plug-in's start-up cost is judged. */
class BareProcessor : public juce::AudioProcessor
{
public:
    BareProcessor()
        : juce::AudioProcessor (BusesProperties()
                                    .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                    .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    {
    }

    using juce::AudioProcessor::processBlock;
    const juce::String getName() const override { return "Bare"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};

/** Construct and destroy, as hosts do with throw-away instances when they scan plug-ins. */
void instanceCreation (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    for (auto _ : state)
        benchmark::DoNotOptimize (std::make_unique<PluginAudioProcessor>());
}

void bareInstanceCreation (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    for (auto _ : state)
        benchmark::DoNotOptimize (std::make_unique<BareProcessor>());
}
} // namespace

BENCHMARK (tarnovexCoreWorstCase);
BENCHMARK (instanceCreation)->Unit (benchmark::kMicrosecond);
BENCHMARK (bareInstanceCreation)->Unit (benchmark::kMicrosecond);
