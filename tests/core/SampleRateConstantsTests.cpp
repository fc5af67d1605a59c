/*
 * Recomputes the constants that SampleRateConstants derives from a sample rate and compares them
 * field by field. The first test works out two base values, k and l, by formula and checks the
 * fields against them over rates from 8000 to 384000. The second pins a few results as plain
 * numbers, so an error shared by the formulas in code and test would still show. The third covers
 * when setSampleRate() recomputes and when it does not.
 */
#include <cmath>
#include <gtest/gtest.h>

#include "core/SampleRateConstants.h"

namespace
{
::testing::AssertionResult isClose (double actual, double expected)
{
    // The tolerance is relative for expected values above 1 and absolute below: 384000 may be off
    // by 3.84e-8, while 1 / 384000 may be off by 1e-13.
    if (std::abs (actual - expected) <= 1.0e-13 * std::max (1.0, std::abs (expected)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " differs from " << expected;
}
} // namespace

TEST (SampleRateConstants, EveryFieldFollowsItsFormulaAcrossRates)
{
    for (const double fs : { 8000.0, 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0, 384000.0 })
    {
        SCOPED_TRACE ("fs = " + std::to_string (fs));
        SampleRateConstants c;
        ASSERT_TRUE (c.setSampleRate (fs));

        // Equals 1 at 44100, where it is 2 * (1 - 0.5). At 88200 it is 2 * (1 - 0.7071), about
        // 0.5858.
        const double k = 2.0 * (1.0 - std::pow (2.0, -44100.0 / fs));
        // Scales k by the ratio of two one-sample decays: the one at 44100 over the one at fs,
        // whose time constant in samples grows with fs. At 44100 the two are equal and l is 1.
        const double l = k * (1.0 - std::exp (-1.0 / 9748.380445950273)) /
                         (1.0 - std::exp (-1.0 / (fs / 44100.0 * 9748.380445950273)));

        // EXPECT_EQ is used where the result must match bit for bit, such as a copy or a single
        // rounding. Values built through pow and exp get isClose() or EXPECT_FLOAT_EQ, which
        // allows 4 units in the last place.
        EXPECT_EQ (c.sampleRate, fs);
        EXPECT_EQ (c.sampleRateF, (float) fs);
        EXPECT_TRUE (isClose (c.samplePeriod, 1.0 / fs));
        EXPECT_EQ (c.samplePeriodF, (float) (1.0 / fs));
        EXPECT_TRUE (isClose (c.halfSamplePeriod, 0.5 / fs));
        EXPECT_TRUE (isClose (c.rateRatio, fs / 44100.0));
        EXPECT_EQ (c.rateRatioF, (float) (fs / 44100.0));
        EXPECT_TRUE (isClose (c.timeScale, k));
        EXPECT_TRUE (isClose (c.rateScale, k / l));
        EXPECT_FLOAT_EQ (c.timeScaleF, (float) k);
        EXPECT_FLOAT_EQ (c.rateScaleF, (float) (k / l));
        EXPECT_TRUE (isClose (c.inverseRateRatio, 44100.0 / fs));
        EXPECT_TRUE (isClose (c.growth, std::pow (2.0, 44100.0 / fs) - 1.0));
        // Compared with the object's own growth, not a recomputed one: it is that double passed
        // through float, and a tiny difference in the double could round to another float.
        EXPECT_EQ (c.growthRounded, (double) (float) c.growth);
        EXPECT_TRUE (isClose (c.leakNormaliser, l));
        EXPECT_FLOAT_EQ (c.leakNormaliserF, (float) l);
        EXPECT_TRUE (isClose (c.inverseLeakNormaliser, 1.0 / l));
        EXPECT_FLOAT_EQ (c.inverseLeakNormaliserF, (float) (1.0 / l));
        EXPECT_TRUE (isClose (c.timeScaleCubed, k * k * k));
        EXPECT_FLOAT_EQ (c.timeScaleCubedF, (float) (k * k * k));
        EXPECT_EQ (c.nyquist, fs / 2.0);
        EXPECT_EQ (c.nyquistF, (float) (fs / 2.0));
        EXPECT_TRUE (isClose (c.smoothing002, 0.002 * k));
        EXPECT_FLOAT_EQ (c.smoothing002F, (float) (0.002 * k));
        EXPECT_FLOAT_EQ (c.smoothing005F, (float) (0.005 * k));
        EXPECT_TRUE (isClose (c.decay001, 1.0 - 0.001 * k));
        EXPECT_FLOAT_EQ (c.decay001F, (float) (1.0 - 0.001 * k));
        EXPECT_TRUE (isClose (c.decay0001, 1.0 - 0.0001 * k));
        EXPECT_FLOAT_EQ (c.decay0001F, (float) (1.0 - 0.0001 * k));
        EXPECT_TRUE (isClose (c.decay00003, 1.0 - 0.00003 * k));
        EXPECT_FLOAT_EQ (c.decay00003F, (float) (1.0 - 0.00003 * k));
        EXPECT_FLOAT_EQ (c.smoothing0005F, (float) (0.0005 * k));
        // The product is formed in float from a rounded fs and 0.001f. Rounding the double product
        // fs * 0.001 instead may give another last bit, and this check is exact.
        EXPECT_EQ (c.samplesPerMsF, (float) fs * 0.001f);
        EXPECT_TRUE (isClose (c.samplesPerMs, fs * 0.001));
        EXPECT_TRUE (isClose (c.smoothing002b, 0.002 * k));
        EXPECT_FLOAT_EQ (c.smoothing002bF, (float) (0.002 * k));
    }
}

TEST (SampleRateConstants, ScalesAreOneAt44100AndKnownElsewhere)
{
    SampleRateConstants c;
    c.setSampleRate (44100.0);
    // At 44100 both k and l are 1, so the scales vanish and the remaining fields show their bare
    // coefficients, such as 1 - 0.001 = 0.999.
    EXPECT_DOUBLE_EQ (c.timeScale, 1.0);
    EXPECT_DOUBLE_EQ (c.leakNormaliser, 1.0);
    EXPECT_DOUBLE_EQ (c.rateScale, 1.0);
    EXPECT_DOUBLE_EQ (c.decay001, 0.999);
    EXPECT_DOUBLE_EQ (c.decay0001, 0.9999);
    EXPECT_DOUBLE_EQ (c.decay00003, 0.99997);
    EXPECT_DOUBLE_EQ (c.smoothing002, 0.002);

    c.setSampleRate (88200.0);
    EXPECT_DOUBLE_EQ (c.timeScale, 0.5857864376269049);
    // rateScale is k / l, the decay per sample at this rate over that at 44100. Twice the rate
    // gives nearly half, but slightly more because the decay is exponential.
    EXPECT_DOUBLE_EQ (c.rateScale, 0.5000128226432795);

    c.setSampleRate (48000.0);
    EXPECT_DOUBLE_EQ (c.rateScale, 0.9187538287061572);
}

TEST (SampleRateConstants, SameRateIsNoChangeButInitAlwaysComputes)
{
    SampleRateConstants c;
    EXPECT_TRUE (c.setSampleRate (44100.0));

    // Spoils a derived field as a marker: if the next call recomputed anything, the 0 would be
    // replaced.
    c.decay0001 = 0.0;
    EXPECT_FALSE (c.setSampleRate (44100.0));
    EXPECT_EQ (c.decay0001, 0.0);

    // The rate is the same as before, yet the marker is overwritten, so init() does not look at
    // the current rate.
    c.init (44100.0);
    EXPECT_DOUBLE_EQ (c.decay0001, 0.9999);
    EXPECT_EQ (c.sampleRate, 44100.0);
}
