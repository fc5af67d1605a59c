#pragma once

#include "browser/CharactersInputFilter.h"

/** Refuses the characters that separate tags and groups in the stored tag lists and filter files, and keeps a typed
    tag or group name within what a name read from a file may be: no control characters, at most maxNameLength
    characters. getProblem holds names from files to the same rule. Message thread, except getProblem. */
class TagAndGroupNamesInputFilter : public CharactersInputFilter
{
public:
    TagAndGroupNamesInputFilter();

    /** The longest tag or group name: far beyond what a chip or a group's title can show, and what a user types is
        cut there. */
    static constexpr int maxNameLength = 1024;

    /** What makes a tag or group name from a file unsafe to take, as words that follow the quoted name ("holds a
        control character"); empty when it may be taken. A name is refused when it is empty, longer than
        maxNameLength, or holds a control character or the "|" that separates the tags of a stored list. Anything
        else passes, as every typed name does and every tag a preset carries within those bounds. Any thread. */
    static juce::String getProblem (const juce::String& name);

    /** The text without the refused characters and control characters, cut to the room left in the editor. */
    juce::String filterNewText (juce::TextEditor& editor, const juce::String& newInput) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TagAndGroupNamesInputFilter)
};
