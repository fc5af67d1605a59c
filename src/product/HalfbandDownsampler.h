#pragma once

#include <juce_core/juce_core.h>

#include "product/HalfbandAllpassPath.h"

/** Halves the sample rate with a polyphase IIR half-band filter, the counterpart of `HalfbandUpsampler`: of each pair
    of input samples the first feeds path B and the second path A, and the output is the mean of the two paths.
    An upsampler followed directly by a downsampler is an all-pass. Audio thread; never allocates.
*/
template <typename SampleType>
class HalfbandDownsampler
{
public:
    HalfbandDownsampler() = default;

    /** Audio thread. Two input samples in time order in, one output sample out. */
    SampleType process (SampleType firstIn, SampleType secondIn) noexcept
    {
        const SampleType b = pathB.process (firstIn);
        const SampleType a = pathA.process (secondIn);
        return 0.5 * (a + b);
    }

    void reset() noexcept
    {
        pathA.reset();
        pathB.reset();
    }

    /** Calls visit (double) with every history value of every channel. */
    template <typename Visitor>
    void forEachState (Visitor&& visit) const
    {
        pathA.forEachState (visit);
        pathB.forEachState (visit);
    }

private:
    HalfbandAllpassPath<SampleType> pathA { HalfbandCoefficients::a0, HalfbandCoefficients::a1 };
    HalfbandAllpassPath<SampleType> pathB { HalfbandCoefficients::b0, HalfbandCoefficients::b1 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HalfbandDownsampler)
};
