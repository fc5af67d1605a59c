/*
 * Checks the static curve of TriodeStage directly through shape(), then what processStereo() makes
 * of sine buffers, which it changes in place. The curve test subtracts bias - tanh (bias) so that
 * it can compare with plain numbers. The buffer tests build a sine, process it and either measure
 * its settled peaks or compare whole buffers exactly.
 */
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

#include "product/TriodeStage.h"

namespace
{
constexpr double sampleRate = 44100.0;

std::vector<float> sine (double frequency, float amplitude, int numSamples)
{
    std::vector<float> samples ((size_t) numSamples);
    for (int i = 0; i < numSamples; ++i)
        samples[(size_t) i] =
            amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * i / sampleRate);
    return samples;
}

/** Peak of the settled second half, on each side of zero. */
std::pair<float, float> settledPeaks (const std::vector<float>& samples)
{
    // Starting from zero means a signal that stays on one side reports 0 for the other.
    float highest = 0.0f, lowest = 0.0f;
    for (size_t i = samples.size() / 2; i < samples.size(); ++i)
    {
        highest = std::max (highest, samples[i]);
        lowest = std::min (lowest, samples[i]);
    }
    return { highest, lowest };
}
} // namespace

TEST (TriodeStage, StaticCurveIsLinearAroundTheOperatingPointAndSoftBeyond)
{
    const TriodeStage triode;
    const auto offset = TriodeStage::bias - std::tanh (TriodeStage::bias);

    // Inside [-0.4, 1.6] the curve plus the output correction is the identity.
    for (double v : { -0.4, -0.2, 0.0, 0.3, 1.0, 1.6 })
        EXPECT_NEAR (triode.shape (v) - offset, v, 1e-12) << "v = " << v;

    // Beyond the knees it bends into tanh and stays continuous.
    EXPECT_NEAR (triode.shape (-0.8) - offset, std::tanh (-0.8 + 1.0 - 0.6) - 1.0 + 0.6, 1e-12);
    // The tanh argument is zero at each knee, so value and slope meet the straight part: at 1.6,
    // tanh (0) + 1.6 = 1.6. At 3.0 it gives tanh (1.4) + 1.6, about 2.49, and far out it
    // approaches 1 + 1.6 = 2.6.
    EXPECT_NEAR (triode.shape (3.0) - offset, std::tanh (3.0 - 1.0 - 0.6) + 1.0 + 0.6, 1e-12);
    EXPECT_LT (triode.shape (100.0) - offset, 2.6 + 1e-9);
}

TEST (TriodeStage, SmallSinesPassAndLargeNegativePeaksAreCompressed)
{
    struct SineCase
    {
        float amplitude;
        float expectedHigh, expectedLow, tolerance;
    };
    const SineCase cases[] = {
        { 0.3f, 0.3f, -0.3f, 0.005f },
        // The positive half stays linear; the negative one bends past -0.4, so -0.8 comes out near -0.78.
        { 0.8f, 0.8f, -0.78f, 0.01f },
    };

    for (const auto& c : cases)
    {
        TriodeStage triode;
        auto left = sine (1000.0, c.amplitude, 8820);
        auto right = left;
        triode.processStereo (left.data(), right.data(), (int) left.size());

        const auto [high, low] = settledPeaks (left);
        EXPECT_NEAR (high, c.expectedHigh, c.tolerance) << "amplitude " << c.amplitude;
        EXPECT_NEAR (low, c.expectedLow, c.tolerance) << "amplitude " << c.amplitude;
        EXPECT_EQ (left, right) << "amplitude " << c.amplitude;
    }
}

TEST (TriodeStage, OneBufferForBothSidesGivesTheStereoResult)
{
    TriodeStage stereo, shared;
    auto left = sine (440.0, 0.9f, 2048);
    auto right = left;
    auto mono = left;

    stereo.processStereo (left.data(), right.data(), (int) left.size());
    // With one pointer for both sides, a second pass over already processed samples would show up
    // here as a difference.
    shared.processStereo (mono.data(), mono.data(), (int) mono.size());
    EXPECT_EQ (mono, left);
}
