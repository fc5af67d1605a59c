/*
 * Gives four kinds of float parameter their own curves between normalised and plain value. Each
 * kind overrides a pair of functions that undo each other, so a formula must be changed in both.
 * FloatParameter calls them from its setters, limits what they return and stores the result. The
 * public constructors must finish with updateNormalisedFromCurve(), whereas the cloning ones copy
 * both values and need no curve.
 */
#include "core/parameters/CommonFloatParameters.h"

#include <cmath>

namespace CommonFloatParameters
{
namespace
{
// Scale and slope belong together: at n = 1, exp (6.4587) is about 638.2, and (1 - 638.2) *
// -0.78308 + 1 gives 500.
constexpr double attDecScale = -0.7830802603036866;
constexpr double attDecSlope = 6.458694249470994;
constexpr double freqExponent = 3.46074;
// Must stay the reciprocal of freqExponent (1 / 3.46074), or a value would not survive the way to
// normalised and back.
constexpr double inverseFreqExponent = 0.2889555413004155;
} // namespace

//==============================================================================
OutputVolume::OutputVolume (int index, const juce::String& name, float a, float b, float value)
    : FloatParameter (index, name, a, b, value)
{
    // The base constructor has used the linear curve: in a range of -60 to 12, 0 dB would sit at
    // 0.833 instead of this curve's 0.5.
    updateNormalisedFromCurve();
}

OutputVolume::OutputVolume (const OutputVolume& other, int newIndex, const juce::String& newName)
    : FloatParameter (other, newIndex, newName)
{
}

std::unique_ptr<Parameter> OutputVolume::clone (int newIndex, const juce::String& newName) const
{
    return std::unique_ptr<Parameter> (new OutputVolume (*this, newIndex, newName));
}

float OutputVolume::toPlainValue (float normalisedValue) const
{
    const float gain = 4.0f * normalisedValue * normalisedValue;

    // At n = 0 the logarithm would be minus infinity. A gain of 1e-16 is exactly -320 dB, so the
    // fixed floor below joins the curve without a jump.
    if ((double) gain > 1.0e-16)
        return 20.0f * std::log10 (gain);

    return -320.0f;
}

float OutputVolume::toNormalisedValue (float plainValue) const
{
    // Undoes the curve: -12.04 dB is a gain of 0.25, a quarter of that is 0.0625, and its root is
    // n = 0.25.
    return (float) std::sqrt (std::pow (10.0, (double) plainValue / 20.0) * 0.25);
}

//==============================================================================
AttDec1To500::AttDec1To500 (int index, const juce::String& name, float a, float b, float value)
    : FloatParameter (index, name, a, b, value)
{
    updateNormalisedFromCurve();
}

AttDec1To500::AttDec1To500 (const AttDec1To500& other, int newIndex, const juce::String& newName)
    : FloatParameter (other, newIndex, newName)
{
}

std::unique_ptr<Parameter> AttDec1To500::clone (int newIndex, const juce::String& newName) const
{
    return std::unique_ptr<Parameter> (new AttDec1To500 (*this, newIndex, newName));
}

float AttDec1To500::toPlainValue (float normalisedValue) const
{
    // The middle lies far below half the range: n = 0.5 gives exp (3.229) = 25.26 and so a plain
    // value of about 20.
    return (float) ((1.0 - std::exp ((double) normalisedValue * attDecSlope)) * attDecScale + 1.0);
}

float AttDec1To500::toNormalisedValue (float plainValue) const
{
    // A plain value below 1 gives a negative result, and below about 0.217 the logarithm has no
    // real value; normalisedFor() turns both into 0.
    return (float) (std::log ((1.0 - (double) plainValue) / attDecScale + 1.0) / attDecSlope);
}

//==============================================================================
AttDec1To1000::AttDec1To1000 (int index, const juce::String& name, float a, float b, float value)
    : FloatParameter (index, name, a, b, value)
{
    updateNormalisedFromCurve();
}

AttDec1To1000::AttDec1To1000 (const AttDec1To1000& other, int newIndex, const juce::String& newName)
    : FloatParameter (other, newIndex, newName)
{
}

std::unique_ptr<Parameter> AttDec1To1000::clone (int newIndex, const juce::String& newName) const
{
    return std::unique_ptr<Parameter> (new AttDec1To1000 (*this, newIndex, newName));
}

float AttDec1To1000::toPlainValue (float normalisedValue) const
{
    return normalisedValue * normalisedValue * 999.0f + 1.0f;
}

float AttDec1To1000::toNormalisedValue (float plainValue) const
{
    // Undoes the square: 250.75 gives 0.25 and then 0.5. Below 1 the root is NaN, which
    // normalisedFor() makes 0.
    return std::sqrt ((plainValue - 1.0f) / 999.0f);
}

//==============================================================================
Freq2To22kHz::Freq2To22kHz (int index, const juce::String& name, float a, float b, float value)
    : FloatParameter (index, name, a, b, value)
{
    updateNormalisedFromCurve();
}

Freq2To22kHz::Freq2To22kHz (const Freq2To22kHz& other, int newIndex, const juce::String& newName)
    : FloatParameter (other, newIndex, newName)
{
}

std::unique_ptr<Parameter> Freq2To22kHz::clone (int newIndex, const juce::String& newName) const
{
    return std::unique_ptr<Parameter> (new Freq2To22kHz (*this, newIndex, newName));
}

float Freq2To22kHz::toPlainValue (float normalisedValue) const
{
    // The exponent puts about 2000 at the middle: 0.5 to the power 3.46074 is 0.0908, times 21998
    // is 1998, plus 2.
    const auto curved = (float) std::pow ((double) normalisedValue, freqExponent);
    return curved * 21998.0f + 2.0f;
}

float Freq2To22kHz::toNormalisedValue (float plainValue) const
{
    const float offset = plainValue - 2.0f;
    return (float) std::pow ((double) offset / 21998.0, inverseFreqExponent);
}
} // namespace CommonFloatParameters
