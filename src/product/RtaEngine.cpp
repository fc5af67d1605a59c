/*
 * Runs each signal's spectrum in place through its work buffer, which goes from samples to
 * magnitudes to scaled magnitudes. The smoothing step then feeds a decaying peak store, held, and
 * the decibel step reads that store rather than work. In the header's calling order the decibels
 * therefore show the peaks left by the previous round.
 */
#include "product/RtaEngine.h"

#include <algorithm>
#include <cmath>

RtaEngine::RtaEngine (int order)
    : fftSize (1 << order), numBins (fftSize / 2), magnitudeScale (1.0 / std::sqrt ((double) fftSize)),
      windowTable ((size_t) numBins), ffts { juce::dsp::FFT (order), juce::dsp::FFT (order) }
{
    // Four-term Blackman-Harris: low side lobes keep a loud bin from smearing over quiet neighbours.
    const auto denominator = (double) (numBins - 1);
    for (int i = 0; i < numBins; ++i)
    {
        const auto phase = juce::MathConstants<double>::twoPi * i / denominator;
        windowTable[(size_t) i] = (float) (0.35875 - 0.48829 * std::cos (phase) + 0.14128 * std::cos (2.0 * phase) -
                                           0.01168 * std::cos (3.0 * phase));
    }

    for (auto& c : channels)
    {
        // The frequency-only transform works in place and needs twice the FFT size as scratch
        // space.
        c.work.assign ((size_t) fftSize * 2, 0.0f);
        c.smoothed.assign ((size_t) numBins, 0.0f);
        c.held.assign ((size_t) numBins, 0.0f);
        c.decibels.assign ((size_t) numBins, 0.0f);
    }
}

void RtaEngine::push (Signal signal, const float* capture) noexcept
{
    // The capture must hold fftSize samples; the upper half of work is left to the transform.
    std::copy (capture, capture + fftSize, channel (signal).work.begin());
}

void RtaEngine::window (Signal signal) noexcept
{
    auto& work = channel (signal).work;
    for (int i = 0; i < numBins; ++i)
        work[(size_t) i] *= windowTable[(size_t) i];
}

void RtaEngine::transform (Signal signal) noexcept
{
    ffts[index (signal)].performFrequencyOnlyForwardTransform (channel (signal).work.data(), true);
}

void RtaEngine::scale (Signal signal) noexcept
{
    auto& work = channel (signal).work;
    // Dividing by the square root of the FFT size: order 10 gives 1024 points and a divisor of 32.
    for (int k = 0; k < numBins; ++k)
        work[(size_t) k] = (float) (work[(size_t) k] * magnitudeScale);
}

void RtaEngine::toDecibels (Signal signal) noexcept
{
    auto& c = channel (signal);
    for (int k = 0; k < numBins; ++k)
    {
        const auto held = c.held[(size_t) k];
        // The floor meets the formula, 20 * -16 + 24 = -296, so the curve has no jump there and
        // the logarithm never sees zero.
        c.decibels[(size_t) k] = held > 1e-16f ? (float) (20.0 * (double) std::log10 (held) + 24.0) : silenceDb;
    }
}

void RtaEngine::smoothAndHold (Signal signal, unsigned int elapsedMs) noexcept
{
    auto& c = channel (signal);
    c.elapsedMs += elapsedMs;

    // A short triangular average over five bins; the last two bins are left as they are.
    const auto* x = c.work.data();
    constexpr float third = 0.33333f, twoThirds = 0.66666f;
    // The five weights sum to about 3, so a flat spectrum keeps its level from bin 2 on. Missing
    // lower neighbours count as zero: a flat 1.0 gives about 0.67 in bin 0 and 0.89 in bin 1.
    for (int k = 0; k <= numBins - 3; ++k)
    {
        const auto before = k == 0 ? 0.0f : k == 1 ? twoThirds * x[0] : third * x[k - 2] + twoThirds * x[k - 1];
        c.smoothed[(size_t) k] = (before + x[k] + twoThirds * x[k + 1] + third * x[k + 2]) / 3.0f;
    }

    // A block with an infinite host sample would pin its peaks for good: decay never lowers infinity.
    for (int k = 0; k < numBins; ++k)
        if (const auto s = c.smoothed[(size_t) k]; std::isfinite (s))
            c.held[(size_t) k] = std::max (c.held[(size_t) k], s);

    if (c.elapsedMs < holdPeriodMs)
        return;

    // Each further missed period squares the decay, so a long stall clears the display quickly.
    auto factor = 0.85f;
    // The first pass already squares, so one period decays by 0.7225. After 120 ms two passes give
    // about 0.522, and 20 ms carry over to the next call.
    do
    {
        c.elapsedMs -= holdPeriodMs;
        factor *= factor;
    } while (c.elapsedMs >= holdPeriodMs);

    for (auto& h : c.held)
        h *= factor;
}

void RtaEngine::clear() noexcept
{
    clear (Signal::input);
    clear (Signal::output);
}

void RtaEngine::clear (Signal signal) noexcept
{
    auto& c = channel (signal);
    for (auto* buffer : { &c.work, &c.smoothed, &c.held, &c.decibels })
        std::fill (buffer->begin(), buffer->end(), 0.0f);
}
