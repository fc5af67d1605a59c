/*
 * Derives the low-pass coefficient from the cutoff, the sample rate and the oversampling factor.
 * Run initialise before processing and again after a rate change, since it caches the period terms
 * that updateCoefficient reads.
 */
#include "product/OnePoleFilter.h"

#include <cmath>

template <typename SampleType>
OnePoleFilter<SampleType>::OnePoleFilter (const SampleRateConstants& rateConstants, int oversamplingFactor,
                                          Coefficient initialCutoffHz) noexcept
    : constants (rateConstants), factor (oversamplingFactor), cutoff (initialCutoffHz)
{
}

template <typename SampleType>
void OnePoleFilter<SampleType>::initialise() noexcept
{
    // Both precisions start from the float period, so float and double filters agree on their cutoff.
    const auto period = (Coefficient) constants.samplePeriodF / (Coefficient) factor;
    twoOverPeriod = (Coefficient) 2 / period;
    halfPeriod = period / (Coefficient) 2;
    state = SampleType {};
    updateCoefficient();
}

template <typename SampleType>
void OnePoleFilter<SampleType>::setCutoff (Coefficient cutoffHz) noexcept
{
    // Compares the raw request with the stored, clamped value, so repeating an out-of-range cutoff
    // just recomputes the same coefficient.
    if (cutoffHz == cutoff)
        return;

    cutoff = juce::jlimit ((Coefficient) 0.001, (Coefficient) constants.nyquist, cutoffHz);
    updateCoefficient();
}

template <typename SampleType>
void OnePoleFilter<SampleType>::updateCoefficient() noexcept
{
    const auto twoPi = (Coefficient) 6.2831854820251465;
    // The last two factors cancel to about 1, leaving tan (pi * cutoff * period): a cutoff at a
    // quarter of the oversampled rate gives g = 1 and a coefficient of 0.5.
    const auto g = std::tan (twoPi * cutoff * halfPeriod) * twoOverPeriod * halfPeriod;
    coefficient = g / ((Coefficient) 1 + g);
}

template class OnePoleFilter<float>;
template class OnePoleFilter<double>;
template class OnePoleFilter<StereoSample>;
