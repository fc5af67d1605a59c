/*
 * Turns a centre frequency and quality into the coefficients processSample uses. Fill the table
 * first, then call prepare, then setCentreAndQuality, which reads the table and period that
 * prepare stored. A new q offset also takes effect only at the next setCentreAndQuality.
 */
#include "product/StateVariableFilter.h"

#include <cmath>

template <typename SampleType>
StateVariableFilter<SampleType>::StateVariableFilter (const SampleRateConstants& rateConstants) noexcept
    : constants (rateConstants)
{
}

template <typename SampleType>
int StateVariableFilter<SampleType>::fillPrewarpTable (std::vector<double>& table,
                                                       const SampleRateConstants& rateConstants)
{
    table.resize ((size_t) prewarpTableSize);
    const double period = rateConstants.samplePeriod * 0.25;
    const double twoOverPeriod = 2.0 * rateConstants.sampleRate * 4.0;

    // At 4x the oversampled Nyquist frequency is twice the base rate; at and beyond it the tangent turns negative
    // and the filter would be unstable, which below 8 kHz would hit the 16 kHz band.
    const int numUsable = juce::jlimit (1, prewarpTableSize, (int) std::ceil (2.0 * rateConstants.sampleRate));

    // At 8 kHz entries 0 to 15999 are filled and the rest are zero; from 44.1 kHz up all 88200 are
    // used.
    for (int k = 0; k < prewarpTableSize; ++k)
        table[(size_t) k] = k < numUsable ? twoOverPeriod * std::tan (6.283185307179586 * k * period * 0.5) : 0.0;

    return numUsable;
}

template <typename SampleType>
void StateVariableFilter<SampleType>::prepare (const double* prewarpTable, int numUsableEntries) noexcept
{
    table = prewarpTable;
    numEntries = numUsableEntries;
    oversampledPeriod = constants.samplePeriod * 0.25;
    reset();
}

template <typename SampleType>
void StateVariableFilter<SampleType>::setCentreAndQuality (double centreHz, double circuitQuality) noexcept
{
    jassert (table != nullptr);

    const double x = circuitQuality / 2.0;
    // A quality of 2 gives (2 - 0.5) / 2.83, about 0.53; a quality of 0 gives 0.
    const double q = (std::exp2 (x) - std::exp2 (-x)) / (2.0 * std::sqrt (2.0));

    centreIndex = juce::jlimit (0, numEntries - 1, (int) centreHz);
    // Cancels the table's 2 / period factor, leaving the bare tangent.
    g = table[centreIndex] * oversampledPeriod * 0.5;

    // With q at 0 the default offset still keeps this finite, at about 1.89.
    twoR = 1.0 / (q + qOffset);
    // Solves the feedback loop in advance, so processSample gets the high-pass without iterating.
    h = 1.0 / (g * g + twoR * g + 1.0);
    dampingPlusGain = twoR + g;
}

template class StateVariableFilter<double>;
template class StateVariableFilter<StereoSample>;
