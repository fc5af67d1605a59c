#pragma once

#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

#include <juce_core/juce_core.h>

#include "content/ContentItem.h"

/** The items of a list looked up by source and name spelled so, each in constant time: what ContentItem::findSame
    finds, for callers that look up thousands of items in a list of thousands, as a large import's selection does.
    Holds pointers into the list it was made from, so it lives no longer than that list does. Message thread.
*/
class ContentItemIndex
{
public:
    explicit ContentItemIndex (const juce::Array<ContentItem*>& items);

    /** The first item of the list of the wanted one's source and name spelled so; nullptr when there is none. */
    ContentItem* find (const ContentItem& wanted) const;

    /** The items found for each wanted one, in the wanted order, each once; those not found are left out. */
    juce::Array<ContentItem*> findEach (const juce::Array<ContentItem>& wanted) const;

    /** What ContentItemIndex (list).findEach (wanted) finds, with the wanted ones indexed instead of the list: one
        look-up per item of the list and nothing made for it, for a few wanted among a hundred thousand. */
    static juce::Array<ContentItem*> findEachIn (const juce::Array<ContentItem*>& list,
                                                 const juce::Array<ContentItem>& wanted);

    /** For each wanted one, in its place, the first item of the list of its source and name, or nullptr: what
        findEachIn finds, with the wanted ones found nowhere (and those of the same source and name) kept in place. */
    static std::vector<ContentItem*> findPlacesIn (const juce::Array<ContentItem*>& list,
                                                   const juce::Array<ContentItem>& wanted);

private:
    /** An item's source and name. */
    using Key = std::pair<const ContentSource*, juce::String>;

    struct KeyHash
    {
        size_t operator() (const Key& key) const noexcept
        {
            return std::hash<juce::String>() (key.second) ^ std::hash<const ContentSource*>() (key.first);
        }
    };

    // One entry per item, with no list of its own: made over tens of thousands of results at a job's end, on the
    // host's thread.
    std::unordered_map<Key, ContentItem*, KeyHash> bySourceAndName; // the first item of each
};
