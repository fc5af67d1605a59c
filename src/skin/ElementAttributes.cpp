/*
 * Turns the attribute texts of a GUI description into numbers, colours, justifications, borders
 * and ranges, and puts multi-line texts into labels. The functions keep no changing state. Those
 * for lists share one way of splitting at semicolons and lean on JUCE reading a missing token as
 * an empty string and an empty string as 0, so short lists need no checks of their own.
 */
#include "skin/ElementAttributes.h"

namespace
{
juce::StringArray splitAtSemicolons (const juce::String& text)
{
    // No quote characters, and empty tokens stay: "a;;b" is three tokens, "5;" two.
    return juce::StringArray::fromTokens (text, ";", "");
}
} // namespace

juce::uint32 parseHexNumber (const juce::String& text)
{
    juce::uint32 value = 0;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        // Anything but a hex digit gives -1 and is dropped, so "#1a" reads as 0x1a, which is 26.
        // With nine digits, as in "123456789", the leading 1 is shifted out and 0x23456789
        // remains.
        const auto digit = juce::CharacterFunctions::getHexDigitValue (p.getAndAdvance());

        if (digit >= 0)
            value = (value << 4) | (juce::uint32) digit;
    }

    return value;
}

juce::Colour parseColour (const juce::String& text)
{
    return juce::Colour (parseHexNumber (text));
}

juce::Justification parseJustification (const juce::String& text)
{
    static const std::pair<const char*, int> names[] = {
        { "left", juce::Justification::left },
        { "right", juce::Justification::right },
        { "horizontallyCentred", juce::Justification::horizontallyCentred },
        { "top", juce::Justification::top },
        { "bottom", juce::Justification::bottom },
        { "verticallyCentred", juce::Justification::verticallyCentred },
        { "horizontallyJustified", juce::Justification::horizontallyJustified },
        { "centred", juce::Justification::centred },
        { "centredLeft", juce::Justification::centredLeft },
        { "centredRight", juce::Justification::centredRight },
        { "centredTop", juce::Justification::centredTop },
        { "centredBottom", juce::Justification::centredBottom },
        { "topLeft", juce::Justification::topLeft },
        { "topRight", juce::Justification::topRight },
        { "bottomLeft", juce::Justification::bottomLeft },
        { "bottomRight", juce::Justification::bottomRight },
    };

    for (const auto& [name, flags] : names)
        if (text == name)
            return flags;

    return juce::Justification::topLeft;
}

juce::BorderSize<int> parseBorderSpec (const juce::String& text)
{
    if (! text.containsChar (';'))
        return juce::BorderSize<int> (text.getIntValue());

    const auto tokens = splitAtSemicolons (text);
    // An index past the last token yields an empty string, so "4;2" gives top 4, left 2 and 0 for
    // bottom and right.
    return { tokens[0].getIntValue(), tokens[1].getIntValue(), tokens[2].getIntValue(), tokens[3].getIntValue() };
}

juce::Range<int> parseRangeSpec (const juce::String& text)
{
    if (! text.containsChar (';'))
        return juce::Range<int>::emptyRange (text.getIntValue());

    const auto tokens = splitAtSemicolons (text);
    // between() orders its arguments: "9;3" gives 3 to 9, and "5;" gives 0 to 5 because its second
    // token is empty.
    return juce::Range<int>::between (tokens[0].getIntValue(), tokens[1].getIntValue());
}

int setMultiLineLabelText (juce::Label& label, const juce::String& text)
{
    const auto lines = splitAtSemicolons (text);
    label.setText (lines.joinIntoString ("\n"), juce::dontSendNotification);
    return lines.size();
}

int measureMultiLineText (juce::Label& label, const juce::String& text, const juce::Font& font, float& widest)
{
    // Cleared first, so an empty text, which has no tokens, reports 0 and not the caller's old
    // value.
    widest = 0.0f;

    for (const auto& line : splitAtSemicolons (text))
        widest = juce::jmax (widest, font.getStringWidthFloat (line));

    return setMultiLineLabelText (label, text);
}
