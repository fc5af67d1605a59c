#pragma once

#include <juce_core/juce_core.h>

#include "core/SampleRateConstants.h"
#include "product/SampleLanes.h"

/** One-pole low-pass in topology-preserving-transform form, optionally run at a multiple of the sample rate.

    The coefficient type follows the sample type: float for a float filter (the DC blocker), double for a double or
    `StereoSample` filter (the equaliser's branches). Setters run wherever the owner changes settings, never
    concurrently with processing; processing never allocates.
*/
template <typename SampleType>
class OnePoleFilter
{
public:
    using Coefficient = typename SampleLanes<SampleType>::Element;

    /** Keeps a reference to the constants, which must outlive the filter. Call initialise before processing. */
    OnePoleFilter (const SampleRateConstants& rateConstants, int oversamplingFactor,
                   Coefficient initialCutoffHz) noexcept;

    /** Computes the coefficients for the stored cutoff at the constants' current rate and clears the state. */
    void initialise() noexcept;

    /** Clamps to 0.001 Hz up to the base-rate Nyquist frequency (even when oversampled). Setting the stored cutoff
        again changes nothing. */
    void setCutoff (Coefficient cutoffHz) noexcept;

    Coefficient getCutoff() const noexcept { return cutoff; }

    /** G = g / (1 + g), with g the prewarped integrator gain. */
    Coefficient getCoefficient() const noexcept { return coefficient; }

    /** Audio thread. One sample in, the low-pass output out; the high-pass output is the input minus it. */
    SampleType processSample (SampleType x) noexcept
    {
        const SampleType v = (x - state) * coefficient;
        const SampleType lowPass = state + v;
        state = lowPass + v;
        return lowPass;
    }

    void reset() noexcept { state = SampleType {}; }

    /** Calls visit (double) with the state of every channel. */
    template <typename Visitor>
    void forEachState (Visitor&& visit) const
    {
        for (int lane = 0; lane < SampleLanes<SampleType>::numLanes; ++lane)
            visit ((double) SampleLanes<SampleType>::get (state, lane));
    }

private:
    void updateCoefficient() noexcept;

    const SampleRateConstants& constants;
    const int factor;
    Coefficient cutoff;
    Coefficient twoOverPeriod {}, halfPeriod {}, coefficient {};
    SampleType state {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OnePoleFilter)
};
