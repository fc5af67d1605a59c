#include "content/ContentItemIndex.h"

#include <unordered_set>
#include <vector>

ContentItemIndex::ContentItemIndex (const juce::Array<ContentItem*>& items)
{
    bySourceAndName.reserve ((size_t) items.size());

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

    for (const auto& copy : wanted)
        if (auto* item = find (copy); item != nullptr && taken.insert (item).second)
            found.add (item);

    return found;
}

juce::Array<ContentItem*> ContentItemIndex::findEachIn (const juce::Array<ContentItem*>& list,
                                                        const juce::Array<ContentItem>& wanted)
{
    if (wanted.isEmpty())
        return {};

    // The places of the wanted ones by name, looked up with each listed item's own name, never a copy of it.
    std::unordered_multimap<juce::String, int> placesByName;
    placesByName.reserve ((size_t) wanted.size());

    for (int i = 0; i < wanted.size(); ++i)
        placesByName.emplace (wanted.getReference (i).name, i);

    std::vector<ContentItem*> found ((size_t) wanted.size(), nullptr);

    for (auto* item : list)
    {
        if (item == nullptr)
            continue;

        // The first wanted one of the item's source and name; a later one of the same finds nothing, as above.
        auto [place, end] = placesByName.equal_range (item->name);
        auto first = -1;

        for (; place != end; ++place)
            if (wanted.getReference (place->second).source == item->source && (first < 0 || place->second < first))
                first = place->second;

        if (first >= 0 && found[(size_t) first] == nullptr)
            found[(size_t) first] = item;
    }

    juce::Array<ContentItem*> result;

    for (auto* item : found)
        if (item != nullptr)
            result.add (item);

    return result;
}
