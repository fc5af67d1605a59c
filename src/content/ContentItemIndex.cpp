/*
 * Matches wanted items to listed ones by source and exact name, hashing whichever side suits the
 * caller. The constructor and find index the list, for repeated look-ups; the static functions
 * index the wanted items and walk the list once. Both ways let the first listed item win, and the
 * results follow the wanted order.
 */
#include "content/ContentItemIndex.h"

#include <unordered_set>
#include <vector>

ContentItemIndex::ContentItemIndex (const juce::Array<ContentItem*>& items)
{
    bySourceAndName.reserve ((size_t) items.size());

    // try_emplace leaves a key that is already there alone, which keeps the first of several equal
    // items, as findSame does.
    for (auto* item : items)
        if (item != nullptr)
            bySourceAndName.try_emplace ({ item->source, item->name }, item);
}

ContentItem* ContentItemIndex::find (const ContentItem& wanted) const
{
    const auto found = bySourceAndName.find ({ wanted.source, wanted.name });
    return found != bySourceAndName.end() ? found->second : nullptr;
}

juce::Array<ContentItem*> ContentItemIndex::findEach (const juce::Array<ContentItem>& wanted) const
{
    juce::Array<ContentItem*> found;
    std::unordered_set<const ContentItem*> taken;

    // The insert fails for an item already taken, so equal wanted copies add it once.
    for (const auto& copy : wanted)
        if (auto* item = find (copy); item != nullptr && taken.insert (item).second)
            found.add (item);

    return found;
}

juce::Array<ContentItem*> ContentItemIndex::findEachIn (const juce::Array<ContentItem*>& list,
                                                        const juce::Array<ContentItem>& wanted)
{
    juce::Array<ContentItem*> result;
    std::unordered_set<const ContentItem*> taken;

    for (auto* item : findPlacesIn (list, wanted))
        if (item != nullptr && taken.insert (item).second)
            result.add (item);

    return result;
}

std::vector<ContentItem*> ContentItemIndex::findPlacesIn (const juce::Array<ContentItem*>& list,
                                                          const juce::Array<ContentItem>& wanted)
{
    // Slot i belongs to wanted item i throughout, and stays null when nothing matches.
    std::vector<ContentItem*> found ((size_t) wanted.size(), nullptr);

    if (wanted.isEmpty())
        return found;

    // The places of the wanted ones by name, looked up with each listed item's own name, never a copy of it.
    std::unordered_multimap<juce::String, int> placesByName;
    placesByName.reserve ((size_t) wanted.size());

    // Names may repeat, so each place gets its own entry. With "Pad" wanted from two sources at
    // places 0 and 1, a listed "Pad" visits both but fills only the one whose source matches.
    for (int i = 0; i < wanted.size(); ++i)
        placesByName.emplace (wanted.getReference (i).name, i);

    for (auto* item : list)
    {
        if (item == nullptr)
            continue;

        // The first listed item of a wanted one's source and name is the one found for it.
        for (auto [place, end] = placesByName.equal_range (item->name); place != end; ++place)
            if (auto& slot = found[(size_t) place->second];
                slot == nullptr && wanted.getReference (place->second).source == item->source)
                slot = item;
    }

    return found;
}
