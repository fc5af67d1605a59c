#pragma once

#include <cmath>
#include <complex>
#include <vector>

#include <juce_core/juce_core.h>

/** Amplitude of the component at cyclesPerSample in signal[start..end), by Hann-windowed quadrature correlation;
    the window keeps the leakage of the negative-frequency image far below 0.001 dB once the span holds a few cycles. */
inline double measureAmplitude (const std::vector<double>& signal, double cyclesPerSample, size_t start)
{
    const size_t length = signal.size() - start;
    std::complex<double> sum;
    double windowSum = 0.0;

    for (size_t n = 0; n < length; ++n)
    {
        const double window = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * (double) n / (double) length);
        const double phase = juce::MathConstants<double>::twoPi * cyclesPerSample * (double) (start + n);
        sum += window * signal[start + n] * std::complex<double> (std::cos (phase), -std::sin (phase));
        windowSum += window;
    }

    return 2.0 * std::abs (sum) / windowSum;
}

inline double toDecibels (double gain)
{
    return 20.0 * std::log10 (gain);
}
