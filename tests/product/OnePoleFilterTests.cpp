/*
 * Checks a one-pole low-pass filter at three levels: the limits of its cutoff, the coefficient
 * derived from it, and the response measured with sines. A filter is built from the rate
 * constants, an oversampling factor and a cutoff, and initialise is called before it is used.
 */
#include <cmath>
#include <gtest/gtest.h>

#include "core/SampleRateConstants.h"
#include "product/OnePoleFilter.h"
#include "support/SineMeasurement.h"

TEST (OnePoleFilter, CutoffIsClampedToTheBaseRateNyquistFrequency)
{
    SampleRateConstants constants;
    constants.init (48000.0);

    struct Case
    {
        int factor;
        double requested, expected;
    };
    // The upper limit is half the base rate whatever the factor: at 48000 Hz and factor 4 the
    // cutoff still stops at 24000. Zero and negative requests end at 0.001, so the cutoff stays
    // positive.
    const Case cases[] = {
        { 4, 0.0, 0.001 }, { 4, -20.0, 0.001 }, { 4, 1000.0, 1000.0 }, { 4, 1.0e6, 24000.0 }, { 1, 30000.0, 24000.0 }
    };

    for (const auto& c : cases)
    {
        OnePoleFilter<double> filter (constants, c.factor, 100.0);
        filter.initialise();
        filter.setCutoff (c.requested);
        EXPECT_EQ (filter.getCutoff(), c.expected) << "factor " << c.factor << ", requested " << c.requested;
    }
}

TEST (OnePoleFilter, CoefficientIsThePrewarpedGainInBothPrecisions)
{
    SampleRateConstants constants;
    constants.init (44100.0);

    for (const int factor : { 1, 4 })
    {
        for (const double cutoff : { 5.0, 1000.0, 15000.0 })
        {
            // 2 pi is taken at float precision in both variants.
            const double g = std::tan (6.2831854820251465 * cutoff * constants.samplePeriodF / factor / 2.0);

            OnePoleFilter<double> doubleFilter (constants, factor, cutoff);
            doubleFilter.initialise();
            EXPECT_NEAR (doubleFilter.getCoefficient(), g / (1.0 + g), 1.0e-12) << factor << "x, " << cutoff << " Hz";

            OnePoleFilter<float> floatFilter (constants, factor, (float) cutoff);
            floatFilter.initialise();
            EXPECT_NEAR (floatFilter.getCoefficient(), g / (1.0 + g), 2.0e-6) << factor << "x, " << cutoff << " Hz";
        }
    }
}

TEST (OnePoleFilter, MeasuredResponseIsTheBilinearLowPass)
{
    SampleRateConstants constants;
    constants.init (44100.0);
    const double cutoff = 1000.0;
    OnePoleFilter<double> filter (constants, 1, cutoff);
    filter.initialise();

    for (const double frequency : { 50.0, 500.0, 1000.0, 4000.0, 15000.0 })
    {
        // Clears the state so that the previous frequency's tail does not add to this measurement.
        filter.reset();
        std::vector<double> output (16384);
        for (size_t n = 0; n < output.size(); ++n)
            output[n] =
                filter.processSample (std::sin (juce::MathConstants<double>::twoPi * frequency * (double) n / 44100.0));

        // The bilinear transform warps frequency by the tangent, so both frequencies are warped
        // before taking their ratio. At the cutoff the ratio is 1 and the expected gain 1 / sqrt
        // (2), about 0.707.
        const double ratio = std::tan (juce::MathConstants<double>::pi * frequency / 44100.0) /
                             std::tan (juce::MathConstants<double>::pi * cutoff / 44100.0);
        EXPECT_NEAR (toDecibels (measureAmplitude (output, frequency / 44100.0, 4096)),
                     toDecibels (1.0 / std::sqrt (1.0 + ratio * ratio)), 0.001)
            << frequency << " Hz";
    }
}
