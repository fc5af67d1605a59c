#pragma once

#include "browser/CharactersInputFilter.h"

/** Refuses the characters that separate tags and groups in the stored tag lists and filter files. */
class TagAndGroupNamesInputFilter : public CharactersInputFilter
{
public:
    TagAndGroupNamesInputFilter();

    /** Whether a user could type the name: not empty, and none of the refused characters. Author tags are made by
        the content sources from any author's name, so one is checked only for the character that separates tags. */
    static bool isTypedName (const juce::String& name);
    static bool isTypedTag (const juce::String& tag);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TagAndGroupNamesInputFilter)
};
