#pragma once

#include "browser/FilterDesign.h"

/** Filter designs written as short texts, "Name:tag|tag;*AllGroup:tag;:unassigned", where a leading "*" marks an
    All group, so a test states a whole design in one line. */
namespace DesignText
{
inline FilterDesign makeDesign (const juce::String& text)
{
    FilterDesign design;

    for (auto part : juce::StringArray::fromTokens (text, ";", ""))
    {
        TagGroup group;
        group.all = part.startsWithChar ('*');
        part = part.trimCharactersAtStart ("*");
        group.name = part.upToFirstOccurrenceOf (":", false, false);
        group.tags = juce::StringArray::fromTokens (part.fromFirstOccurrenceOf (":", false, false), "|", "");
        design.groups.add (group);
    }

    return design;
}

inline juce::String describe (const FilterDesign& design)
{
    juce::StringArray parts;

    for (const auto& group : design.groups)
        parts.add ((group.all ? "*" : "") + group.name + ":" + group.tags.joinIntoString ("|"));

    return parts.joinIntoString (";");
}
} // namespace DesignText
