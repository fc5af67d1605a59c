/*
 * Saturates two channels at four times the sample rate: two upsamplers in series make four frames,
 * shape() bends each, and two downsamplers bring them back to one. The resamplers keep history
 * between blocks, so reset() belongs before an unrelated signal.
 */
#include "product/TriodeStage.h"

#include <cmath>

TriodeStage::TriodeStage() : tanhBias (std::tanh (bias)) {}

double TriodeStage::shape (double v) const noexcept
{
    // With u = v + bias the curve is linear for |u| <= knee: 1.6 of headroom above, 0.4 below.
    double w;
    // The pieces meet without a step: at v = 1.6 both give 1. At v = 2.6 the result is tanh(1) + 1
    // = 1.76 instead of 2, and w stays within -2 to 2.
    if (v > knee - bias)
        w = std::tanh (v - knee + bias) + knee;
    else if (v < -knee - bias)
        w = std::tanh (v + knee + bias) - knee;
    else
        w = v + bias;

    return w - tanhBias;
}

StereoSample TriodeStage::shapeFrame (StereoSample v) const noexcept
{
    return StereoSample { shape (v[0]), shape (v[1]) };
}

void TriodeStage::processStereo (float* left, float* right, int numSamples) noexcept
{
    // Removes the operating point's offset again, so silence stays silence.
    const auto offset = bias - tanhBias;

    for (int i = 0; i < numSamples; ++i)
    {
        const StereoSample x { (double) left[i], (double) right[i] };
        StereoSample u1, u2;
        firstUpsampler.process (x, u1, u2);

        StereoSample kept[2];
        for (int half = 0; half < 2; ++half)
        {
            StereoSample v1, v2;
            // The halves must run in time order, because both calls share one filter history.
            secondUpsampler.process (half == 0 ? u1 : u2, v1, v2);
            kept[half] = secondDownsampler.process (shapeFrame (v1), shapeFrame (v2));
        }

        const auto e = firstDownsampler.process (kept[0], kept[1]);
        left[i] = (float) (e[0] - offset);
        right[i] = (float) (e[1] - offset);
    }
}

void TriodeStage::reset() noexcept
{
    firstUpsampler.reset();
    secondUpsampler.reset();
    secondDownsampler.reset();
    firstDownsampler.reset();
}
