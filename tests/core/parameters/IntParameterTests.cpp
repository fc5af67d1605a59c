/*
 * Checks whole-number parameters and the two kinds built on the same idea, a list of named items
 * and MIDI notes, where the int is an index or a note number. The main concern is the way from
 * float to int: rounding, limits, NaN, and ranges as wide as int itself. The text tests add the
 * order in which names and numbers are tried.
 */
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "core/parameters/EnumParameter.h"
#include "core/parameters/NoteParameter.h"

namespace
{
constexpr auto intMin = std::numeric_limits<int>::min();
constexpr auto intMax = std::numeric_limits<int>::max();
} // namespace

TEST (IntParameter, NormalisedMappingRoundsHalvesUp)
{
    IntParameter p { 0, "p", 0, 10, 0 };
    // 0.45 of 10 is 4.5 and goes up to 5, while 4.4 goes down to 4. Values outside 0 to 1 stop at
    // the ends, and NaN gives the minimum.
    const std::pair<float, int> cases[] = { { 0.45f, 5 }, { 0.44f, 4 }, { 1.5f, 10 }, { -1.0f, 0 }, { NAN, 0 } };

    for (const auto& [normalised, expected] : cases)
    {
        // 7 is none of the expected results, so an ignored call would fail.
        p.setIntValue (7, false);
        p.setNormalisedValue (normalised, false);
        EXPECT_EQ (p.getIntValue(), expected) << "normalised " << normalised;
    }
}

TEST (IntParameter, InfinitiesGoToTheirEndAndNaNToTheMinimum)
{
    IntParameter p { 0, "p", -3, 3, 2 };
    const std::pair<float, int> cases[] = { { NAN, -3 }, { INFINITY, 3 }, { -INFINITY, -3 } };

    for (const auto& [value, expected] : cases)
    {
        p.setIntValue (2, false);
        p.setValue (value, false);
        EXPECT_EQ (p.getIntValue(), expected) << "value " << value;
        p.setIntValue (2, false);
        p.setNormalisedValue (value, false);
        EXPECT_EQ (p.getIntValue(), expected) << "normalised " << value;
    }

    // Far beyond int, so the limit must be applied before the conversion: converting an
    // out-of-range float to int is undefined in C++.
    p.setValue (1.0e30f, false);
    EXPECT_EQ (p.getIntValue(), 3);
    // Plain values are cut towards zero, unlike normalised ones, which are rounded.
    p.setValue (-2.9f, false);
    EXPECT_EQ (p.getIntValue(), -2);
}

TEST (IntParameter, FullIntRangeDoesNotOverflow)
{
    // The width of this range, 4294967295, does not fit in an int, so the subtraction needs a
    // wider type.
    IntParameter p { 0, "p", intMin, intMax, 0 };

    EXPECT_NEAR (p.getNormalisedValue(), 0.5f, 1.0e-6f);

    p.setNormalisedValue (1.0f, false);
    // A float cannot hold 2147483647 and rounds it up to 2147483648, one past the limit, so the
    // exact result shows that the mapping copes with this end.
    EXPECT_EQ (p.getIntValue(), intMax);
    EXPECT_EQ (p.getNormalisedValue(), 1.0f);

    p.setNormalisedValue (0.0f, false);
    EXPECT_EQ (p.getIntValue(), intMin);
    EXPECT_EQ (p.getNormalisedValue(), 0.0f);
}

TEST (IntParameter, SingleValueRangeHasNormalisedZero)
{
    IntParameter p { 0, "p", 4, 4, 4 };
    EXPECT_EQ (p.getNormalisedValue(), 0.0f);

    // A single item has index 0 as both minimum and maximum, so every normalised value selects it.
    EnumParameter single { 1, "e", "Only", "Only" };
    EXPECT_EQ (single.getNormalisedValue(), 0.0f);
    single.setNormalisedValue (0.8f, false);
    EXPECT_EQ (single.getValueText(), "Only");
}

TEST (EnumParameter, ItemsAndTextParse)
{
    // The int value is the position in the list, not the number written there: "100" is item 3.
    EnumParameter frequency { 2, "Low Frequency", "20;30;60;100", "100" };
    EXPECT_EQ (frequency.getIntValue(), 3);
    EXPECT_EQ (frequency.getValueText(), "100");
    EXPECT_EQ (frequency.getMaximum(), 3);

    const std::pair<const char*, const char*> parses[] = {
        { "30", "30" },   // an item's name
        { "60 ", "100" }, // no item; the float 60 is beyond 1, so the last item
        { "0.4", "30" },  // no item; normalised 0.4 of 3 rounds to 1
        { "nan", "20" },  // never reaches an int conversion
        { "abc", "20" },
    };

    for (const auto& [text, expected] : parses)
    {
        frequency.setValueFromText (text, false);
        EXPECT_EQ (frequency.getValueText(), expected) << "text \"" << text << "\"";
    }

    // The space after the semicolon is trimmed from the item's name.
    EnumParameter mode { 3, "Mode", "Attenuation; Boost", "Boost" };
    EXPECT_EQ (mode.getItems(), juce::StringArray ({ "Attenuation", "Boost" }));
    EXPECT_EQ (mode.getIntValue(), 1);

    // Empty entries are kept, also at the end, so later items do not change their index.
    EnumParameter gaps { 4, "Gaps", "a;;b;", "b" };
    EXPECT_EQ (gaps.getItems(), juce::StringArray ({ "a", "", "b", "" }));

    EnumParameter none { 5, "None", "", "" };
    EXPECT_EQ (none.getMaximum(), 1);
    EXPECT_EQ (none.getValueText(), "");
}

TEST (EnumParameter, CloneKeepsItems)
{
    EnumParameter mode { 3, "Mode", "Triode;Clean", "Clean" };
    // The copy takes over the current value along with the items, so it starts on "Clean".
    const auto copy = mode.clone (15, "Copy");
    EXPECT_EQ (copy->getValueText(), "Clean");
    copy->setValueFromText ("Triode", false);
    EXPECT_EQ (copy->getIntValue(), 0);
}

TEST (NoteParameter, ReadsAndWritesNoteNames)
{
    NoteParameter note { 0, "Note", "C-5" };
    EXPECT_EQ (note.getIntValue(), 60);

    // Letters are read in either case. "0.5" is no note name, so it counts as normalised: 63.5 of
    // 127 rounds up to 64, E-5. Text that is neither gives note 0.
    const std::pair<const char*, const char*> parses[] = {
        { "C#5", "C#5" },
        { "g-H", "G-H" },
        { "0.5", "E-5" },
        { "X9", "C-0" },
    };

    for (const auto& [text, expected] : parses)
    {
        note.setValueFromText (text, false);
        EXPECT_EQ (note.getValueText(), expected) << "text \"" << text << "\"";
    }

    EXPECT_EQ (NoteParameter (1, "Bad", "X9").getIntValue(), 0);
}
