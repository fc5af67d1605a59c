/*
 * Each step lets a loud sample refill its channel's envelope before both envelopes decay and are
 * tested, so the processed channels close together.
 */
#include "product/SilenceGate.h"

#include <cmath>

// Until this has run, decay is 1.0 and an opened gate would never close.
void SilenceGate::updateDecay() noexcept
{
    decay = 1.0 - 0.0004 * (double) constants.rateScaleF;
}

bool SilenceGate::stepStereo (double left, double right) noexcept
{
    trigger (0, left);
    trigger (1, right);
    decayAndTestSilence (2);
    return isOpen();
}

bool SilenceGate::stepMono (double sample) noexcept
{
    trigger (0, sample);
    decayAndTestSilence (1);
    return isOpen();
}

void SilenceGate::trigger (size_t channel, double sample) noexcept
{
    // Strictly above: a sample exactly at the threshold does not open the gate.
    if (std::abs (sample) > threshold)
    {
        isActive[channel] = true;
        envelope[channel] = 1.0;
        silentSeconds = 0.0;
    }
}

void SilenceGate::decayAndTestSilence (int numChannels) noexcept
{
    envelope[0] *= decay;
    envelope[1] *= decay;

    if (envelope[0] >= threshold || (numChannels == 2 && envelope[1] >= threshold))
        return;

    silentSeconds += constants.samplePeriod;
    if (silentSeconds >= holdSeconds)
    {
        isActive[0] = false;
        if (numChannels == 2)
            isActive[1] = false;
    }
}
