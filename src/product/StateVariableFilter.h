#pragma once

#include <vector>

#include <juce_core/juce_core.h>

#include "core/SampleRateConstants.h"
#include "product/SampleLanes.h"

/** Band-pass in topology-preserving-transform state-variable form, run at four times the sample rate.

    The prewarped frequency comes from a table of whole hertz that the owner fills once per sample rate, so setting a
    centre frequency costs a lookup, not a tangent. Setters run wherever the owner changes settings, never
    concurrently with processing; processing never allocates.
*/
template <typename SampleType>
class StateVariableFilter
{
public:
    static constexpr int oversamplingFactor = 4;
    static constexpr int prewarpTableSize = 4 * 22050;

    /** Keeps a reference to the constants, which must outlive the filter. */
    explicit StateVariableFilter (const SampleRateConstants& rateConstants) noexcept;

    /** Message thread (allocation-free when the table already has prewarpTableSize entries). Fills the table with
        the prewarped angular frequency of every whole hertz at the constants' rate and returns how many entries are
        usable: only those below the oversampled Nyquist frequency, where the tangent is still positive. */
    static int fillPrewarpTable (std::vector<double>& table, const SampleRateConstants& constants);

    /** Takes the oversampled period of the constants' current rate and a table filled for it (owned by the caller,
        which keeps it alive), and clears the state. Call setCentreAndQuality afterwards. */
    void prepare (const double* prewarpTable, int numUsableEntries) noexcept;

    /** The constant added to the band's q; it decides the peak gain, q + offset. */
    void setQOffset (double newOffset) noexcept { qOffset = newOffset; }

    /** The centre is truncated to whole hertz and kept below the oversampled Nyquist frequency. */
    void setCentreAndQuality (double centreHz, double circuitQuality) noexcept;

    /** The whole-hertz table entry in use. */
    int getCentreIndex() const noexcept { return centreIndex; }

    /** g = tan (pi f / (4 fs)), the integrator gain. */
    double getIntegratorGain() const noexcept { return g; }

    /** 2R, the damping: the peak gain of the band-pass is 1 / 2R. */
    double getDamping() const noexcept { return twoR; }

    /** Audio thread. One sample in, the band-pass output out. */
    SampleType processSample (SampleType x) noexcept
    {
        const SampleType highPass = (x - dampingPlusGain * s1 - s2) * h;
        const SampleType bandPass = s1 + g * highPass;
        const SampleType lowPass = s2 + g * bandPass;
        s1 = bandPass + g * highPass;
        s2 = lowPass + g * bandPass;
        return bandPass;
    }

    void reset() noexcept { s1 = s2 = SampleType {}; }

    /** Calls visit (double) with both states of every channel. */
    template <typename Visitor>
    void forEachState (Visitor&& visit) const
    {
        for (const auto& value : { s1, s2 })
            for (int lane = 0; lane < SampleLanes<SampleType>::numLanes; ++lane)
                visit ((double) SampleLanes<SampleType>::get (value, lane));
    }

private:
    const SampleRateConstants& constants;
    const double* table = nullptr; // owned by the filter's owner
    int numEntries = 0;
    double oversampledPeriod = 0.0;
    double qOffset = 0.53;
    int centreIndex = 0;
    double g = 0.0, twoR = 1.0, h = 1.0, dampingPlusGain = 1.0;
    SampleType s1 {}, s2 {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StateVariableFilter)
};
