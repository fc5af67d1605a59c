#pragma once

#include <array>

#include <juce_core/juce_core.h>

#include "core/SampleRateConstants.h"

/** Tells the equaliser when its input has been silent long enough that it may skip filtering.

    Each channel's envelope jumps to 1 on a sample above the threshold (about -96.3 dBFS) and decays from there; the
    gate closes when every envelope of the processed channels is below the threshold, about 0.63 s after the last
    loud sample at any rate. Audio thread, apart from setDecay.
*/
class SilenceGate
{
public:
    static constexpr double threshold = 1.5258699932019226e-05;

    /** Keeps a reference to the constants, which must outlive the gate. */
    explicit SilenceGate (const SampleRateConstants& rateConstants) noexcept : constants (rateConstants) {}

    /** Call when the rate changes: decay per sample = 1 - 0.0004 * rateScaleF. */
    void updateDecay() noexcept;

    /** Audio thread. One stereo frame; returns whether the gate is open. */
    bool stepStereo (double left, double right) noexcept;

    /** Audio thread. One mono sample, on the first channel; returns whether the gate is open. */
    bool stepMono (double sample) noexcept;

    bool isOpen() const noexcept { return isActive[0] || isActive[1]; }

private:
    void trigger (size_t channel, double sample) noexcept;
    void decayAndTestSilence (int numChannels) noexcept;

    // A hold of 0 s: the gate closes on the first frame whose envelopes are all below the threshold.
    static constexpr double holdSeconds = 0.0;

    const SampleRateConstants& constants;
    std::array<bool, 2> isActive { false, false };
    std::array<double, 2> envelope { 0.0, 0.0 };
    double silentSeconds = 0.0;
    double decay = 1.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SilenceGate)
};
