#include <benchmark/benchmark.h>

#include <juce_core/juce_core.h>

#include "core/SampleRateConstants.h"
#include "product/EqCircuitModel.h"

namespace
{
/** The equaliser path at 48 kHz in 512-sample stereo blocks with every band engaged; reports time per stereo frame. */
void eqCircuitModelStereo (benchmark::State& state)
{
    constexpr int blockSize = 512;
    SampleRateConstants constants;
    constants.init (44100.0);
    EqCircuitModel model (constants);
    constants.setSampleRate (48000.0);
    model.prepare (true);

    model.setLowFrequency (1);
    model.setLowBoost (0.6);
    model.setLowAttenuation (0.4);
    model.setMidLowMode (true);
    model.setMidLowFrequency (2);
    model.setMidLowStrength (0.5);
    model.setMidLowBandwidth (0.3);
    model.setMidHighMode (false);
    model.setMidHighFrequency (3);
    model.setMidHighStrength (0.7);
    model.setMidHighBandwidth (0.2);
    model.setHighFrequency (1);
    model.setHighAttenuation (0.5);
    model.prepare (false);

    juce::Random random (1);
    std::vector<float> sourceLeft (blockSize), sourceRight (blockSize), left (blockSize), right (blockSize);
    for (int i = 0; i < blockSize; ++i)
    {
        sourceLeft[(size_t) i] = 0.2f * (random.nextFloat() - 0.5f);
        sourceRight[(size_t) i] = 0.2f * (random.nextFloat() - 0.5f);
    }

    for (auto _ : state)
    {
        // Copying 4 KB costs well under 1% of a block.
        left = sourceLeft;
        right = sourceRight;

        model.processStereo (left.data(), right.data(), blockSize);
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
    }

    // Seconds per stereo frame, shown with an SI prefix (n = nanoseconds).
    state.counters["perStereoFrame"] = benchmark::Counter ((double) state.iterations() * blockSize,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK (eqCircuitModelStereo);
