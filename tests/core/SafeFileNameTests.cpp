/*
 * Checks the rules for file names that come from outside and are joined to a folder. isValid()
 * judges a single name, isValidRelativePath() a path made of such names, and getChild() and
 * getDescendant() apply these rules while building a file. A refused name gives an empty
 * juce::File, so callers have to test for that before using the result.
 */
#include <gtest/gtest.h>

#include "core/SafeFileName.h"
#include "support/JucePrinters.h"
#include "support/TempFolder.h"

TEST (SafeFileName, AcceptsOnlyPlainLegalFileNames)
{
    struct Case
    {
        juce::String name;
        bool valid;
    };
    // The limit counts UTF-8 bytes, not characters. The last case repeats a letter of two bytes
    // maxBytes / 2 + 1 times, which is too long in bytes although it has fewer than maxBytes
    // characters. Dots inside a name are fine, as in "a..b"; a leading dot is not.
    const Case cases[] = {
        { "Lead.txprs", true },
        { "Warm Pad... (2)", true },
        { "a..b", true },
        { "x~", true },
        { juce::String::fromUTF8 ("Caf\xc3\xa9"), true },
        { juce::String::repeatedString ("x", SafeFileName::maxBytes), true },
        { "", false },
        { ".", false },
        { "..", false },
        { "../x.txprs", false },
        { "..\\x.txprs", false },
        { "sub/x", false },
        { "/etc/passwd", false },
        { "~", false },
        { "~root", false },
        { ".hidden", false },
        { "-rf", false },
        { "tab\tname", false },
        { "line\nbreak", false },
        { juce::String::charToString (0x7f) + "x", false },
        { juce::String::repeatedString ("x", SafeFileName::maxBytes + 1), false },
        { juce::String::repeatedString (juce::String::charToString (0x00e9), SafeFileName::maxBytes / 2 + 1), false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (SafeFileName::isValid (c.name), c.valid) << "name \"" << c.name << "\"";

    // The second argument lifts the ban on a leading dash and nothing else that is tried here: a
    // leading "~" is still refused.
    EXPECT_TRUE (SafeFileName::isValid ("- Init -", true)) << "item names may start with a dash";
    EXPECT_FALSE (SafeFileName::isValid ("~Init", true));
}

TEST (SafeFileName, RelativePathsAreMadeOfValidNamesOnly)
{
    struct Case
    {
        const char* path;
        bool valid;
    };
    // Every part between slashes has to be a valid name, so an empty part from "//" or a trailing
    // slash fails, as do "." and "..". A backslash is refused and not read as a separator.
    const Case cases[] = {
        { "UserStore/Presets/Lead.txprs", true },
        { "x.ini", true },
        { "", false },
        { "/abs/x", false },
        { "UserStore//x", false },
        { "UserStore/", false },
        { "UserStore/../../x", false },
        { "UserStore/~x", false },
        { "UserStore\\..\\x", false },
        { "UserStore/./x", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (SafeFileName::isValidRelativePath (c.path), c.valid) << "path \"" << c.path << "\"";
}

using SafeFileNameFolder = TempFolderTest;

TEST_F (SafeFileNameFolder, BuiltFilesStayInTheirFolder)
{
    const auto folder = getFolder();
    EXPECT_EQ (SafeFileName::getChild (folder, "Lead.txprs"), folder.getChildFile ("Lead.txprs"));
    EXPECT_EQ (SafeFileName::getDescendant (folder, "a/b.txt"), folder.getChildFile ("a").getChildFile ("b.txt"));

    // "sub/x" stays inside the folder but is refused too: getChild() takes one name, and deeper
    // paths belong to getDescendant().
    for (const auto* name : { "..", "../x", "~", "sub/x", "" })
        EXPECT_EQ (SafeFileName::getChild (folder, name), juce::File()) << name;

    for (const auto* path : { "a/../../x", "/etc/x", "~/x", "" })
        EXPECT_EQ (SafeFileName::getDescendant (folder, path), juce::File()) << path;

    // An empty folder must give an empty file. Joining "x" to an empty path could otherwise end up
    // as "/x".
    EXPECT_EQ (SafeFileName::getChild (juce::File(), "x"), juce::File()) << "no folder is not the root folder";
}
