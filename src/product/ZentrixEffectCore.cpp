/*
 * Gives a DSP core its defaults: the transport and processing hooks do nothing until a subclass
 * overrides them, and processBlock picks the stereo or mono hook for each sub-block. The
 * constructor tabulates the decibel curve, so meterLevel needs a lookup instead of a logarithm.
 * setMeterValues hands finished levels to the reading thread through two atomics.
 */
#include "product/ZentrixEffectCore.h"

#include <cmath>

#include "core/BasePlugin.h"

ZentrixEffectCore::ZentrixEffectCore (BasePlugin& owner)
    : BasePluginCore (owner.getParameterManager()), plugin (owner), sampleRateConstants (owner.getSampleRateConstants())
{
    for (size_t k = 0; k < vuTable.size(); ++k)
    {
        // Index 200 is silence and each step is 0.01 of amplitude, so index 300 gives x = 1.0 and
        // stores 0.8. Silence takes the constant because log10 (0) has no finite value; the clamp
        // then stores 0.
        const auto x = std::abs ((double) k - 200.0) / 100.0;
        const auto v = x > 1e-16 ? 20.0 * std::log10 (x) / 30.0 + 0.8 : -9.866666666666665;
        vuTable[k] = juce::jmax (0.0, juce::jmin (1.0, v));
    }
}

ZentrixEffectCore::~ZentrixEffectCore() = default;

//==============================================================================
void ZentrixEffectCore::setTempo (double) {}

void ZentrixEffectCore::setPpqPosition (double) {}

void ZentrixEffectCore::setPlaying (bool, double) {}

void ZentrixEffectCore::processStereo (float*, float*, float*, float*, int, bool) {}

void ZentrixEffectCore::processMono (float*, int, bool) {}

//==============================================================================
void ZentrixEffectCore::processBlock (float* const* channels, int numSamples, bool stereoIn, bool stereoOut,
                                      bool bypassed)
{
    // With a mono input, inL, inR and outL are one buffer, so an override must read both inputs of
    // a sample before writing outL.
    if (stereoOut)
        processStereo (channels[0], stereoIn ? channels[1] : channels[0], channels[0], channels[1], numSamples,
                       bypassed);
    else
        processMono (channels[0], numSamples, bypassed);
}

double ZentrixEffectCore::meterLevel (double sample) const noexcept
{
    // Clamp before converting: a NaN, infinite or huge sample must not reach the
    // int conversion. NaN reads as silence.
    const auto position = std::isnan (sample) ? 200.0 : juce::jlimit (0.0, 399.0, sample * 100.0 + 200.0);
    return vuTable[(size_t) position];
}

void ZentrixEffectCore::setMeterValues (float left, float right) noexcept
{
    meterLeft.exchange (juce::jlimit (0.0f, 1.0f, left));
    meterRight.exchange (juce::jlimit (0.0f, 1.0f, right));
}
