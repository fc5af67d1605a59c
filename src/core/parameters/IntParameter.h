#pragma once

#include "core/parameters/Parameter.h"

/**
    An integer parameter in [minimum, maximum]. The range may span the whole int range: every
    difference of bounds is taken in 64 bits. A non-finite value never reaches an int conversion:
    it sets the minimum.
*/
class IntParameter : public Parameter
{
public:
    /** The value is brought into [minimum, maximum]; the bounds are kept as given. */
    IntParameter (int index, const juce::String& name, int minimum, int maximum, int value);

    int getMinimum() const noexcept { return minimum; }
    int getMaximum() const noexcept { return maximum; }

    /** Ignored when m is above the maximum or equals the minimum; notifies when the value had to
        move into the new range. */
    void setMinimum (int m);

    /** Ignored when m is below the minimum or equals the maximum; notifies when the value had to
        move into the new range. */
    void setMaximum (int m);

    //==============================================================================
    std::unique_ptr<Parameter> clone (int newIndex, const juce::String& newName) const override;

    float getValue() const override { return (float) value.load(); }
    float getNormalisedValue() const override;
    int getIntValue() const override { return value.load(); }
    bool getBoolValue() const override { return value.load() != minimum; }
    juce::String getValueText() const override;
    juce::var getValueVar() const override { return value.load(); }

    void setValue (float plainValue, bool notify) override;
    void setNormalisedValue (float normalisedValue, bool notify) override;
    void setIntValue (int newValue, bool notify) override;
    void setBoolValue (bool newValue, bool notify) override;
    void setValueFromText (const juce::String& text, bool notify) override;
    void copyValueFrom (const Parameter& other, bool notify) override;

protected:
    IntParameter (const IntParameter& other, int newIndex, const juce::String& newName);

private:
    int minimum, maximum;
    std::atomic<int> value { 0 };

    /** v brought into the range: an infinity gives the end it points to, NaN the minimum. */
    int limit (double v) const noexcept;
    void store (int newValue, bool notify);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IntParameter)
};
