/*
 * Checks the texts that parameter values and plain floats turn into, one table of examples per
 * topic. The first two helpers build a temporary float parameter, give it a format code and a
 * unit, and return what Parameter::formatValueText makes of it. Further tests cover the decibel
 * format with its minus infinity, parameters that have no display format, and the free number
 * functions. The last test swaps the process-wide C++ locale while it makes its texts, so it must
 * put the old one back before it checks anything.
 */
#include <cmath>
#include <gtest/gtest.h>
#include <locale>

#include "core/parameters/CommonFloatParameters.h"
#include "core/parameters/EnumParameter.h"
#include "core/parameters/StateParameter.h"
#include "core/parameters/ValueTextFormatter.h"
#include "core/parameters/ValueTexts.h"

namespace
{
// One table row. The value is a plain value in the first table and a normalised one in the second,
// depending on which helper the test passes it to.
struct DisplayCase
{
    int format;
    const char* unit;
    float value;
    const char* expected;
};

juce::String displayText (int format, const juce::String& unit, float plainValue)
{
    // The range of a million either way keeps each plain value of the table inside the limits, so
    // the text shows formatting and not clamping.
    FloatParameter p { 0, "p", -1.0e6f, 1.0e6f, plainValue };
    p.setDisplayFormat (format);
    p.setUnit (unit);
    return Parameter::formatValueText (p);
}

juce::String displayTextOfNormalised (int format, const juce::String& unit, float normalised)
{
    // With a range of 0 to 1 the plain and the normalised value are the same number.
    FloatParameter p { 0, "p", 0.0f, 1.0f, normalised };
    p.setDisplayFormat (format);
    p.setUnit (unit);
    return Parameter::formatValueText (p);
}

/** Writes numbers with a decimal comma, as some hosts' locales do. */
struct CommaDecimalPoint : std::numpunct<char>
{
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // Groups of three digits: a stream that used this facet would write 1234.5 with two decimals
    // as "1.234,50".
    std::string do_grouping() const override { return "\3"; }
};
} // namespace

TEST (DisplayTexts, ByFormatCode)
{
    // The rows fix where a format cuts and where it rounds. Format 1 cuts 5.9 to "5", while format
    // 12 divides 1260 by 1000 and rounds 1.26 to "1.3". Format 15 adds the "k" from 1000 on, so
    // 999 stays "999". Format 18 keeps three significant digits: 12345.6 becomes "12.3k". Format
    // 24 gives an empty text even with a unit.
    const DisplayCase cases[] = {
        { 0, "dB", 0.5f, "0.5dB" },
        { 1, "", 5.9f, "5" },
        { 3, "", 3.0f, "3.00" },
        { 3, "", -0.001f, "-0.00" },
        { 6, "", 0.0f, "0" },
        { 6, "", 2.7f, "+2" },
        { 6, "", -2.7f, "-2" },
        { 8, "", 0.0f, "0" },
        { 8, "", 1.5f, "+1.50" },
        { 8, "dB", -1.5f, "-1.50dB" },
        { 12, "", 7000.0f, "7" },
        { 12, "", 1260.0f, "1.3" },
        { 13, "", 1260.0f, "1.26" },
        { 14, "", 999.9f, "999" },
        { 14, "Hz", 22000.0f, "22kHz" },
        { 15, "", 999.0f, "999" },
        { 15, "", 1000.0f, "1k" },
        { 15, "", 1260.0f, "1.3k" },
        { 15, "", 2000.0f, "2k" },
        { 15, "", 7000.0f, "7k" },
        { 16, "Hz", 1260.0f, "1.26kHz" },
        { 17, "", -1.25f, "-1" },
        { 18, "", 1.2345f, "1.23" },
        { 18, "", 12.345f, "12.3" },
        { 18, "", 123.45f, "123" },
        { 18, "", 1234.5f, "1.23k" },
        { 18, "", 12345.6f, "12.3k" },
        { 19, "", 1234.5f, "1234" },
        { 22, "s", 0.0025f, "2.50 milli s" },
        { 23, "s", 0.0025f, "2.50 ms" },
        { 22, "s", 0.00000005f, "50.0 nano s" },
        { 23, "s", 0.00000005f, "50.0 ns" },
        { 23, "s", 0.00002f, "20.0 \xc2\xb5s" },
        { 22, "s", 150.0f, "150 s" },
        { 24, "dB", 1.0f, "" },
    };

    // Both texts are wrapped as UTF-8 because the micro sign takes two bytes, which a plain char
    // pointer would not decode as one character.
    for (const auto& c : cases)
        EXPECT_EQ (displayText (c.format, juce::CharPointer_UTF8 (c.unit), c.value),
                   juce::String (juce::CharPointer_UTF8 (c.expected)))
            << "format " << c.format << ", value " << c.value;
}

TEST (DisplayTexts, OfNormalisedValues)
{
    // Format 20 shows both shares of a mix: 0.333 gives 66.7 and 33.3, rounded to "67/33". Format
    // 21 takes its two side names from the unit and lowers only the side turned away from: at 0.25
    // the left stays at 100% and the right gets 0.25 * 2 = 50%.
    const DisplayCase cases[] = {
        { 20, "", 0.333f, "67/33" },
        { 20, "", 0.25f, "75/25" },
        { 21, "L;R", 0.5f, "L 100% / 100% R" },
        { 21, "L;R", 0.25f, "L 100% / 50% R" },
        { 21, "L;R", 1.0f, "L 0% / 100% R" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (displayTextOfNormalised (c.format, c.unit, c.value), c.expected)
            << "format " << c.format << ", normalised " << c.value;
}

TEST (DisplayTexts, DecibelsWithMinusInfinity)
{
    CommonFloatParameters::OutputVolume volume { 13, "Output Volume", -320.0f, 12.0f, 0.0f };
    volume.setDisplayFormat (11);
    volume.setUnit ("dB");

    // Decimals are cut, not rounded: 2.96 shows "+2.9dB". A value that cuts to zero, such as
    // -0.05, loses its sign and its decimals.
    const std::pair<float, const char*> cases[] = {
        { 0.0f, "0dB" }, { 2.96f, "+2.9dB" }, { -0.05f, "0dB" }, { -6.04f, "-6.0dB" }, { -320.0f, "-inf." }
    };

    for (const auto& [value, expected] : cases)
    {
        volume.setValue (value, false);
        EXPECT_EQ (Parameter::formatValueText (volume), expected) << "value " << value;
    }

    // Normalised zero is the bottom of the range, -320, so it must read the same as that plain
    // value.
    volume.setNormalisedValue (0.0f, false);
    EXPECT_EQ (Parameter::formatValueText (volume), "-inf.");
}

TEST (DisplayTexts, WithoutFormatShowValueTextAndUnit)
{
    StateParameter active { 14, "Active", "On" };
    EnumParameter mode { 3, "Mode", "Attenuation;Boost", "Boost" };
    EXPECT_EQ (Parameter::formatValueText (active), "On");
    EXPECT_EQ (Parameter::formatValueText (mode), "Boost");

    struct Formatter : ValueTextFormatter
    {
        // The added "#" proves that the text went through the formatter and did not come straight
        // from the parameter.
        juce::String getValueText (const Parameter& p) override { return "#" + p.getValueText(); }
    } formatter;

    mode.setValueTextFormatter (&formatter);
    EXPECT_EQ (Parameter::formatValueText (mode), "#Boost");
}

TEST (SignificantDigitsText, Examples)
{
    // Leading zeros do not count as digits, except for zero itself: nine digits of 0.0 are the
    // zero and eight decimals. With fewer digits than the integer part has, the number is rounded
    // in front of the point, so 1234 at three digits gives "1230".
    const std::tuple<int, float, const char*> cases[] = {
        { 9, 0.5f, "0.500000000" },
        { 9, 12.5f, "12.5000000" },
        { 9, 1000.0f, "1000.000000" },
        { 9, 0.001f, "0.001000000047" },
        { 9, -2.5f, "-2.50000000" },
        { 9, 0.0f, "0.00000000" },
        { 2, 0.0f, "0.0" },
        { 1, 0.0f, "0" },
        { 3, 1234.0f, "1230" },
        { 9, NAN, "nan" },
        { 9, INFINITY, "inf" },
    };

    for (const auto& [digits, value, expected] : cases)
        EXPECT_EQ (significantDigitsText (digits, value), expected) << digits << " digits of " << value;
}

TEST (RoundTripFloatText, IsShortAndReadsBackExactly)
{
    const std::pair<float, const char*> cases[] = {
        { 0.5f, "0.5" },       { 12.0f, "12.0" },           { 0.0f, "0.0" }, { 2.25f, "2.25" },
        { -320.0f, "-320.0" }, { 1234567.0f, "1234567.0" }, { 0.1f, "0.1" },
    };

    for (const auto& [value, expected] : cases)
        EXPECT_EQ (roundTripFloatText (value), expected) << "value " << value;

    // Exact comparison is intended here: the text must carry enough digits to give back the very
    // same float.
    for (const auto value : { 1.2345678f, 3.14159274f, 1.0e-7f, 98765.4321f, -0.3333333f })
        EXPECT_EQ (roundTripFloatText (value).getFloatValue(), value) << "value " << value;
}

TEST (NumberTexts, IgnoreTheProcessLocale)
{
    // The new locale owns the facet and deletes it. All four texts are made while this locale is
    // the global one.
    const auto previous = std::locale::global (std::locale (std::locale::classic(), new CommaDecimalPoint()));

    const auto fixed = fixedText (1234.5, 2);
    const auto general = generalText (0.5);
    const auto display = displayText (8, "", 1234.5f);
    const auto roundTrip = roundTripFloatText (2.25f);

    // Restored before the checks, so that neither their output nor later tests run with the
    // decimal comma.
    std::locale::global (previous);

    EXPECT_EQ (fixed, "1234.50");
    EXPECT_EQ (general, "0.5");
    EXPECT_EQ (display, "+1234.50");
    EXPECT_EQ (roundTrip, "2.25");
}
