/*
 * Derives all fields from the rate in one pass, computing in double and narrowing to float last.
 * Order matters: rateRatio feeds the leak, and the leak and timeK feed rateScale.
 */
#include "core/SampleRateConstants.h"

#include <cmath>

namespace
{
// One minus the per-sample leak of a 9748.38-sample time constant at 44.1 kHz; dividing by it makes L = 1 there.
constexpr double leakAt44100 = 0.00010257588085804681;
constexpr double leakTimeConstant = 9748.380445950273;
} // namespace

bool SampleRateConstants::setSampleRate (double newSampleRate) noexcept
{
    if (newSampleRate == sampleRate)
        return false;

    const double fs = newSampleRate;
    sampleRate = fs;
    sampleRateF = (float) fs;
    samplePeriod = 1.0 / fs;
    samplePeriodF = (float) samplePeriod;
    halfSamplePeriod = 1.0 / (2.0 * fs);
    rateRatio = fs / 44100.0;
    rateRatioF = (float) rateRatio;

    // At 44100 Hz k is 1 - 0.5 = 0.5, so timeK is 1; at 88200 Hz k is about 0.2929 and timeK about
    // 0.5858.
    const double k = 1.0 - std::exp2 (-44100.0 / fs);
    inverseRateRatio = 44100.0 / fs;
    growth = std::exp2 (44100.0 / fs) - 1.0;
    // Through float and back, so double arithmetic uses the rounded value.
    growthRounded = (double) (float) growth;
    nyquist = fs * 0.5;
    nyquistF = (float) nyquist;
    samplesPerMsF = (float) fs * 0.001f;
    samplesPerMs = fs * 0.001;

    // The time constant grows with the rate, to about 19496.76 samples at 88200 Hz, and so lasts
    // equally long in seconds.
    const double e = std::exp (-1.0 / (rateRatio * leakTimeConstant));
    const double timeK = 2.0 * k;
    timeScale = timeK;
    timeScaleCubed = timeK * timeK * timeK;
    timeScaleCubedF = (float) timeScaleCubed;
    smoothing002 = 0.002 * timeK;
    smoothing002F = (float) smoothing002;
    smoothing005F = (float) (0.005 * timeK);
    // Only the distance from 1 is scaled: at 88200 Hz this gives about 0.999414.
    decay001 = 1.0 - 0.001 * timeK;
    decay001F = (float) decay001;
    decay0001 = 1.0 - 0.0001 * timeK;
    decay0001F = (float) decay0001;
    decay00003 = 1.0 - 0.00003 * timeK;
    decay00003F = (float) decay00003;
    smoothing0005F = (float) (0.0005 * timeK);
    smoothing002b = 0.002 * timeK;
    smoothing002bF = (float) smoothing002b;

    const double leak = leakAt44100 * timeK / (1.0 - e);
    leakNormaliser = leak;
    leakNormaliserF = (float) leak;
    inverseLeakNormaliser = 1.0 / leak;
    inverseLeakNormaliserF = (float) inverseLeakNormaliser;
    rateScale = timeK / leak;
    timeScaleF = (float) timeK;
    rateScaleF = (float) rateScale;
    return true;
}

void SampleRateConstants::init (double newSampleRate) noexcept
{
    // Differs from any real rate, so the early return is not taken.
    sampleRate = -1.0;
    setSampleRate (newSampleRate);
}
