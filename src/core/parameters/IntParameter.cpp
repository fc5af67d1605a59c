/*
 * Holds an integer within a movable range. The setters convert their input, bring it into the
 * range and pass it to store(), which swaps the value and notifies on a change. Moving a bound
 * limits the current value again.
 */
#include "core/parameters/IntParameter.h"

#include <cmath>

#include "core/parameters/ValueTexts.h"

IntParameter::IntParameter (int index, const juce::String& name, int minimumValue, int maximumValue, int initialValue)
    : Parameter (index, name), minimum (minimumValue), maximum (maximumValue)
{
    value = limit (initialValue);
}

IntParameter::IntParameter (const IntParameter& other, int newIndex, const juce::String& newName)
    : Parameter (other, newIndex, newName), minimum (other.minimum), maximum (other.maximum)
{
    value = other.value.load();
}

std::unique_ptr<Parameter> IntParameter::clone (int newIndex, const juce::String& newName) const
{
    return std::unique_ptr<Parameter> (new IntParameter (*this, newIndex, newName));
}

void IntParameter::setMinimum (int m)
{
    // A bound that would cross the other is refused, so the order matters: to go from 0..10 to
    // 20..30, set the maximum first, as a minimum of 20 is refused while the maximum is 10.
    if (m > maximum || m == minimum)
        return;

    minimum = m;
    const auto old = value.load();

    if (value.exchange (limit (old)) != old)
        notifyValueChanged();
}

void IntParameter::setMaximum (int m)
{
    if (m < minimum || m == maximum)
        return;

    maximum = m;
    const auto old = value.load();

    // There is no notify flag here: lowering the maximum from 10 to 5 turns a value of 8 into 5
    // and always notifies.
    if (value.exchange (limit (old)) != old)
        notifyValueChanged();
}

//==============================================================================
float IntParameter::getNormalisedValue() const
{
    // Widened to 64 bits because the distance between two ints, such as the lowest and the
    // highest, can overflow an int.
    const auto range = (juce::int64) maximum - minimum;

    // One value only (a one-item enum included): nothing to divide.
    if (range <= 0)
        return 0.0f;

    return (float) ((juce::int64) value.load() - minimum) / (float) range;
}

juce::String IntParameter::getValueText() const
{
    return juce::String (value.load());
}

//==============================================================================
void IntParameter::setValue (float plainValue, bool notify)
{
    // Cuts toward zero, so -2.7 becomes -2.
    store (limit (std::trunc (plainValue)), notify);
}

void IntParameter::setNormalisedValue (float normalisedValue, bool notify)
{
    const auto n = limitToRange (normalisedValue, 0.0f, 1.0f);
    const float scaled = n * (float) ((juce::int64) maximum - minimum);
    // Rounds the distance from the minimum, halves upwards, so negative ranges step alike: for
    // -3..0, n = 0.5 gives 1.5, rounded to 2, and the value -1.
    store (limit (std::trunc ((double) minimum + std::floor ((double) scaled + 0.5))), notify);
}

void IntParameter::setIntValue (int newValue, bool notify)
{
    store (limit (newValue), notify);
}

void IntParameter::setBoolValue (bool newValue, bool notify)
{
    store (newValue ? maximum : minimum, notify);
}

void IntParameter::setValueFromText (const juce::String& text, bool notify)
{
    // Reads a plain integer, not a normalised value; text without a leading number counts as 0 and
    // is then limited.
    store (limit (text.getIntValue()), notify);
}

void IntParameter::copyValueFrom (const Parameter& other, bool notify)
{
    store (limit (other.getIntValue()), notify);
}

//==============================================================================
int IntParameter::limit (double v) const noexcept
{
    // Written as a negation so that NaN, which fails every comparison, also ends at the minimum.
    if (! (v >= (double) minimum))
        return minimum;

    // The upper limit is applied while still a double, so the cast cannot overflow: 1e12 with a
    // maximum of 10 gives 10.
    return (int) juce::jmin (v, (double) maximum);
}

void IntParameter::store (int newValue, bool notify)
{
    // Does no limiting itself; callers must pass a value already in range.
    if (value.exchange (newValue) != newValue && notify)
        notifyValueChanged();
}
