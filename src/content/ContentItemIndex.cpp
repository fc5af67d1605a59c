#include "content/ContentItemIndex.h"

#include <unordered_set>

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
