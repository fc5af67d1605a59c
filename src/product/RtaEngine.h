#pragma once

#include <array>
#include <vector>

#include <juce_dsp/juce_dsp.h>

/** Turns captured sample blocks into smoothed, peak-held magnitude spectra in decibels, for the input and the output
    signal of the analyser. Message thread only; allocates nothing after construction.
*/
class RtaEngine
{
public:
    enum class Signal
    {
        input,
        output
    };

    /** The FFT size is 2^order; the order never changes afterwards. */
    explicit RtaEngine (int order);

    //==============================================================================
    /** The analyser's steps for one signal, in the order it calls them. */
    void push (Signal signal, const float* capture) noexcept;
    void window (Signal signal) noexcept;
    void transform (Signal signal) noexcept;
    void scale (Signal signal) noexcept;
    void toDecibels (Signal signal) noexcept;
    void smoothAndHold (Signal signal, unsigned int elapsedMs) noexcept;

    //==============================================================================
    /** Empties every spectrum of both signals; the hold timers keep running. */
    void clear() noexcept;
    /** Empties every spectrum of one signal, as when its display is switched off. */
    void clear (Signal signal) noexcept;

    /** The decibel spectrum of a signal: getNumBins() values, 24 dB above dBFS, -296 for silence. */
    const float* getDecibels (Signal signal) const noexcept { return channels[index (signal)].decibels.data(); }
    const float* getHeld (Signal signal) const noexcept { return channels[index (signal)].held.data(); }
    const float* getSmoothed (Signal signal) const noexcept { return channels[index (signal)].smoothed.data(); }

    int getFftSize() const noexcept { return fftSize; }
    int getNumBins() const noexcept { return numBins; }

    static constexpr unsigned int holdPeriodMs = 50;
    static constexpr float silenceDb = -296.0f;

private:
    struct Channel
    {
        std::vector<float> work, smoothed, held, decibels;
        unsigned int elapsedMs = 0;
    };

    static size_t index (Signal signal) noexcept { return signal == Signal::input ? 0 : 1; }
    Channel& channel (Signal signal) noexcept { return channels[index (signal)]; }

    const int fftSize;
    const int numBins;
    const double magnitudeScale;
    std::vector<float> windowTable;
    std::array<Channel, 2> channels;
    std::array<juce::dsp::FFT, 2> ffts;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RtaEngine)
};
