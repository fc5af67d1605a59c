/*
 * Checks the rule for tag and group names from two sides: getProblem, which returns the reason a
 * finished name is refused or an empty string if it passes, and the filter a text editor uses
 * while the user types. The second test hands the filtered text back to getProblem, so the two
 * have to agree.
 */
#include <gtest/gtest.h>

#include "browser/TagAndGroupNamesInputFilter.h"

TEST (TagAndGroupNamesInputFilter, NamesFromFilesAreRefusedOnlyForWhatIsUnsafe)
{
    // Together with the "1024 characters" in the expected message this pins maxNameLength to 1024.
    const auto longest = juce::String::repeatedString ("x", TagAndGroupNamesInputFilter::maxNameLength);

    const struct
    {
        const char* label;
        juce::String name, problem;
    } cases[] = {
        // What presets carry and users type passes, whatever the name dialogs refuse.
        { "an apostrophe", "80's", {} },
        { "two apostrophes", "Drum'n'Bass", {} },
        { "angle brackets and a slash", "Trip<Day>/Night", {} },
        { "an author tag", "author/Ann", {} },
        { "letters beyond A to Z", juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9")), {} },
        { "the longest", longest, {} },
        { "empty", {}, "is empty" },
        { "one character too long", longest + "x", "is longer than 1024 characters" },
        { "the list separator", "Rock|Pop", "holds \"|\", which separates the tags of a list" },
        { "a tab", "Ro\tad", "holds a control character" },
        { "U+0001", juce::String ("Road") + juce::String::charToString (1), "holds a control character" },
        { "delete", juce::String ("Road") + juce::String::charToString (0x7f), "holds a control character" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (TagAndGroupNamesInputFilter::getProblem (c.name), c.problem) << c.label;
}

TEST (TagAndGroupNamesInputFilter, TypedNamesKeepWithinWhatAFileMayHold)
{
    // Declared before the editor, which does not own it (the false below), so it outlives the
    // editor's pointer to it.
    TagAndGroupNamesInputFilter filter;
    juce::TextEditor editor;
    editor.setInputFilter (&filter, false);

    editor.insertTextAtCaret ("Ro\tad\x01|");
    EXPECT_EQ (editor.getText(), "Road") << "control characters dropped with the refused ones";

    // Pasted text is cut to the room left, and a selection it replaces makes room.
    editor.insertTextAtCaret (juce::String::repeatedString ("x", 2000));
    // "Road" takes 4 of the 1024 characters, so 1020 of the 2000 pasted ones get in.
    EXPECT_EQ (editor.getTotalNumChars(), TagAndGroupNamesInputFilter::maxNameLength);
    EXPECT_TRUE (TagAndGroupNamesInputFilter::getProblem (editor.getText()).isEmpty());

    // Selecting 4 characters of a full text makes room for 4, so only "Trip" of the next insertion
    // fits.
    editor.setHighlightedRegion ({ 0, 4 });
    editor.insertTextAtCaret ("Trip<Day>");
    EXPECT_EQ (editor.getTotalNumChars(), TagAndGroupNamesInputFilter::maxNameLength);
    EXPECT_TRUE (editor.getText().startsWith ("Trip"));
}
