#include "content/KeptItemEdits.h"

void KeptItemEdits::add (const juce::String& itemName, const ItemAttributes& before, const ItemAttributes& after)
{
    auto& itemEdits = edits[itemName];

    // An edit that starts where the last one ended continues it; one that starts elsewhere saw another instance's
    // change in between and is kept after it.
    if (! itemEdits.empty() && ItemAttributes::isNoEdit (itemEdits.back().after, before))
    {
        itemEdits.back().after = after;
        itemEdits.back().isTold = false;

        if (ItemAttributes::isNoEdit (itemEdits.back().before, after))
            itemEdits.pop_back();
    }
    else if (! ItemAttributes::isNoEdit (before, after))
    {
        itemEdits.push_back ({ before, after, false });
    }

    if (itemEdits.empty())
        edits.erase (itemName);
}

ItemAttributes KeptItemEdits::applyTo (const juce::String& itemName, ItemAttributes attributes) const
{
    if (const auto found = edits.find (itemName); found != edits.end())
        for (const auto& edit : found->second)
            attributes = ItemAttributes::applyEdit (attributes, edit.before, edit.after);

    return attributes;
}

juce::StringArray KeptItemEdits::getItemNames() const
{
    juce::StringArray names;

    for (const auto& entry : edits)
        names.add (entry.first);

    return names;
}

void KeptItemEdits::remove (const juce::String& itemName)
{
    edits.erase (itemName);
}

void KeptItemEdits::rename (const juce::String& oldName, const juce::String& newName)
{
    if (auto found = edits.find (oldName); found != edits.end() && oldName != newName)
    {
        edits[newName] = std::move (found->second);
        edits.erase (oldName);
    }
}

juce::StringArray KeptItemEdits::takeUntold (const juce::StringArray& itemNames)
{
    juce::StringArray untold;

    for (const auto& name : itemNames)
    {
        if (auto found = edits.find (name); found != edits.end())
        {
            for (auto& edit : found->second)
            {
                if (! edit.isTold)
                {
                    untold.addIfNotAlreadyThere (name);
                    edit.isTold = true;
                }
            }
        }
    }

    return untold;
}
