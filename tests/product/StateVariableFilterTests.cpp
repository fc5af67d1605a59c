/*
 * Checks a band-pass state variable filter that runs at four times the base rate and takes its
 * tuning from a prewarp table. PreparedFilter fills the table for a rate and hands it to the
 * filter, after which setCentreAndQuality selects an entry and derives the damping. The tests
 * compare gain and damping with formulas, measure the response with sines, and make sure that low
 * sample rates leave the filter stable.
 */
#include <cmath>
#include <complex>
#include <gtest/gtest.h>

#include "core/SampleRateConstants.h"
#include "product/StateVariableFilter.h"
#include "support/SineMeasurement.h"

namespace
{
// The order of the members matters: the filter is constructed from the constants and later given a
// pointer into the table, so both are declared before it and outlive it.
struct PreparedFilter
{
    explicit PreparedFilter (double sampleRate)
    {
        constants.init (sampleRate);
        const int numUsable = StateVariableFilter<double>::fillPrewarpTable (table, constants);
        filter.prepare (table.data(), numUsable);
    }

    SampleRateConstants constants;
    std::vector<double> table;
    StateVariableFilter<double> filter { constants };
};

double expectedDamping (double circuitQuality, double qOffset)
{
    // Quality 3 gives x = 1.5 and (2.828 - 0.354) / 2.828 = 0.875, so an offset of 0.53 leads to a
    // damping of about 0.712. At quality 0 the bracket is 0 and the offset alone keeps the
    // division finite.
    const double x = circuitQuality / 2.0;
    return 1.0 / ((std::pow (2.0, x) - std::pow (2.0, -x)) / (2.0 * std::sqrt (2.0)) + qOffset);
}
} // namespace

TEST (StateVariableFilter, CentreComesFromTheWholeHertzTableEntry)
{
    PreparedFilter p (44100.0);
    p.filter.setCentreAndQuality (3063.7, 2.0);

    // The fraction is cut off, not rounded: 3063.7 would otherwise select 3064. The gain must
    // therefore belong to exactly 3063 Hz, about 0.0546.
    EXPECT_EQ (p.filter.getCentreIndex(), 3063);
    EXPECT_NEAR (p.filter.getIntegratorGain(), std::tan (juce::MathConstants<double>::pi * 3063.0 / (4.0 * 44100.0)),
                 1.0e-14);
}

TEST (StateVariableFilter, DampingFollowsTheCircuitQualityAndOffset)
{
    PreparedFilter p (48000.0);

    for (const double qOffset : { 0.53, 0.21 })
    {
        for (const double quality : { 0.0, 0.4, 3.0, 9.5 })
        {
            // The offset is set before the quality, so the damping computed by the next call
            // already includes it.
            p.filter.setQOffset (qOffset);
            p.filter.setCentreAndQuality (1000.0, quality);
            EXPECT_NEAR (p.filter.getDamping(), expectedDamping (quality, qOffset), 1.0e-12)
                << "offset " << qOffset << ", quality " << quality;
        }
    }
}

TEST (StateVariableFilter, MeasuredResponseIsTheBilinearBandPass)
{
    PreparedFilter p (44100.0);
    const double centre = 2000.0, quality = 4.0, oversampledRate = 4.0 * 44100.0;
    p.filter.setCentreAndQuality (centre, quality);
    const double g = std::tan (juce::MathConstants<double>::pi * centre / oversampledRate);
    // No offset is set in this test, so 0.53 must be the value the filter starts with.
    const double twoR = expectedDamping (quality, 0.53);

    for (const double frequency : { 100.0, 1000.0, 2000.0, 3000.0, 20000.0 })
    {
        p.filter.reset();
        std::vector<double> output (65536);
        for (size_t n = 0; n < output.size(); ++n)
            output[n] = p.filter.processSample (
                std::sin (juce::MathConstants<double>::twoPi * frequency * (double) n / oversampledRate));

        const auto z = std::polar (1.0, juce::MathConstants<double>::twoPi * frequency / oversampledRate);
        // Maps the point on the unit circle back to the analogue variable, scaled so that the
        // centre lies at s = j. There the expression reduces to 1 / twoR, a gain of about 1.856
        // for quality 4.
        const auto s = (z - 1.0) / (z + 1.0) / g;
        const double expected = std::abs (s / (s * s + twoR * s + 1.0));
        EXPECT_NEAR (toDecibels (measureAmplitude (output, frequency / oversampledRate, 16384)), toDecibels (expected),
                     0.001)
            << frequency << " Hz";
    }
}

TEST (StateVariableFilter, CentreStaysBelowTheOversampledNyquistFrequencyAtLowRates)
{
    for (const double rate : { 4000.0, 8000.0 })
    {
        PreparedFilter p (rate);
        // At 4000 Hz the oversampled Nyquist frequency is 8000, so 15995 has to be limited; beyond
        // it the tangent turns negative. At 8000 Hz the limit is 16000 and the request lies just
        // below it.
        p.filter.setCentreAndQuality (15995.0, 8.0);

        EXPECT_LT (p.filter.getCentreIndex(), 2.0 * rate) << rate << " Hz";
        EXPECT_GT (p.filter.getIntegratorGain(), 0.0) << rate << " Hz";

        double output = p.filter.processSample (1.0);
        // Feeds silence after a single impulse. An unstable filter would grow over so many
        // samples, and a NaN would fail the comparison as well.
        for (int n = 0; n < 200000; ++n)
            output = p.filter.processSample (0.0);
        EXPECT_LT (std::abs (output), 1.0e-6) << "the impulse response should have died away at " << rate << " Hz";
    }
}
