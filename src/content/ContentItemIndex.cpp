#include "content/ContentItemIndex.h"

#include <algorithm>
#include <unordered_set>

ContentItemIndex::ContentItemIndex (const juce::Array<ContentItem*>& items)
{
    byName.reserve ((size_t) items.size());

    for (auto* item : items)
    {
        if (item == nullptr)
            continue;

        auto& sameName = byName[item->name];

        if (std::none_of (sameName.begin(), sameName.end(),
                          [item] (const ContentItem* other) { return other->source == item->source; }))
            sameName.add (item);
    }
}

ContentItem* ContentItemIndex::find (const ContentItem& wanted) const
{
    if (const auto sameName = byName.find (wanted.name); sameName != byName.end())
        for (auto* item : sameName->second)
            if (item->source == wanted.source)
                return item;

    return nullptr;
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
