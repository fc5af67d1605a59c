#include <benchmark/benchmark.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include "core/host/PluginAudioProcessor.h"
#include "core/parameters/ParameterManager.h"
#include "product/AnalyzerComp.h"
#include "product/Tarnovex.h"
#include "product/TarnovexCore.h"

namespace
{
/** The analyser as the editor drives it: high resolution, a 900 x 250 view, both captures completed before each
    timed update. With recomputeResponse every update also redraws the response curve, as after a control move. */
void analyzerUpdate (benchmark::State& state, bool recomputeResponse)
{
    // JUCE lives for this run only: a static one would outlive the counters of its leak detectors.
    const juce::ScopedJuceInitialiser_GUI juce;
    constexpr int blockSize = 512;
    PluginAudioProcessor processor;
    processor.prepareToPlay (44100.0, blockSize);

    auto& plugin = static_cast<Tarnovex&> (processor.getPlugin());
    auto& core = *static_cast<TarnovexCore*> (plugin.getCore());
    auto& manager = plugin.getParameterManager();
    AnalyzerComp view (core, plugin.getTarnovexParameterManager());
    view.setSize (900, 250);
    view.setVisible (true);

    // The view hears parameters asynchronously; no message loop runs here, so it is told directly.
    auto* resolution = manager.getParameterByName ("RTA Resolution");
    resolution->setValueFromText ("High", true);
    view.parameterChanged (resolution);
    auto* lowBoost = manager.getParameterByName ("Low Boost");
    lowBoost->setValueFromText ("5", true);

    juce::Random random (1);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        state.PauseTiming();
        while (! (core.getInputCapture().isReady() && core.getOutputCapture().isReady()))
        {
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (channel, i, 0.5f * (random.nextFloat() - 0.5f));
            processor.processBlock (buffer, midi);
        }
        if (recomputeResponse)
            view.parameterChanged (lowBoost);
        state.ResumeTiming();

        view.update();
    }
}

void analyzerPaint (benchmark::State& state)
{
    // JUCE lives for this run only: a static one would outlive the counters of its leak detectors.
    const juce::ScopedJuceInitialiser_GUI juce;
    PluginAudioProcessor processor;
    auto& plugin = static_cast<Tarnovex&> (processor.getPlugin());
    AnalyzerComp view (*static_cast<TarnovexCore*> (plugin.getCore()), plugin.getTarnovexParameterManager());
    view.setSize (900, 250);
    juce::Image image (juce::Image::ARGB, 900, 250, true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        juce::Graphics g (image);
        view.paintEntireComponent (g, true);
    }
}
} // namespace

BENCHMARK_CAPTURE (analyzerUpdate, spectra, false)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (analyzerUpdate, spectraAndResponse, true)->Unit (benchmark::kMicrosecond);
BENCHMARK (analyzerPaint)->Unit (benchmark::kMicrosecond);
