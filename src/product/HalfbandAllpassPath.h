#pragma once

#include "product/SampleLanes.h"

/** One path of a polyphase half-band resampler: two first-order all-pass sections in cascade, each running at the
    lower of the two rates (so its one-sample delay is two samples of the higher rate).

    Section with coefficient a, input u: y = a (u - y') + u', where u' and y' are its previous input and output.
*/
template <typename SampleType>
class HalfbandAllpassPath
{
public:
    HalfbandAllpassPath (double firstCoefficient, double secondCoefficient) noexcept
        : first (firstCoefficient), second (secondCoefficient)
    {
    }

    /** Audio thread. */
    SampleType process (SampleType x) noexcept
    {
        const SampleType y1 = first * (x - lastOutput1) + lastInput1;
        lastInput1 = x;
        lastOutput1 = y1;
        const SampleType y2 = second * (y1 - lastOutput2) + lastInput2;
        lastInput2 = y1;
        lastOutput2 = y2;
        return y2;
    }

    void reset() noexcept { lastInput1 = lastOutput1 = lastInput2 = lastOutput2 = SampleType {}; }

    /** Calls visit (double) with every history value of every channel. */
    template <typename Visitor>
    void forEachState (Visitor&& visit) const
    {
        for (const auto& value : { lastInput1, lastOutput1, lastInput2, lastOutput2 })
            for (int lane = 0; lane < SampleLanes<SampleType>::numLanes; ++lane)
                visit (SampleLanes<SampleType>::get (value, lane));
    }

private:
    double first, second;
    SampleType lastInput1 {}, lastOutput1 {}, lastInput2 {}, lastOutput2 {};
};

/** Coefficients of the two paths shared by the half-band up- and downsampler. */
struct HalfbandCoefficients
{
    static constexpr double a0 = 0.04245470986526757, a1 = 0.39331989319032623;
    static constexpr double b0 = 0.17073985049749862, b1 = 0.7457135887202139;
};
