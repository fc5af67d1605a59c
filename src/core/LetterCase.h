#pragma once

#include <juce_core/juce_core.h>

/** Letter case as the folders that ignore it see it: exFAT's up-case table, as its formatting tools write it (the
    upper case of most letters of the Basic Multilingual Plane), whatever the process's locale.
    juce::String::equalsIgnoreCase and toUpperCase go through towupper, which in the C locale, where most hosts leave
    it, folds ASCII letters only, so "ärger" and "ÄRGER" would be two names there and one file on the disk.
    Any thread.
*/
class LetterCase
{
public:
    /** The character as the up-case table has it; characters beyond the Basic Multilingual Plane stay as they are. */
    static juce::juce_wchar toUpper (juce::juce_wchar character) noexcept;

    /** A character whose upper case is this one, or the character itself where there is none. */
    static juce::juce_wchar toLower (juce::juce_wchar character) noexcept;

    static juce::String toUpperCase (const juce::String& text);
    static juce::String toLowerCase (const juce::String& text);

    /** True when the two names are one name apart from letter case: one file on a folder that ignores it. */
    static bool isSameIgnoringCase (const juce::String& a, const juce::String& b) noexcept;
    /** The same for texts read in place, as a folder's listing gives them. */
    static bool isSameIgnoringCase (juce::CharPointer_UTF8 a, juce::CharPointer_UTF8 b) noexcept;

    /** True when one of the names is the same as the name apart from letter case. */
    static bool isAnySameIgnoringCase (const juce::StringArray& names, const juce::String& name) noexcept;

    /** The index of the first of the names that is the same as the name apart from letter case; -1 when none is. */
    static int indexOfIgnoringCase (const juce::StringArray& names, const juce::String& name) noexcept;

    /** True when the part occurs in the text apart from letter case; an empty part occurs in every text. */
    static bool containsIgnoringCase (const juce::String& text, const juce::String& part) noexcept;

private:
    LetterCase() = delete;
};
