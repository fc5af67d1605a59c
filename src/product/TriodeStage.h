#pragma once

#include <juce_core/juce_core.h>

#include "product/HalfbandDownsampler.h"
#include "product/HalfbandUpsampler.h"
#include "product/SampleLanes.h"

/** The amplifier's triode saturation: a biased clipper, linear around its operating point and bending into tanh
    beyond it, run at four times the sample rate so its harmonics do not fold back. Both channels run side by side
    in one register. Audio thread; never allocates. Small signals pass unchanged apart from the resamplers' phase.
*/
class TriodeStage
{
public:
    TriodeStage();

    /** Audio thread. Saturates both channels in place; left and right may be the same buffer. */
    void processStereo (float* left, float* right, int numSamples) noexcept;

    /** Clears the resamplers' histories. */
    void reset() noexcept;

    /** The static curve at the oversampled rate, for one value. */
    double shape (double v) const noexcept;

    static constexpr double bias = -0.6, knee = 1.0;

private:
    StereoSample shapeFrame (StereoSample v) const noexcept;

    const double tanhBias;
    HalfbandUpsampler<StereoSample> firstUpsampler, secondUpsampler;
    HalfbandDownsampler<StereoSample> secondDownsampler, firstDownsampler;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TriodeStage)
};
