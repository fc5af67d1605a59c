#pragma once

/** Values derived from the sample rate, each kept in the precision the DSP code uses it in, so per-sample code
    never divides or calls an exponential for them.

    Time constants and decays written for 44.1 kHz are scaled with `timeScale` (K) and `rateScale` (K / L) to behave
    the same at any rate; at 44100 Hz both are exactly 1. A plain record: the owner updates it when playback is
    prepared, and DSP objects hold a non-owning reference and read it when they initialise or per sample.
*/
struct SampleRateConstants
{
    /** Recomputes every field for a new rate. Returns false and changes nothing when the rate is the stored one, so
        the result serves as the caller's sample-rate-changed flag. */
    bool setSampleRate (double newSampleRate) noexcept;

    /** Computes every field for the rate, even when it equals the stored one. */
    void init (double newSampleRate) noexcept;

    double sampleRate = 0.0;
    float sampleRateF = 0.0f;
    double samplePeriod = 0.0;
    float samplePeriodF = 0.0f;
    double halfSamplePeriod = 0.0;
    double rateRatio = 0.0;
    float rateRatioF = 0.0f;
    double timeScale = 0.0;
    double rateScale = 0.0;
    float timeScaleF = 0.0f;
    float rateScaleF = 0.0f;
    double inverseRateRatio = 0.0;
    double growth = 0.0;
    double growthRounded = 0.0;
    double leakNormaliser = 0.0;
    float leakNormaliserF = 0.0f;
    double inverseLeakNormaliser = 0.0;
    float inverseLeakNormaliserF = 0.0f;
    double timeScaleCubed = 0.0;
    float timeScaleCubedF = 0.0f;
    double nyquist = 0.0;
    float nyquistF = 0.0f;
    double smoothing002 = 0.0;
    float smoothing002F = 0.0f;
    float smoothing005F = 0.0f;
    double decay001 = 0.0;
    float decay001F = 0.0f;
    double decay0001 = 0.0;
    float decay0001F = 0.0f;
    double decay00003 = 0.0;
    float decay00003F = 0.0f;
    float smoothing0005F = 0.0f;
    float samplesPerMsF = 0.0f;
    double samplesPerMs = 0.0;
    double smoothing002b = 0.0;
    float smoothing002bF = 0.0f;
};
