/*
 * Runs the same typed or pasted text through the file name filter and the tag and group name
 * filter, and checks what each lets through and how often it reports a refusal.
 */
#include <gtest/gtest.h>

#include "browser/FileNameInputFilter.h"
#include "browser/TagAndGroupNamesInputFilter.h"

TEST (CharactersInputFilter, DropsRefusedCharactersAndReportsThem)
{
    struct FilterCase
    {
        const char* input;
        const char* file;
        const char* tag;
    };

    // The second row has nine refused characters for a file name; a tag keeps three of them, the
    // colon, asterisk and question mark.
    const FilterCase cases[] = {
        { "plain name", "plain name", "plain name" },
        { "a/b\\c:d*e?f\"g<h>i|j", "abcdefghij", "abc:d*e?fghij" },
        { "x;y,z'w", "x;y,z'w", "xyzw" },
    };

    juce::TextEditor editor;

    for (const auto& c : cases)
    {
        FileNameInputFilter fileFilter;
        TagAndGroupNamesInputFilter tagFilter;
        auto fileRejections = 0, tagRejections = 0;
        fileFilter.onInvalidCharacter = [&] { ++fileRejections; };
        tagFilter.onInvalidCharacter = [&] { ++tagRejections; };

        EXPECT_EQ (fileFilter.filterNewText (editor, c.input), c.file) << c.input;
        EXPECT_EQ (tagFilter.filterNewText (editor, c.input), c.tag) << c.input;
        // One report for each call, not for each character: nine dropped characters still count 1.
        EXPECT_EQ (fileRejections, juce::String (c.input) != c.file ? 1 : 0) << c.input;
        EXPECT_EQ (tagRejections, juce::String (c.input) != c.tag ? 1 : 0) << c.input;
    }
}

TEST (CharactersInputFilter, WorksWithoutACallback)
{
    FileNameInputFilter filter;
    juce::TextEditor editor;
    // False leaves the filter with the test, so it must outlive the editor.
    editor.setInputFilter (&filter, false);
    editor.insertTextAtCaret ("a:b");
    EXPECT_EQ (editor.getText(), "ab");
    EXPECT_EQ (filter.getRefusedCharacters(), "\\/:*?\"<>|");
}
