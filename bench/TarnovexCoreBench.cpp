#include <benchmark/benchmark.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include "bare/BareProcessor.h"
#include "content/PackageKey.h"
#include "content/PresetsPackageContent.h"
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

/** Construct and destroy, as hosts do with throw-away instances when they scan plug-ins. */
void instanceCreation (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    for (auto _ : state)
        benchmark::DoNotOptimize (std::make_unique<PluginAudioProcessor>());
}

/** The signed factory package the build puts into the plug-in's bundle, or an empty File before the bundle is built.
    The benchmark binary is no bundle, so instances built here find no package and skip this part of start-up. */
juce::File findBuiltFactoryPackage()
{
    const auto artefacts =
        juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("Tarnovex_artefacts");

    for (const auto& configuration : artefacts.findChildFiles (juce::File::findDirectories, false))
    {
        const auto package =
            configuration.getChildFile ("VST3/Tarnovex.vst3/Contents/Resources/Presets/Presets.vq7pkg");

        if (package.existsAsFile())
            return package;
    }

    return {};
}

/** What the "Factory" source adds to an instance's start-up when the bundle holds the package: the package is
    opened, its signature checked and its entries indexed. Add it to instanceCreation for the whole start-up. */
void factoryPresetSource (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto package = findBuiltFactoryPackage();

    if (package == juce::File())
    {
        state.SkipWithError ("no factory package: build the Tarnovex_VST3 target first");
        return;
    }

    PluginAudioProcessor processor;
    auto& plugin = processor.getPlugin();

    for (auto _ : state)
    {
        PresetsPackageContent<Preset> source (plugin, "Factory", package, 0, plugin.getContentFileExtension (0), true,
                                              true, PackageKey::getPublicKey());

        if (source.getItemNames().isEmpty())
        {
            state.SkipWithError ("the factory package did not verify");
            break;
        }
    }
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
BENCHMARK (factoryPresetSource)->Unit (benchmark::kMicrosecond);
BENCHMARK (bareInstanceCreation)->Unit (benchmark::kMicrosecond);
