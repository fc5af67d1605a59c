#include <gtest/gtest.h>
#include <tuple>

#include "core/LetterCase.h"
#include "support/CaseInsensitiveDisk.h"
#include "support/JucePrinters.h"
#include "support/ScopedCLocale.h"
#include "support/TempFolder.h"

namespace
{
juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}
} // namespace

TEST (LetterCase, NamesAreTheSameApartFromLetterCaseAsExFatCompares)
{
    const ScopedCLocale cLocale;
    ASSERT_EQ (ScopedCLocale::current(), "C");

    const struct
    {
        const char *a, *b;
        bool same;
    } cases[] = {
        { "kick", "KICK", true },
        { "kick", "kicks", false },
        { "", "", true },
        { "", "a", false },
        { "ärger", "ÄRGER", true },
        { "Ωmega", "ωMEGA", true },
        { "ёлка", "ЁЛКА", true },
        { "ÿ", "Ÿ", true }, // the one Latin-1 letter whose upper case lies beyond it
        { "ς", "Σ", true }, // final sigma
        { "ǆ", "Ǆ", true },
        { "ǅ", "Ǆ", false },  // title case: the up-case table leaves it as it is
        { "ı", "I", false },  // dotless i
        { "ß", "SS", false }, // no one-letter upper case
        { "ß", "ẞ", false },
        { "ａ", "Ａ", true },                              // full width
        { "ⴀ", "Ⴀ", true },                                // Georgian
        { "\xf0\x90\x90\xa8", "\xf0\x90\x90\x80", false }, // beyond the Basic Multilingual Plane
        { "Straße", "STRASSE", false },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (LetterCase::isSameIgnoringCase (utf8 (c.a), utf8 (c.b)), c.same) << c.a << " / " << c.b;
        EXPECT_EQ (LetterCase::isSameIgnoringCase (utf8 (c.b), utf8 (c.a)), c.same) << c.b << " / " << c.a;
    }

    EXPECT_EQ (LetterCase::toUpperCase (utf8 ("ärger Ωmega")), utf8 ("ÄRGER ΩMEGA"));
    EXPECT_EQ (LetterCase::toLowerCase (utf8 ("ÄRGER ΩMEGA")), utf8 ("ärger ωmega"));
    EXPECT_TRUE (LetterCase::isAnySameIgnoringCase ({ "Snare", utf8 ("Ärger") }, utf8 ("äRGER")));
    EXPECT_FALSE (LetterCase::isAnySameIgnoringCase ({ "Snare", utf8 ("Ärger") }, utf8 ("Arger")));
}

TEST (LetterCase, ATextContainsAPartInOtherLettersWhateverTheLocale)
{
    const ScopedCLocale cLocale;
    ASSERT_EQ (ScopedCLocale::current(), "C");

    const struct
    {
        const char *text, *part;
        bool contains;
    } cases[] = {
        { "Bass Ärger 2", "äRGER", true },
        { "ärger", "ÄRGER", true },
        { "Ωmega Pad", "ωMEGA", true },
        { "Kick", "", true },
        { "", "", true },
        { "", "a", false },
        { "Kick", "KICKS", false }, // the text ends in the middle of the part
        { "aab", "AB", true },      // a near match first, then the match
        { "Straße", "STRASSE", false },
        { "ärger", "arger", false },
        { "\xf0\x90\x90\xa8x", "\xf0\x90\x90\x80X", false }, // beyond the Basic Multilingual Plane
    };

    for (const auto& c : cases)
        EXPECT_EQ (LetterCase::containsIgnoringCase (utf8 (c.text), utf8 (c.part)), c.contains)
            << c.text << " / " << c.part;

    EXPECT_EQ (LetterCase::indexOfIgnoringCase ({ "Snare", utf8 ("Ärger"), utf8 ("ärger") }, utf8 ("ÄRGER")), 1);
    EXPECT_EQ (LetterCase::indexOfIgnoringCase ({ "Snare" }, utf8 ("Ärger")), -1);
}

TEST (LetterCase, AgreesWithAFolderThatIgnoresLetterCase)
{
    const TempFolder temp;
    const auto usb = temp.folder.getChildFile ("usb");
    const CaseInsensitiveDisk disk (usb);

    if (! disk.isMounted())
        GTEST_SKIP() << "needs root, a loop device and exfat-fuse";

    // Every letter that has an upper case in the table names the file of its upper case there and the reverse, and
    // the letters that the table leaves alone (though Unicode gives them an upper case) name a file of their own.
    juce::StringArray disagreements;

    for (juce::juce_wchar c = 0x61; c < 0xfff0; ++c)
    {
        const auto upper = LetterCase::toUpper (c);

        if (upper == c || (c >= 0xd800 && c < 0xe000))
            continue;

        // Each direction under names of its own: the kernel keeps what a look-up found for a while.
        for (const auto& [made, lookedUp, prefix] :
             { std::tuple (c, upper, "lower "), std::tuple (upper, c, "upper ") })
        {
            const auto file = usb.getChildFile (prefix + juce::String::charToString (made));

            if (! file.create().wasOk())
                continue;

            if (! usb.getChildFile (prefix + juce::String::charToString (lookedUp)).existsAsFile())
                disagreements.add (juce::String (prefix) + juce::String::toHexString ((int) made));

            file.deleteFile();
        }
    }

    const std::pair<juce::juce_wchar, juce::juce_wchar> leftAlone[] = {
        { 0x01c5, 0x01c4 }, // ǅ, Ǆ
        { 0x0131, 'I' },    // dotless i
        { 0x017f, 'S' },    // long s
        { 0x1e9e, 0x00df }, // capital sharp s, and its lower case
    };

    for (const auto& [c, unicodeUpper] : leftAlone)
    {
        // Names that were not looked up before: the kernel keeps what a look-up found for a while.
        const auto file = usb.getChildFile ("alone " + juce::String::charToString (c));
        ASSERT_TRUE (file.create().wasOk());

        if (usb.getChildFile ("alone " + juce::String::charToString (unicodeUpper)).existsAsFile() ||
            LetterCase::toUpper (c) != c)
            disagreements.add (juce::String::toHexString ((int) c));

        file.deleteFile();
    }

    EXPECT_EQ (disagreements, juce::StringArray());
}
