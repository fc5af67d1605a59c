/*
 * Turns numbers into locale-independent text and back. The writers end in toCharsText, which uses
 * std::to_chars; roundTripFloatText tries significantDigitsText with growing precision and keeps
 * the first text that reads back equal. The remaining functions bring values into a range before a
 * narrowing conversion.
 */
#include "core/parameters/ValueTexts.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace
{
juce::String toCharsText (double value, std::chars_format format, int precision)
{
    // Fixed notation of the largest double needs 309 digits before the point.
    char buffer[400];
    const auto result = std::to_chars (buffer, buffer + sizeof (buffer), value, format, precision);

    if (result.ec != std::errc())
        return {};

    return juce::String (buffer, (size_t) (result.ptr - buffer));
}
} // namespace

juce::String fixedText (double value, int decimals)
{
    // The cap keeps the text within the buffer: sign, 309 digits, point and 60 decimals make 371
    // characters.
    return toCharsText (value, std::chars_format::fixed, juce::jlimit (0, 60, decimals));
}

juce::String generalText (double value)
{
    return toCharsText (value, std::chars_format::general, 6);
}

juce::String significantDigitsText (int digits, float value)
{
    if (! std::isfinite (value))
        return generalText (value);

    // Zero has no logarithm to take a magnitude from. Three digits give "0.00".
    if (value == 0.0f)
    {
        if (digits < 2)
            return "0";

        return "0.0" + juce::String::repeatedString ("0", digits - 2);
    }

    // Single precision on purpose: a float such as 0.001f then counts as an exact power of ten.
    const float magnitude = std::ceil (std::log10 (std::abs (value)));
    // Decimals needed: 123.456 has magnitude 3, so 6 digits leave 3 decimals. A negative result
    // rounds before the point: 1234567 becomes 1234570.
    const auto exponent = digits - (int) magnitude;
    const auto scale = std::pow (10.0, (double) exponent);
    const auto rounded = std::round ((double) value * scale) / scale;
    return fixedText (rounded, juce::jmax (exponent, 0));
}

juce::String roundTripFloatText (float value)
{
    if (! std::isfinite (value))
        return significantDigitsText (9, value);

    // Nine digits identify any float, so this stands when no shorter text matches.
    auto text = significantDigitsText (9, value);

    for (int digits = 6; digits < 9; ++digits)
    {
        const auto candidate = significantDigitsText (digits, value);

        if (candidate.getFloatValue() == value)
        {
            text = candidate;
            break;
        }
    }

    // Zeros are trimmed only after a point: "12.0000" ends as "12.0", while "1000000" keeps its
    // zeros and gains ".0".
    if (text.containsChar ('.'))
        text = text.trimCharactersAtEnd ("0");
    else
        text << '.';

    if (text.endsWithChar ('.'))
        text << '0';

    return text;
}

float readFloatText (const juce::String& text)
{
    const auto value = text.getDoubleValue();

    if (value > (double) std::numeric_limits<float>::max())
        return std::numeric_limits<float>::infinity();

    if (value < (double) std::numeric_limits<float>::lowest())
        return -std::numeric_limits<float>::infinity();

    return (float) value;
}

int truncateToInt (double value)
{
    if (std::isnan (value))
        return 0;

    // Limited before the cast, because converting an out-of-range double to int is undefined.
    return (int) juce::jlimit ((double) std::numeric_limits<int>::min(), (double) std::numeric_limits<int>::max(),
                               std::trunc (value));
}

float limitToRange (float value, float low, float high) noexcept
{
    return std::isnan (value) ? low : juce::jlimit (low, high, value);
}
