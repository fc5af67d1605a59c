#pragma once

#include <juce_core/juce_core.h>

/** The "name" of every item element in a user-data store file, in file order; empty when it does not parse. */
inline juce::StringArray itemNamesIn (const juce::File& file)
{
    juce::StringArray names;

    if (auto xml = juce::parseXML (file))
        for (auto* item : xml->getChildIterator())
            names.add (item->getStringAttribute ("name"));

    return names;
}
