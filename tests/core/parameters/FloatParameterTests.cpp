/*
 * Checks how float parameters keep values inside their range, turn them into text and map them to
 * the 0 to 1 scale and back. The plain kind maps in a straight line; the common kinds bend that
 * line, so their tests compare chosen points in both directions. Inputs that are not finite, or a
 * range without width, must still end on a value inside the range.
 */
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

#include "core/parameters/CommonFloatParameters.h"

TEST (FloatParameter, RangeValueAndText)
{
    // The two ends are given in reverse on purpose; the parameter puts them in order, as the next
    // checks show.
    FloatParameter p { 0, "p", 10.0f, 0.0f, 1.2345678f };

    EXPECT_EQ (p.getMinimum(), 0.0f);
    EXPECT_EQ (p.getMaximum(), 10.0f);
    // The short text keeps six significant digits, so reading it back gives 1.23457 and not the
    // original value.
    EXPECT_EQ (p.getValueText(), "1.23457");

    p.setValueFromText (p.getValueText(), false);
    EXPECT_FLOAT_EQ (p.getValue(), 1.23457f);

    p.setValue (20.0f, false);
    EXPECT_EQ (p.getValue(), 10.0f);
    EXPECT_EQ (p.getNormalisedValue(), 1.0f);

    // As a bool the parameter jumps to its ends: false is the minimum and true the maximum.
    p.setBoolValue (false, false);
    EXPECT_EQ (p.getValue(), 0.0f);
    EXPECT_FALSE (p.getBoolValue());
    p.setBoolValue (true, false);
    EXPECT_EQ (p.getValue(), 10.0f);
    EXPECT_TRUE (p.getBoolValue());

    p.setValue (2.5f, false);
    EXPECT_EQ (p.getValueText(), "2.5");
    EXPECT_EQ (p.getPreciseValueText(), "2.50000000");
    // Conversion to int cuts the fraction off: 2.5 gives 2.
    EXPECT_EQ (p.getIntValue(), 2);
}

TEST (FloatParameter, InfinitiesGoToTheirEndAndNaNToTheMinimum)
{
    FloatParameter p { 0, "p", -5.0f, 5.0f, 3.0f };

    struct NonFiniteCase
    {
        const char* what;
        // A callable, since the cases go through three different setters.
        std::function<void()> set;
        float expected;
    };

    // 1e39 is beyond the largest float, about 3.4e38, and has to end where infinity does.
    const NonFiniteCase cases[] = {
        { "text nan", [&p] { p.setValueFromText ("nan", false); }, -5.0f },
        { "text inf", [&p] { p.setValueFromText ("inf", false); }, 5.0f },
        { "text -inf", [&p] { p.setValueFromText ("-inf", false); }, -5.0f },
        { "text beyond float", [&p] { p.setValueFromText ("1e39", false); }, 5.0f },
        { "text below float", [&p] { p.setValueFromText ("-1e39", false); }, -5.0f },
        { "value NaN", [&p] { p.setValue (NAN, false); }, -5.0f },
        { "value inf", [&p] { p.setValue (INFINITY, false); }, 5.0f },
        { "normalised NaN", [&p] { p.setNormalisedValue (NAN, false); }, -5.0f },
        { "normalised inf", [&p] { p.setNormalisedValue (INFINITY, false); }, 5.0f },
        { "normalised -inf", [&p] { p.setNormalisedValue (-INFINITY, false); }, -5.0f },
    };

    for (const auto& c : cases)
    {
        // 3 is neither end of the range, so a setter that ignored its input would be noticed.
        p.setValue (3.0f, false);
        c.set();
        EXPECT_EQ (p.getValue(), c.expected) << c.what;
        EXPECT_EQ (p.getNormalisedValue(), c.expected > 0.0f ? 1.0f : 0.0f) << c.what;
    }
}

TEST (FloatParameter, EmptyRangeHasNormalisedZero)
{
    // Maximum minus minimum is zero, so the normalised value cannot come from a plain division; it
    // is defined as 0.
    FloatParameter p { 0, "p", 3.0f, 3.0f, 3.0f };
    EXPECT_EQ (p.getNormalisedValue(), 0.0f);

    p.setValue (7.0f, false);
    EXPECT_EQ (p.getValue(), 3.0f);
    p.setNormalisedValue (0.7f, false);
    EXPECT_EQ (p.getValue(), 3.0f);
}

TEST (CommonFloatParameters, CurvesMapBothWays)
{
    using namespace CommonFloatParameters;
    OutputVolume volume { 13, "Output Volume", -320.0f, 12.0f, 0.0f };
    AttDec1To500 attack { 1, "Attack", 1.0f, 500.0f, 1.0f };
    AttDec1To1000 decay { 2, "Decay", 1.0f, 1000.0f, 1.0f };
    Freq2To22kHz frequency { 3, "Frequency", 2.0f, 22000.0f, 2.0f };

    struct CurveCase
    {
        FloatParameter& parameter;
        float normalised, plain, tolerance;
    };

    // A tolerance of 0 demands the exact end of the range. Straight lines would put the middles at
    // -154, 250.5 and 500.5. The decay value matches a square instead: 1 + 0.5 * 0.5 * 999 =
    // 250.75.
    const CurveCase cases[] = {
        { volume, 0.0f, -320.0f, 0.0f }, { volume, 0.5f, 0.0f, 1.0e-5f },     { volume, 1.0f, 12.0f, 0.0f },
        { attack, 0.0f, 1.0f, 1.0e-4f }, { attack, 0.5f, 20.0f, 0.1f },       { attack, 1.0f, 500.0f, 0.01f },
        { decay, 0.0f, 1.0f, 0.0f },     { decay, 0.5f, 250.75f, 1.0e-3f },   { decay, 1.0f, 1000.0f, 0.0f },
        { frequency, 0.0f, 2.0f, 0.0f }, { frequency, 1.0f, 22000.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        c.parameter.setNormalisedValue (c.normalised, false);
        EXPECT_NEAR (c.parameter.getValue(), c.plain, c.tolerance)
            << c.parameter.getName() << " at normalised " << c.normalised;
    }

    // Back from plain values: 0 dB is the middle, +12 dB sits just below the top of the curve.
    volume.setValue (0.0f, false);
    EXPECT_NEAR (volume.getNormalisedValue(), 0.5f, 1.0e-6f);
    volume.setValue (12.0f, false);
    // The expected points fit a gain of 4x²: x = 0.5 gives gain 1, or 0 dB. 12 dB is a gain of
    // about 3.981, so x is the root of 3.981 / 4, or 0.99763. The top of the curve would be 12.04
    // dB, which is why normalised 1 is held at 12.
    EXPECT_NEAR (volume.getNormalisedValue(), 0.99763f, 1.0e-5f);
    volume.setValue (-6.02f, false);
    EXPECT_NEAR (volume.getNormalisedValue(), 0.354f, 1.0e-3f);
    EXPECT_EQ (volume.getValueText(), "-6.02");
}

TEST (CommonFloatParameters, CloneKeepsTheCurve)
{
    CommonFloatParameters::OutputVolume volume { 13, "Output Volume", -320.0f, 12.0f, -6.0f };
    const auto copy = volume.clone (14, "Copy");

    copy->setNormalisedValue (0.5f, false);
    // A copy that had fallen back to a straight line would give -154 here.
    EXPECT_NEAR (copy->getValue(), 0.0f, 1.0e-5f);
    EXPECT_NE (dynamic_cast<CommonFloatParameters::OutputVolume*> (copy.get()), nullptr);
}
