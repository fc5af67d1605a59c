#pragma once

#include "core/parameters/FloatParameter.h"

/** Float parameters with the framework's shared non-linear curves, picked by the definition's
    "subtype". The curves ignore the range; the plain value is brought into it afterwards. */
namespace CommonFloatParameters
{
/** Output level in dB: plain = 20 log10 (4 n²), so n = 0.5 is 0 dB and n = 1 about +12 dB. */
class OutputVolume : public FloatParameter
{
public:
    OutputVolume (int index, const juce::String& name, float a, float b, float value);

    std::unique_ptr<Parameter> clone (int newIndex, const juce::String& newName) const override;
    float toPlainValue (float normalisedValue) const override;
    float toNormalisedValue (float plainValue) const override;

private:
    OutputVolume (const OutputVolume& other, int newIndex, const juce::String& newName);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OutputVolume)
};

/** Exponential curve from 1 (n = 0) to 500 (n = 1). */
class AttDec1To500 : public FloatParameter
{
public:
    AttDec1To500 (int index, const juce::String& name, float a, float b, float value);

    std::unique_ptr<Parameter> clone (int newIndex, const juce::String& newName) const override;
    float toPlainValue (float normalisedValue) const override;
    float toNormalisedValue (float plainValue) const override;

private:
    AttDec1To500 (const AttDec1To500& other, int newIndex, const juce::String& newName);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AttDec1To500)
};

/** Square curve from 1 (n = 0) to 1000 (n = 1). */
class AttDec1To1000 : public FloatParameter
{
public:
    AttDec1To1000 (int index, const juce::String& name, float a, float b, float value);

    std::unique_ptr<Parameter> clone (int newIndex, const juce::String& newName) const override;
    float toPlainValue (float normalisedValue) const override;
    float toNormalisedValue (float plainValue) const override;

private:
    AttDec1To1000 (const AttDec1To1000& other, int newIndex, const juce::String& newName);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AttDec1To1000)
};

/** Power curve from 2 Hz (n = 0) to 22 kHz (n = 1). */
class Freq2To22kHz : public FloatParameter
{
public:
    Freq2To22kHz (int index, const juce::String& name, float a, float b, float value);

    std::unique_ptr<Parameter> clone (int newIndex, const juce::String& newName) const override;
    float toPlainValue (float normalisedValue) const override;
    float toNormalisedValue (float plainValue) const override;

private:
    Freq2To22kHz (const Freq2To22kHz& other, int newIndex, const juce::String& newName);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Freq2To22kHz)
};
} // namespace CommonFloatParameters
