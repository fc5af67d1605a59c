#pragma once

#include "browser/CharactersInputFilter.h"

/** Refuses the characters that file names may not contain on any of the supported systems. */
class FileNameInputFilter : public CharactersInputFilter
{
public:
    FileNameInputFilter();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileNameInputFilter)
};
