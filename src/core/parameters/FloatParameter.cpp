/*
 * Keeps a plain value and its normalised counterpart in step. The setters work out both and hand
 * them to store(), which writes them and notifies. The virtual toPlainValue() and
 * toNormalisedValue() supply the curve, while limitPlain() and normalisedFor() bring its results
 * into range, so a curve may overshoot or return NaN.
 */
#include "core/parameters/FloatParameter.h"

#include "core/parameters/ValueTexts.h"

FloatParameter::FloatParameter (int index, const juce::String& name, float a, float b, float value)
    : Parameter (index, name), minimum (juce::jmin (a, b)), maximum (juce::jmax (a, b))
{
    plain = limitPlain (value);
    // Runs the linear curve even for a curved kind, because its overrides are not reachable during
    // base construction.
    normalised = normalisedFor (plain);
}

FloatParameter::FloatParameter (const FloatParameter& other, int newIndex, const juce::String& newName)
    : Parameter (other, newIndex, newName), minimum (other.minimum), maximum (other.maximum)
{
    plain = other.plain.load();
    normalised = other.normalised.load();
}

std::unique_ptr<Parameter> FloatParameter::clone (int newIndex, const juce::String& newName) const
{
    return std::unique_ptr<Parameter> (new FloatParameter (*this, newIndex, newName));
}

void FloatParameter::updateNormalisedFromCurve()
{
    normalised = normalisedFor (plain);
}

//==============================================================================
int FloatParameter::getIntValue() const
{
    return truncateToInt (plain.load());
}

bool FloatParameter::getBoolValue() const
{
    // The middle of the curve decides, not the middle of the plain range: for OutputVolume the
    // switch point is 0 dB.
    return normalised.load() >= 0.5f;
}

juce::String FloatParameter::getValueText() const
{
    return generalText (plain.load());
}

juce::var FloatParameter::getValueVar() const
{
    return (double) plain.load();
}

juce::String FloatParameter::getPreciseValueText() const
{
    return significantDigitsText (9, plain.load());
}

//==============================================================================
void FloatParameter::setValue (float plainValue, bool notify)
{
    const auto newPlain = limitPlain (plainValue);
    // Derived from the limited value, so 12 in a range of 0 to 10 stores 10 and 1.0.
    store (newPlain, normalisedFor (newPlain), notify);
}

void FloatParameter::setNormalisedValue (float normalisedValue, bool notify)
{
    const auto n = limitToRange (normalisedValue, 0.0f, 1.0f);
    // Stores n as given instead of deriving it from the limited plain value. With OutputVolume and
    // a maximum of 6 dB, n = 1 gives 12 dB, stored as 6 dB with n still 1.
    store (limitPlain (toPlainValue (n)), n, notify);
}

void FloatParameter::setIntValue (int value, bool notify)
{
    setValue ((float) value, notify);
}

void FloatParameter::setBoolValue (bool value, bool notify)
{
    // Goes straight to the ends of both scales, because a curve need not meet the range's limits
    // at 0 and 1.
    store (value ? maximum : minimum, value ? 1.0f : 0.0f, notify);
}

void FloatParameter::setValueFromText (const juce::String& text, bool notify)
{
    setValue (readFloatText (text), notify);
}

void FloatParameter::copyValueFrom (const Parameter& other, bool notify)
{
    // Copies the plain value, not the position: 5 from a range of 0 to 10 stays 5 in 0 to 100,
    // where its normalised value is 0.05.
    setValue (other.getValue(), notify);
}

//==============================================================================
float FloatParameter::toPlainValue (float normalisedValue) const
{
    return normalisedValue * (maximum - minimum) + minimum;
}

float FloatParameter::toNormalisedValue (float plainValue) const
{
    return (plainValue - minimum) / (maximum - minimum);
}

//==============================================================================
float FloatParameter::limitPlain (float value) const noexcept
{
    // A NaN gain would turn the audio into NaN, so NaN gives the minimum.
    return limitToRange (value, minimum, maximum);
}

float FloatParameter::normalisedFor (float plainValue) const
{
    // An empty range (minimum equal to maximum) divides zero by zero.
    return limitToRange (toNormalisedValue (plainValue), 0.0f, 1.0f);
}

void FloatParameter::store (float newPlain, float newNormalised, bool notify)
{
    // The plain value alone decides whether something changed; if it is equal, the normalised
    // value stays as it was too.
    if (plain.exchange (newPlain) == newPlain)
        return;

    // Between the two writes another thread can read the new plain value with the old normalised
    // one. The notification comes after both, so listeners are not called halfway.
    normalised = newNormalised;

    if (notify)
        notifyValueChanged();
}
