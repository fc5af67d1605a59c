/*
 * Feeds synthetic capture blocks through a spectrum analyser engine and checks where peaks land,
 * how held levels decay and how they convert to decibels. A block goes through push, window,
 * transform and scale, after which smoothAndHold updates the smoothed and held spectra. The
 * decibel values are computed from the held spectrum, so the point at which toDecibels is called
 * decides which update they show. Input and output signals keep separate spectra in one engine.
 */
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

#include "product/RtaEngine.h"

namespace
{
using Signal = RtaEngine::Signal;

/** A capture block as the core delivers it: half the buffer new samples, the rest zeros. */
std::vector<float> makeSineCapture (int fftSize, double cyclesPerBlock, float amplitude)
{
    // Only the first quarter of this buffer gets the sine: it is twice the transform size long,
    // and a block has half the transform size in new samples.
    std::vector<float> capture ((size_t) fftSize * 2, 0.0f);
    for (int i = 0; i < fftSize / 2; ++i)
        capture[(size_t) i] =
            amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * cyclesPerBlock * i / (fftSize / 2));
    return capture;
}

// Takes one block through every stage. Decibels are computed before smoothAndHold, so they show
// what the previous update left held; a test that needs current decibels must run one more update.
void update (RtaEngine& engine, Signal signal, const std::vector<float>& capture, unsigned int elapsedMs)
{
    engine.push (signal, capture.data());
    engine.window (signal);
    engine.transform (signal);
    engine.scale (signal);
    engine.toDecibels (signal);
    engine.smoothAndHold (signal, elapsedMs);
}

// Stops short of decibels and passes 0 ms, so the held spectrum is filled without any decay having
// begun.
void setFlatSpectrum (RtaEngine& engine, Signal signal, float magnitude)
{
    // An impulse has a flat magnitude spectrum; the window's first point is 0, so place it at the centre.
    std::vector<float> capture ((size_t) engine.getFftSize() * 2, 0.0f);
    // With half as many bins as transform points, this is the middle of the new samples, not of
    // the whole transform.
    const auto centre = engine.getNumBins() / 2;
    capture[(size_t) centre] = magnitude;
    engine.push (signal, capture.data());
    engine.window (signal);
    engine.transform (signal);
    engine.scale (signal);
    engine.smoothAndHold (signal, 0);
}
} // namespace

TEST (RtaEngine, SinePeakLandsOnItsBin)
{
    struct SineCase
    {
        int order;
        double bin;
    };
    const SineCase cases[] = { { 10, 20.0 }, { 10, 100.0 }, { 12, 37.0 }, { 12, 800.0 } };

    for (const auto& c : cases)
    {
        RtaEngine engine (c.order);
        // The core's capture holds N/2 samples, so a sine of f cycles per N/2 samples peaks at bin 2f of N.
        const auto capture = makeSineCapture (engine.getFftSize(), c.bin / 2.0, 0.5f);
        update (engine, Signal::output, capture, 0);

        const auto* smoothed = engine.getSmoothed (Signal::output);
        const auto peak = std::max_element (smoothed, smoothed + engine.getNumBins()) - smoothed;
        EXPECT_NEAR ((double) peak, c.bin, 1.0) << "order " << c.order << " bin " << c.bin;
    }
}

TEST (RtaEngine, DecibelsOfHeldValuesWithFloor)
{
    RtaEngine engine (10);
    const float magnitude = 0.25f;
    setFlatSpectrum (engine, Signal::input, magnitude);
    // Called after the hold was filled, so the decibels match the held values read below. The
    // conversion adds 24 dB: a held value of 1.0 reads as 24.
    engine.toDecibels (Signal::input);

    const auto* held = engine.getHeld (Signal::input);
    const auto* db = engine.getDecibels (Signal::input);
    for (int k : { 10, 100, 400 })
        EXPECT_NEAR (db[k], 20.0 * std::log10 (held[k]) + 24.0, 1e-4) << "bin " << k;

    // The two top bins are never smoothed, so nothing is held there: the silence floor shows.
    EXPECT_EQ (engine.getSmoothed (Signal::input)[510], 0.0f);
    EXPECT_EQ (engine.getSmoothed (Signal::input)[511], 0.0f);
    // The logarithm of a held zero would be minus infinity, so the conversion has to replace it
    // with the floor.
    EXPECT_EQ (db[511], RtaEngine::silenceDb);
}

TEST (RtaEngine, HoldDecaysPerElapsedPeriod)
{
    struct DecayCase
    {
        std::vector<unsigned int> elapsed;
        float expectedFactor;
    };
    // Decay comes in whole steps of 0.7225 and leftover time carries over: one 25 ms update
    // changes nothing, a second one completes a step. Two steps at 100 ms and four at 150 ms fit a
    // period above 33.3 and up to 37.5 ms.
    const DecayCase cases[] = {
        { { 25 }, 1.0f },
        { { 25, 25 }, 0.7225f },
        { { 100 }, 0.7225f * 0.7225f },
        { { 150 }, 0.7225f * 0.7225f * 0.7225f * 0.7225f },
    };

    for (const auto& c : cases)
    {
        RtaEngine engine (10);
        setFlatSpectrum (engine, Signal::output, 1.0f);
        const auto start = engine.getHeld (Signal::output)[100];
        ASSERT_GT (start, 0.0f);

        // Later updates see silence, so only the decay changes what is held.
        const std::vector<float> silence ((size_t) engine.getFftSize() * 2, 0.0f);
        for (auto ms : c.elapsed)
            update (engine, Signal::output, silence, ms);

        EXPECT_NEAR (engine.getHeld (Signal::output)[100] / start, c.expectedFactor, 1e-5)
            << "after " << c.elapsed.size() << " updates";
    }
}

TEST (RtaEngine, ClearEmptiesOneOrBothSignals)
{
    RtaEngine engine (10);
    setFlatSpectrum (engine, Signal::input, 1.0f);
    setFlatSpectrum (engine, Signal::output, 1.0f);

    // Clearing one signal must leave the other's held values alone; the call without an argument
    // then has to reach the output too.
    engine.clear (Signal::input);
    EXPECT_EQ (engine.getHeld (Signal::input)[100], 0.0f);
    EXPECT_GT (engine.getHeld (Signal::output)[100], 0.0f);

    engine.clear();
    EXPECT_EQ (engine.getHeld (Signal::output)[100], 0.0f);
}

TEST (RtaEngine, NonFiniteBlockLeavesTheHeldSpectrumFiniteAndDecaying)
{
    for (const auto bad : { std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN() })
    {
        RtaEngine engine (10);
        setFlatSpectrum (engine, Signal::output, 1.0f);
        const auto start = engine.getHeld (Signal::output)[100];

        // The sine peaks near bin 32, well away from bin 100, which is used for the decay check.
        auto broken = makeSineCapture (engine.getFftSize(), 16.0, 0.5f);
        // Each transform bin sums over the whole block, so a single bad sample can spoil the
        // entire spectrum and not just one bin.
        broken[10] = bad;
        update (engine, Signal::output, broken, 25);

        const std::vector<float> silence ((size_t) engine.getFftSize() * 2, 0.0f);
        update (engine, Signal::output, silence, 25);
        // Zero elapsed time adds no decay, but this extra update recomputes the decibels from the
        // hold that the previous one left.
        update (engine, Signal::output, silence, 0);

        for (int k = 0; k < engine.getNumBins(); ++k)
            ASSERT_TRUE (std::isfinite (engine.getHeld (Signal::output)[k])) << bad << " at bin " << k;

        // The broken block adds no level, yet its 25 ms still count: with the 25 ms of silence
        // they complete exactly one decay step.
        EXPECT_NEAR (engine.getHeld (Signal::output)[100] / start, 0.7225f, 1e-5) << bad;
        EXPECT_TRUE (std::isfinite (engine.getDecibels (Signal::output)[100])) << bad;
    }
}
