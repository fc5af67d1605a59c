#pragma once

#include <juce_core/juce_core.h>

/** One group of a tag filter: an item passes when it carries every tag of the group (all) or at least one. */
struct TagGroup
{
    juce::String name;
    juce::StringArray tags;
    bool all = false;
};

/** The tag part of a content search: a name and an ordered list of groups, each of which must accept an item. */
struct FilterDesign
{
    juce::String name;
    juce::Array<TagGroup> groups;
};
