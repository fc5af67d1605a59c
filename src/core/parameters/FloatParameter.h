#pragma once

#include "core/parameters/Parameter.h"

/**
    A float parameter with a plain value in [minimum, maximum] and a normalised value in [0, 1],
    joined by a curve; this class has the linear curve, the kinds in CommonFloatParameters
    others. Both values are atomics of their own. A non-finite value or text never gets stored:
    it sets the minimum.
*/
class FloatParameter : public Parameter
{
public:
    /** The range runs from the smaller to the larger of a and b. */
    FloatParameter (int index, const juce::String& name, float a, float b, float value);

    float getMinimum() const noexcept { return minimum; }
    float getMaximum() const noexcept { return maximum; }

    //==============================================================================
    std::unique_ptr<Parameter> clone (int newIndex, const juce::String& newName) const override;

    float getValue() const override { return plain.load(); }
    float getNormalisedValue() const override { return normalised.load(); }
    int getIntValue() const override;
    bool getBoolValue() const override;
    juce::String getValueText() const override;
    juce::var getValueVar() const override;
    juce::String getPreciseValueText() const override;

    void setValue (float plainValue, bool notify) override;
    void setNormalisedValue (float normalisedValue, bool notify) override;
    void setIntValue (int value, bool notify) override;
    void setBoolValue (bool value, bool notify) override;
    void setValueFromText (const juce::String& text, bool notify) override;
    void copyValueFrom (const Parameter& other, bool notify) override;

    //==============================================================================
    /** The curve; the result is brought into the range by the callers. */
    virtual float toPlainValue (float normalisedValue) const;
    virtual float toNormalisedValue (float plainValue) const;

protected:
    FloatParameter (const FloatParameter& other, int newIndex, const juce::String& newName);

    /** Derives the normalised value from the plain one with this object's curve; the curved kinds
        call it from their constructors, where the base constructor could not reach their curve. */
    void updateNormalisedFromCurve();

private:
    float minimum, maximum;
    std::atomic<float> plain { 0.0f }, normalised { 0.0f };

    float limitPlain (float value) const noexcept;
    float normalisedFor (float plainValue) const;
    void store (float newPlain, float newNormalised, bool notify);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FloatParameter)
};
