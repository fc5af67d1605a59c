/*
 * Runs the halfband upsampler and downsampler back to back and checks that the pair changes phase
 * but not level. The upsampler turns one input into two outputs in time order, and the downsampler
 * takes such a pair back to one sample. Both keep state between calls, so each channel and each
 * stage needs its own object and samples must be passed in order.
 */
#include <cmath>
#include <complex>
#include <gtest/gtest.h>

#include "product/HalfbandDownsampler.h"
#include "product/HalfbandUpsampler.h"

namespace
{
/** Impulse response of an upsampler followed directly by a downsampler. */
std::vector<double> upDownImpulseResponse (size_t length)
{
    HalfbandUpsampler<double> up;
    HalfbandDownsampler<double> down;
    std::vector<double> response (length);

    for (size_t n = 0; n < length; ++n)
    {
        double first = 0.0, second = 0.0;
        up.process (n == 0 ? 1.0 : 0.0, first, second);
        response[n] = down.process (first, second);
    }
    return response;
}
} // namespace

TEST (HalfbandResampler, UpThenDownIsAnAllPass)
{
    const auto response = upDownImpulseResponse (4096);

    double energy = 0.0;
    for (const auto value : response)
        energy += value * value;
    // An all-pass preserves energy, so the squares of a unit impulse's response must sum to 1. The
    // response has to be long enough for the tail left out to be negligible at this tolerance.
    EXPECT_NEAR (energy, 1.0, 1.0e-12);

    for (const double cyclesPerSample : { 0.0, 0.01, 0.1, 0.25, 0.4, 0.49 })
    {
        std::complex<double> sum;
        // Evaluates the Fourier sum of the response at one frequency. Only its magnitude is
        // checked, because the phase may vary.
        for (size_t n = 0; n < response.size(); ++n)
            sum += response[n] * std::polar (1.0, -juce::MathConstants<double>::twoPi * cyclesPerSample * (double) n);
        EXPECT_NEAR (std::abs (sum), 1.0, 1.0e-12) << cyclesPerSample << " cycles per sample";
    }
}

TEST (HalfbandResampler, ConstantInputSettlesAtUnityThroughBothStages)
{
    HalfbandUpsampler<double> firstUp, secondUp;
    HalfbandDownsampler<double> secondDown, firstDown;
    double output = 0.0;

    for (int n = 0; n < 1000; ++n)
    {
        double u1 = 0.0, u2 = 0.0, a = 0.0, b = 0.0;
        firstUp.process (1.0, u1, u2);
        // The inner pair runs twice per input sample, first for u1 and then for u2. Swapping the
        // two would feed the inner stages samples out of time order.
        secondUp.process (u1, a, b);
        const double d1 = secondDown.process (a, b);
        secondUp.process (u2, a, b);
        const double d2 = secondDown.process (a, b);
        output = firstDown.process (d1, d2);
    }

    EXPECT_NEAR (output, 1.0, 1.0e-12);
}

TEST (HalfbandResampler, StereoLanesMatchTwoSeparateChannels)
{
    HalfbandUpsampler<StereoSample> stereoUp;
    HalfbandDownsampler<StereoSample> stereoDown;
    HalfbandUpsampler<double> leftUp, rightUp;
    HalfbandDownsampler<double> leftDown, rightDown;

    for (int n = 0; n < 200; ++n)
    {
        // The channels carry unrelated signals, so a value leaking from one lane into the other
        // breaks the match.
        const double left = std::sin (0.3 * n), right = n % 7 == 0 ? 1.0 : -0.25;
        StereoSample a, b;
        stereoUp.process (StereoSample { left, right }, a, b);
        // Squaring only the first of the two samples puts a nonlinear step between the stages, as
        // an oversampled process would. The comparison is exact, so the stereo code must round
        // just as the mono code does.
        const StereoSample stereo = stereoDown.process (a * a, b);

        double la = 0.0, lb = 0.0, ra = 0.0, rb = 0.0;
        leftUp.process (left, la, lb);
        rightUp.process (right, ra, rb);
        ASSERT_EQ (stereo[0], leftDown.process (la * la, lb)) << "sample " << n;
        ASSERT_EQ (stereo[1], rightDown.process (ra * ra, rb)) << "sample " << n;
    }
}
