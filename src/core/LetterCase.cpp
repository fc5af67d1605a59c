/*
 * Converts and compares text by one fixed table of character runs, so the results do not depend on
 * the system's locale. toUpper and toLower read the table in opposite directions, one character in
 * and one out, and the string conversions apply them along the text. Comparison, list lookup and
 * substring search fold both sides through toUpper, not toLower, so they agree on which characters
 * count as the same.
 */
#include "core/LetterCase.h"

namespace
{
/** Characters first, first + step, ... up to last take upper case character + delta. */
struct CaseRun
{
    juce::juce_wchar first, last;
    // delta is added to reach upper case and subtracted to come back: 0x0061 - 32 is 0x0041,
    // 0x00FF + 121 is 0x0178. A step of 2 serves stretches where the cases alternate: 0x0102 is
    // the upper case of 0x0103, so the run from 0x0101 must pass over it.
    int delta, step;
};

// exFAT's up-case table as its formatting tools write it, in runs; every other character is its own upper case.
constexpr CaseRun upperCaseRuns[] = {
    { 0x0061, 0x007A, -32, 1 },   { 0x00E0, 0x00F6, -32, 1 },  { 0x00F8, 0x00FE, -32, 1 },
    { 0x00FF, 0x00FF, 121, 1 },   { 0x0101, 0x012F, -1, 2 },   { 0x0133, 0x0137, -1, 2 },
    { 0x013A, 0x0148, -1, 2 },    { 0x014B, 0x0177, -1, 2 },   { 0x017A, 0x017E, -1, 2 },
    { 0x0180, 0x0180, 195, 1 },   { 0x0183, 0x0185, -1, 2 },   { 0x0188, 0x0188, -1, 1 },
    { 0x018C, 0x018C, -1, 1 },    { 0x0192, 0x0192, -1, 1 },   { 0x0195, 0x0195, 97, 1 },
    { 0x0199, 0x0199, -1, 1 },    { 0x019A, 0x019A, 163, 1 },  { 0x019E, 0x019E, 130, 1 },
    { 0x01A1, 0x01A5, -1, 2 },    { 0x01A8, 0x01A8, -1, 1 },   { 0x01AD, 0x01AD, -1, 1 },
    { 0x01B0, 0x01B0, -1, 1 },    { 0x01B4, 0x01B6, -1, 2 },   { 0x01B9, 0x01B9, -1, 1 },
    { 0x01BD, 0x01BD, -1, 1 },    { 0x01BF, 0x01BF, 56, 1 },   { 0x01C6, 0x01C6, -2, 1 },
    { 0x01C9, 0x01C9, -2, 1 },    { 0x01CC, 0x01CC, -2, 1 },   { 0x01CE, 0x01DC, -1, 2 },
    { 0x01DD, 0x01DD, -79, 1 },   { 0x01DF, 0x01EF, -1, 2 },   { 0x01F3, 0x01F3, -2, 1 },
    { 0x01F5, 0x01F5, -1, 1 },    { 0x01F9, 0x021F, -1, 2 },   { 0x0223, 0x0233, -1, 2 },
    { 0x023A, 0x023A, 10795, 1 }, { 0x023C, 0x023C, -1, 1 },   { 0x023E, 0x023E, 10792, 1 },
    { 0x0242, 0x0242, -1, 1 },    { 0x0247, 0x024F, -1, 2 },   { 0x0253, 0x0253, -210, 1 },
    { 0x0254, 0x0254, -206, 1 },  { 0x0256, 0x0257, -205, 1 }, { 0x0259, 0x0259, -202, 1 },
    { 0x025B, 0x025B, -203, 1 },  { 0x0260, 0x0260, -205, 1 }, { 0x0263, 0x0263, -207, 1 },
    { 0x0268, 0x0268, -209, 1 },  { 0x0269, 0x0269, -211, 1 }, { 0x026B, 0x026B, 10743, 1 },
    { 0x026F, 0x026F, -211, 1 },  { 0x0272, 0x0272, -213, 1 }, { 0x0275, 0x0275, -214, 1 },
    { 0x027D, 0x027D, 10727, 1 }, { 0x0280, 0x0280, -218, 1 }, { 0x0283, 0x0283, -218, 1 },
    { 0x0288, 0x0288, -218, 1 },  { 0x0289, 0x0289, -69, 1 },  { 0x028A, 0x028B, -217, 1 },
    { 0x028C, 0x028C, -71, 1 },   { 0x0292, 0x0292, -219, 1 }, { 0x037B, 0x037D, 130, 1 },
    { 0x03AC, 0x03AC, -38, 1 },   { 0x03AD, 0x03AF, -37, 1 },  { 0x03B1, 0x03C1, -32, 1 },
    { 0x03C2, 0x03C2, -31, 1 },   { 0x03C3, 0x03CB, -32, 1 },  { 0x03CC, 0x03CC, -64, 1 },
    { 0x03CD, 0x03CE, -63, 1 },   { 0x03D9, 0x03EF, -1, 2 },   { 0x03F2, 0x03F2, 7, 1 },
    { 0x03F8, 0x03F8, -1, 1 },    { 0x03FB, 0x03FB, -1, 1 },   { 0x0430, 0x044F, -32, 1 },
    { 0x0450, 0x045F, -80, 1 },   { 0x0461, 0x0481, -1, 2 },   { 0x048B, 0x04BF, -1, 2 },
    { 0x04C2, 0x04CE, -1, 2 },    { 0x04CF, 0x04CF, -15, 1 },  { 0x04D1, 0x0513, -1, 2 },
    { 0x0561, 0x0586, -48, 1 },   { 0x1D7D, 0x1D7D, 3814, 1 }, { 0x1E01, 0x1E95, -1, 2 },
    { 0x1EA1, 0x1EF9, -1, 2 },    { 0x1F00, 0x1F07, 8, 1 },    { 0x1F10, 0x1F15, 8, 1 },
    { 0x1F20, 0x1F27, 8, 1 },     { 0x1F30, 0x1F37, 8, 1 },    { 0x1F40, 0x1F45, 8, 1 },
    { 0x1F51, 0x1F57, 8, 2 },     { 0x1F60, 0x1F67, 8, 1 },    { 0x1F70, 0x1F71, 74, 1 },
    { 0x1F72, 0x1F75, 86, 1 },    { 0x1F76, 0x1F77, 100, 1 },  { 0x1F78, 0x1F79, 128, 1 },
    { 0x1F7A, 0x1F7B, 112, 1 },   { 0x1F7C, 0x1F7D, 126, 1 },  { 0x1F80, 0x1F87, 8, 1 },
    { 0x1F90, 0x1F97, 8, 1 },     { 0x1FA0, 0x1FA7, 8, 1 },    { 0x1FB0, 0x1FB1, 8, 1 },
    { 0x1FB3, 0x1FB3, 9, 1 },     { 0x1FCC, 0x1FCC, -9, 1 },   { 0x1FD0, 0x1FD1, 8, 1 },
    { 0x1FE0, 0x1FE1, 8, 1 },     { 0x1FE5, 0x1FE5, 7, 1 },    { 0x1FFC, 0x1FFC, -9, 1 },
    { 0x214E, 0x214E, -28, 1 },   { 0x2170, 0x217F, -16, 1 },  { 0x2184, 0x2184, -1, 1 },
    { 0x24D0, 0x24E9, -26, 1 },   { 0x2C30, 0x2C5E, -48, 1 },  { 0x2C61, 0x2C61, -1, 1 },
    { 0x2C68, 0x2C6C, -1, 2 },    { 0x2C76, 0x2C76, -1, 1 },   { 0x2C81, 0x2CE3, -1, 2 },
    { 0x2D00, 0x2D25, -7264, 1 }, { 0xFF41, 0xFF5A, -32, 1 }
};

// Characters beyond this skip the table scan and stay as they are in both directions.
constexpr juce::juce_wchar lastTableCharacter = 0xffff;

// The range test comes first, so the difference is not negative when the remainder is taken. With
// first 0x0101 and step 2, 0x0103 is in (difference 2) and 0x0102 is out (difference 1).
bool isInRun (const CaseRun& run, juce::juce_wchar character) noexcept
{
    return character >= run.first && character <= run.last &&
           (character - run.first) % (juce::juce_wchar) run.step == 0;
}

template <typename Transform>
juce::String transformed (const juce::String& text, Transform transform)
{
    juce::String result;
    // Only a starting size: a converted character can need more bytes, as when 0x023A (two in
    // UTF-8) becomes 0x2C65 (three), and the string then grows.
    result.preallocateBytes (text.getNumBytesAsUTF8());

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        result += transform (p.getAndAdvance());

    return result;
}
} // namespace

juce::juce_wchar LetterCase::toUpper (juce::juce_wchar character) noexcept
{
    if (character > lastTableCharacter)
        return character;

    for (const auto& run : upperCaseRuns)
    {
        // This early exit needs the runs in ascending order of first. 0x00F7 lies past the run
        // ending at 0x00F6, then meets the one starting at 0x00F8 and is returned unchanged.
        if (character < run.first)
            break;

        if (isInRun (run, character))
            return (juce::juce_wchar) ((int) character + run.delta);
    }

    return character;
}

juce::juce_wchar LetterCase::toLower (juce::juce_wchar character) noexcept
{
    if (character > lastTableCharacter)
        return character;

    // No early exit as in toUpper, because the upper case characters are not in ascending order:
    // the run of 0x00FF gives 0x0178, the next one starts at 0x0100.
    for (const auto& run : upperCaseRuns)
    {
        // Works backwards: takes the character this run would have started from, then tests
        // whether the run holds it. 0x0041 + 32 gives 0x0061, which the first run has. Where two
        // characters share an upper case, the earlier run wins: 0x03A3 gives 0x03C2, not 0x03C3.
        const auto lower = (juce::juce_wchar) ((int) character - run.delta);

        if (isInRun (run, lower))
            return lower;
    }

    return character;
}

juce::String LetterCase::toUpperCase (const juce::String& text)
{
    return transformed (text, toUpper);
}

juce::String LetterCase::toLowerCase (const juce::String& text)
{
    return transformed (text, toLower);
}

bool LetterCase::isSameIgnoringCase (const juce::String& a, const juce::String& b) noexcept
{
    return isSameIgnoringCase (a.getCharPointer(), b.getCharPointer());
}

bool LetterCase::isSameIgnoringCase (juce::CharPointer_UTF8 p, juce::CharPointer_UTF8 q) noexcept
{
    for (;;)
    {
        const auto c = p.getAndAdvance(), d = q.getAndAdvance();

        // Equal characters skip both table scans. When one text ends first, its 0 meets a
        // character that does not fold to 0, so texts of different length return false here before
        // either pointer reads past its end.
        if (c != d && toUpper (c) != toUpper (d))
            return false;

        if (c == 0)
            return true;
    }
}

bool LetterCase::isAnySameIgnoringCase (const juce::StringArray& names, const juce::String& name) noexcept
{
    return indexOfIgnoringCase (names, name) >= 0;
}

// The first match in list order wins; an empty list gives -1.
int LetterCase::indexOfIgnoringCase (const juce::StringArray& names, const juce::String& name) noexcept
{
    for (int i = 0; i < names.size(); ++i)
        if (isSameIgnoringCase (names[i], name))
            return i;

    return -1;
}

bool LetterCase::containsIgnoringCase (const juce::String& text, const juce::String& part) noexcept
{
    for (auto start = text.getCharPointer();; ++start)
    {
        auto p = start;
        auto q = part.getCharPointer();

        while (! q.isEmpty() && ! p.isEmpty() && toUpper (*p) == toUpper (*q))
        {
            ++p;
            ++q;
        }

        // Tested before the end of text, so a match that finishes on the last character counts,
        // and an empty part is found in any text, even an empty one.
        if (q.isEmpty())
            return true;

        // The text ran out with some of part left; later starts have even fewer characters, so
        // none can match. Returning here also keeps start from moving past the terminator.
        if (p.isEmpty())
            return false;
    }
}
