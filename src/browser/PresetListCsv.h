#pragma once

#include <juce_core/juce_core.h>

#include "browser/FilterDesign.h"

struct ContentItem;

/** The list of an expansion's presets with their tags, as semicolon-separated text a spreadsheet opens: a header
    line of ";" and the group names, then per item its name and, per group, the item's tags of that group joined
    with ", " ("-" for none). Author-only groups have no column. Lines end in "\r\n", the last one without; nothing
    is quoted. Pure functions of their arguments, except write(); any thread.
*/
class PresetListCsv
{
public:
    /** The lines for the items, with one column per group of the design that is not an author group. */
    static juce::StringArray makeLines (const FilterDesign& design, const juce::Array<ContentItem*>& items);

    /** Replaces the file with the lines (UTF-8 without byte-order mark) through a temporary file; false when it
        could not be written, the previous file then being as it was.
    */
    [[nodiscard]] static bool write (const juce::File& file, const juce::StringArray& lines);

    /** On the desktop: the source's name followed by " - List of Presets", with the extension "csv"; a name that
        cannot be a file name gives "List of Presets.csv".
    */
    static juce::File getDefaultFile (const juce::String& sourceName);

private:
    PresetListCsv() = delete;
};
