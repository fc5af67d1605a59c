#pragma once

#include <juce_core/juce_core.h>

#include "product/HalfbandAllpassPath.h"

/** Doubles the sample rate with a polyphase IIR half-band filter: every input sample yields two output samples, the
    first from path A and the second from path B. Both paths see the same input, so each computes once per input
    sample. Adds phase shift but no fixed latency; unity gain at DC. Audio thread; never allocates.
*/
template <typename SampleType>
class HalfbandUpsampler
{
public:
    HalfbandUpsampler() = default;

    /** Audio thread. One input sample in, the two output samples out, in time order. */
    void process (SampleType x, SampleType& firstOut, SampleType& secondOut) noexcept
    {
        firstOut = pathA.process (x);
        secondOut = pathB.process (x);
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

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HalfbandUpsampler)
};
