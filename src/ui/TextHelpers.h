#pragma once

#include <functional>

#include <juce_graphics/juce_graphics.h>

/** Pure text helpers for names, file names and displayed paths. Any thread. */

/** The base itself when absent from the list, else the base followed by " (n)" for the smallest n >= 1
    that is absent. The comparison is case-sensitive unless ignoreCase is set.
*/
juce::String makeUniqueName (const juce::StringArray& existingNames, const juce::String& base, bool ignoreCase = false);

/** The same, with isTaken saying whether a name is in use: for names held where a list of them all would cost too
    much to make. */
juce::String makeUniqueName (const juce::String& base, const std::function<bool (const juce::String&)>& isTaken);

/** The file name itself when absent from the list, else with " (n)" inserted before its last extension for
    the smallest n >= 1 that is absent. The comparison ignores case. Returns an empty text for a name that
    is not a safe file name (SafeFileName; a leading dash is allowed, as in item names).
*/
juce::String makeUniqueFileName (const juce::StringArray& existingNames, const juce::String& fileName);

/** Reads the file system. The folder's child of that name when nothing exists there, else the first
    "base (n).ext" child that does not exist. Returns an empty File for a name that is not a safe file name,
    so the result is never outside the folder.
*/
juce::File getUniqueChildFile (const juce::File& folder, const juce::String& name);

/** The largest width of the strings in the font, rounded up; 0 for an empty list. */
int getMaxTextWidth (const juce::Font& font, const juce::StringArray& strings);

juce::String toForwardSlashes (const juce::String& text);

/** "*" followed by each extension, joined by ";". An empty extension gives a bare "*". */
juce::String makeWildcard (const juce::StringArray& extensions);

/** Shortens a path around its middle, a whole segment at a time, replacing the dropped part by "[...]",
    until it fits the width. A text with fewer than two separators comes back unchanged, and the result may
    still be wider than the width when nothing more can be dropped.
*/
juce::String abbreviateMiddle (const juce::String& text, int maximumWidth, const juce::Font& font);

/** The text itself when it has at most maxLength characters, else its first maxLength - 1 characters followed by
    "...": a name quoted in a message then leaves room for what the message says about it.
*/
juce::String abbreviateEnd (const juce::String& text, int maxLength);

/** The text with each control character (a tab, a line break, U+0001...) written out as "[U+0001]", so that a name
    quoted in a message shows what sets it apart from the name it looks like. */
juce::String showControlCharacters (const juce::String& text);

/** "A", "A" and "B", or "A", "B", "C" and 2 more: each name quoted with its control characters shown and cut short
    at maxNameLength (abbreviateEnd), so that a reason after the list stays in view. */
juce::String listQuotedNames (const juce::StringArray& names, int maxNameLength);

/** Adds the names that names lacks, each once, in order, in a time linear in their number: one action may report
    thousands, which juce::StringArray::mergeArray would compare each with every other. */
void addNewNames (juce::StringArray& names, const juce::StringArray& toAdd);
