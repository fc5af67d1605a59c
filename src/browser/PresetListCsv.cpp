/*
 * Turns items and a filter design into lines of text, writes such lines to a file and proposes
 * where to put it. The steps are independent; the caller passes the lines from one to the next.
 */
#include "browser/PresetListCsv.h"

#include "content/ContentItem.h"
#include "core/AtomicFileWriter.h"
#include "core/SafeFileName.h"

juce::StringArray PresetListCsv::makeLines (const FilterDesign& design, const juce::Array<ContentItem*>& items)
{
    auto columns = design;
    columns.removeAuthorGroups();

    juce::StringArray lines { ";" + columns.groupNames().joinIntoString (";") };

    for (const auto* item : items)
    {
        // Each item starts from a fresh copy, as the reduction drops tags. With groups Type and
        // Mood, an item Pad tagged Soft and Warm, both in Mood, gives "Pad;-;Soft, Warm".
        auto reduced = columns;
        reduced.keepOnlyTags (item->attributes.tags, false);
        juce::StringArray cells;

        for (const auto& group : reduced.groups)
            cells.add (group.tags.isEmpty() ? juce::String ("-") : group.tags.joinIntoString (", "));

        lines.add (item->name + ";" + cells.joinIntoString (";"));
    }

    return lines;
}

bool PresetListCsv::write (const juce::File& file, const juce::StringArray& lines)
{
    return AtomicFileWriter::replaceWithText (file, lines.joinIntoString ("\n"), false, false, "\r\n");
}

juce::File PresetListCsv::getDefaultFile (const juce::String& sourceName)
{
    const auto desktop = juce::File::getSpecialLocation (juce::File::userDesktopDirectory);
    const auto file = SafeFileName::getChild (desktop, sourceName + " - List of Presets.csv");
    return file != juce::File() ? file : desktop.getChildFile ("List of Presets.csv");
}
