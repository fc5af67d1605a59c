#pragma once

#include "browser/CharactersInputFilter.h"

/** Refuses the characters that separate tags and groups in the stored tag lists and filter files. */
class TagAndGroupNamesInputFilter : public CharactersInputFilter
{
public:
    TagAndGroupNamesInputFilter();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TagAndGroupNamesInputFilter)
};
