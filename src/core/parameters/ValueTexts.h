#pragma once

#include <juce_core/juce_core.h>

/*
    Number texts of the parameter system. Every text is written in the C locale ("." as decimal
    point, no grouping), whatever locale the host process runs in.
*/

/** The value in fixed notation with exactly the given number of decimals, as printf's "%.*f". */
juce::String fixedText (double value, int decimals);

/** The value with six significant digits, as printf's "%g". */
juce::String generalText (double value);

/** The value rounded to the given number of significant digits, in fixed notation; 0 gives
    "0", "0.0" or "0.0" followed by more zeros. A non-finite value gives its general text. */
juce::String significantDigitsText (int digits, float value);

/** The shortest text of 6 to 9 significant digits that reads back as exactly the value, always
    with a decimal point and a digit after it ("12.0", "0.5"). */
juce::String roundTripFloatText (float value);

/** The text's leading number as a float (0 when there is none); a number beyond the float range
    reads as an infinity, and "nan" and "inf" read as such. */
float readFloatText (const juce::String& text);

/** Truncates toward zero, limited to the int range; NaN gives 0. */
int truncateToInt (double value);

/** The value brought into [low, high]: an infinity gives the end it points to, NaN gives low. */
float limitToRange (float value, float low, float high) noexcept;
