/*
 * Tables of inputs and expected results for the text helpers: unique names, wildcards, text
 * widths, shortened paths and names shown in messages. The helpers are free functions, so most
 * tests need nothing but their arguments. The file name tests create real entries in a temporary
 * folder, and the width tests measure with a real font, so they compare against measured widths
 * instead of fixed numbers.
 */
#include <cmath>
#include <gtest/gtest.h>

#include "support/TempFolder.h"
#include "ui/TextHelpers.h"

TEST (TextHelpers, MakeUniqueNameIsCaseSensitiveUnlessAskedToIgnoreCase)
{
    EXPECT_EQ (makeUniqueName ({}, "Bass"), "Bass");
    // The plain name and number 1 are both taken, so counting goes on to the first free number, 2.
    EXPECT_EQ (makeUniqueName ({ "Bass", "Bass (1)" }, "Bass"), "Bass (2)");
    EXPECT_EQ (makeUniqueName ({ "bass" }, "Bass"), "Bass");
    EXPECT_EQ (makeUniqueName ({ "bass", "BASS (1)" }, "Bass", true), "Bass (2)");
}

TEST (TextHelpers, MakeUniqueFileNameNumbersBeforeTheLastExtensionIgnoringCase)
{
    struct Case
    {
        juce::StringArray existing;
        const char* name;
        const char* expected;
    };
    // The number goes before the last dot only, so a.b.c becomes a.b (2).c once number 1 is taken.
    // A clash is found in any letter case, but the result keeps the spelling that was asked for.
    // Names with a slash, the name "..", and names that start with a dot or a tilde give an empty
    // string.
    const Case cases[] = {
        { {}, "Pad.txprs", "Pad.txprs" },
        { { "pad.TXPRS" }, "Pad.txprs", "Pad (1).txprs" },
        { { "a.b.c", "a.b (1).c" }, "a.b.c", "a.b (2).c" },
        { { "Readme" }, "Readme", "Readme (1)" },
        { {}, "../Pad.txprs", "" },
        { {}, "sub/Pad.txprs", "" },
        { {}, "..", "" },
        { { "- Init - copy.txprs" }, "- Init - copy.txprs", "- Init - copy (1).txprs" },
        { {}, "~Pad.txprs", "" },
        { {}, ".Pad.txprs", "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (makeUniqueFileName (c.existing, c.name), juce::String (c.expected)) << "name " << c.name;
}

class UniqueChildFile : public TempFolderTest
{
};

TEST_F (UniqueChildFile, KeepsBaseAndExtensionAndStaysInTheFolder)
{
    const auto folder = getFolder();
    EXPECT_EQ (getUniqueChildFile (folder, "My.Preset.txprs"), folder.getChildFile ("My.Preset.txprs"));

    ASSERT_TRUE (folder.getChildFile ("My.Preset.txprs").create());
    ASSERT_TRUE (folder.getChildFile ("My.Preset (1).txprs").create());
    EXPECT_EQ (getUniqueChildFile (folder, "My.Preset.txprs"), folder.getChildFile ("My.Preset (2).txprs"));

    // A folder also makes a name taken, and with no extension the number goes at the end.
    ASSERT_TRUE (folder.getChildFile ("Drums").createDirectory());
    EXPECT_EQ (getUniqueChildFile (folder, "Drums"), folder.getChildFile ("Drums (1)"));
}

TEST_F (UniqueChildFile, RefusesNamesThatLeaveTheFolder)
{
    // A backslash is refused like a slash, even on systems where it is an ordinary character in
    // file names. A refusal is reported as an empty File.
    for (const auto* name : { "../escape.txprs", "sub/x.txprs", "..\\x.txprs", "..", ".", "" })
        EXPECT_EQ (getUniqueChildFile (getFolder(), name), juce::File()) << "name \"" << name << "\"";
}

TEST (TextHelpers, WildcardAndSlashes)
{
    EXPECT_EQ (makeWildcard ({}), "");
    EXPECT_EQ (makeWildcard ({ ".wav", ".aif" }), "*.wav;*.aif");
    // An empty extension stands for all files, so the pattern is a bare star.
    EXPECT_EQ (makeWildcard ({ "" }), "*");
    EXPECT_EQ (toForwardSlashes ("C:\\Users\\a/b"), "C:/Users/a/b");
}

TEST (TextHelpers, MaxTextWidthRoundsUp)
{
    const juce::Font font (juce::Font::getDefaultSansSerifFontName(), 13.0f, juce::Font::plain);
    const juce::StringArray strings { "i", "Wide words here", "mid" };
    const auto widest = font.getStringWidthFloat ("Wide words here");

    EXPECT_EQ (getMaxTextWidth (font, {}), 0);
    // Rounding down would give a width slightly too small for the widest string.
    EXPECT_EQ (getMaxTextWidth (font, strings), (int) std::ceil (widest));
    EXPECT_GE ((float) getMaxTextWidth (font, strings), widest);
}

TEST (TextHelpers, AbbreviateMiddleDropsWholeSegmentsAroundTheMiddle)
{
    const juce::Font font (juce::Font::getDefaultSansSerifFontName(), 13.0f, juce::Font::plain);
    const juce::String path ("/aa/bbb/cccccccccc/ddddd/eeeeee");

    EXPECT_EQ (abbreviateMiddle (path, 100000, font), path);
    // With no separator or only one there is no inner segment to drop, so the text comes back
    // whole although it is wider than asked.
    EXPECT_EQ (abbreviateMiddle ("no-separators-at-all", 1, font), "no-separators-at-all");
    EXPECT_EQ (abbreviateMiddle ("one/separator", 1, font), "one/separator");
    EXPECT_EQ (abbreviateMiddle ("ab/c/d", 1, font), "ab/[...]/d");

    // Each step fits exactly the width of the text it should produce.
    const char* steps[] = { "/aa/bbb/[...]/ddddd/eeeeee", "/aa/[...]/ddddd/eeeeee", "/aa/[...]/eeeeee",
                            "/[...]/eeeeee" };

    // The middle segment goes first, then its neighbours, left and right in turn: cccccccccc, bbb,
    // ddddd, aa. A width that just fits one step must stop there and drop nothing more.
    for (const auto* expected : steps)
    {
        const auto width = (int) std::ceil (font.getStringWidthFloat (expected));
        EXPECT_EQ (abbreviateMiddle (path, width, font), juce::String (expected)) << "width " << width;
    }

    // The last segment is never dropped, so this shortest form is returned even when it does not
    // fit.
    EXPECT_EQ (abbreviateMiddle (path, 1, font), "/[...]/eeeeee");
}

TEST (TextHelpers, ShowControlCharactersWritesOutWhatAMessageCouldNotShow)
{
    // Characters below U+0020 and U+007F are written as their code in four hex digits. Other
    // characters stay as they are, including the accented letter, which lies outside ASCII.
    const struct
    {
        juce::String text, shown;
    } cases[] = { { "Beta", "Beta" },
                  { juce::String ("Be") + juce::String::charToString (1) + "ta", "Be[U+0001]ta" },
                  { "a\tb\nc", "a[U+0009]b[U+000A]c" },
                  { juce::String::charToString (0x7f) + juce::String::charToString (0x1f), "[U+007F][U+001F]" },
                  { juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9")),
                    juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9")) } };

    for (const auto& c : cases)
        EXPECT_EQ (showControlCharacters (c.text), c.shown) << c.shown;
}

TEST (TextHelpers, ListQuotedNamesNamesThreeAtMostEachVisibleAndCutShort)
{
    // Up to three names are listed in full, and five become three and "2 more". Control characters
    // are written out as in showControlCharacters. The name of 13 letters exceeds the limit of 12
    // passed below, so its first 11 letters are kept, followed by dots.
    const struct
    {
        juce::StringArray names;
        juce::String listed;
    } cases[] = { { { "A" }, "\"A\"" },
                  { { "A", "B" }, "\"A\" and \"B\"" },
                  { { "A", "B", "C" }, "\"A\", \"B\" and \"C\"" },
                  { { "A", "B", "C", "D", "E" }, "\"A\", \"B\", \"C\" and 2 more" },
                  { { juce::String ("Be") + juce::String::charToString (1) + "ta" }, "\"Be[U+0001]ta\"" },
                  { { "Abcdefghijklm" }, "\"Abcdefghijk...\"" } };

    for (const auto& c : cases)
        EXPECT_EQ (listQuotedNames (c.names, 12), c.listed) << c.listed;
}
