#include <benchmark/benchmark.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include "core/host/PluginAudioProcessor.h"
#include "core/parameters/ParameterManager.h"
#include "product/Tarnovex.h"
#include "product/TarnovexEditor.h"
#include "skin/PackageSkin.h"
#include "skin/Panel.h"

namespace
{
constexpr int analyzerVisible = 16;

juce::File skinPackage (int size)
{
    return juce::File (TARNOVEX_SKINS_PATH).getChildFile (juce::String (size) + ".vq7skin");
}

TarnovexEditor& editorOf (PluginAudioProcessor& processor)
{
    return *static_cast<TarnovexEditor*> (processor.getPlugin().getEditor());
}

/** Reads, verifies and builds the skin package of that size and installs it, as a window's first opening does. */
void installSkin (PluginAudioProcessor& processor, int size)
{
    const auto file = skinPackage (size);
    auto skin = std::make_unique<PackageSkin> (file, processor.getPlugin());
    auto root = skin->build ({});
    std::unique_ptr<Panel> panel (dynamic_cast<Panel*> (root.release()));
    editorOf (processor).internalSkinChange ({ "Default", juce::String (size) }, file, std::move (skin),
                                             std::move (panel));
}

/** The editor's first opening with the built skin of the size given: package read and signature check, strip
    decoding, widget build, installation and the first paint of the whole editor. */
void editorFirstOpen (benchmark::State& state)
{
    // JUCE lives for this run only: a static one would outlive the counters of its leak detectors.
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto size = (int) state.range (0);
    PluginAudioProcessor processor;
    auto& editor = editorOf (processor);

    for (auto _ : state)
    {
        installSkin (processor, size);
        juce::Image canvas (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g (canvas);
        editor.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (canvas);
    }
}

/** One 25 ms GUI tick with the analyser shown: the meters and the analyser's update, after 25 ms of noise. */
void guiTickWithAnalyser (benchmark::State& state)
{
    // JUCE lives for this run only: a static one would outlive the counters of its leak detectors.
    const juce::ScopedJuceInitialiser_GUI juce;
    constexpr int blockSize = 1103; // 25 ms at 44.1 kHz
    PluginAudioProcessor processor;
    processor.prepareToPlay (44100.0, blockSize);
    installSkin (processor, 1180);

    // No message loop runs here, so the editor is told of the parameter directly.
    auto& editor = editorOf (processor);
    auto* analyzerSwitch = processor.getPlugin().getParameterManager().getParameter (analyzerVisible);
    analyzerSwitch->setValueFromText ("On", true);
    editor.parameterChanged (analyzerSwitch);

    juce::Random random (1);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        state.PauseTiming();
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (channel, i, 0.5f * (random.nextFloat() - 0.5f));
        processor.processBlock (buffer, midi);
        state.ResumeTiming();

        editor.guiTick (true);
    }
}
} // namespace

BENCHMARK (editorFirstOpen)->Arg (1180)->Arg (2360)->Unit (benchmark::kMillisecond);
BENCHMARK (guiTickWithAnalyser)->Unit (benchmark::kMicrosecond);
