/*
 * Keeps counts by key and a sorted key list in step: add and remove pass the same tags and author
 * tag to count, with 1 or -1, so a removal needs the very attributes that were added.
 */
#include "content/ItemTagTally.h"

#include <algorithm>

#include "browser/TagGroup.h"

void ItemTagTally::add (const ItemAttributes& attributes)
{
    for (const auto& tag : attributes.tags)
        tags.count (tag, 1);

    if (const auto authorTag = authorTagOf (attributes); authorTag.isNotEmpty())
        authorTags.count (authorTag, 1);
}

void ItemTagTally::remove (const ItemAttributes& attributes)
{
    for (const auto& tag : attributes.tags)
        tags.count (tag, -1);

    if (const auto authorTag = authorTagOf (attributes); authorTag.isNotEmpty())
        authorTags.count (authorTag, -1);
}

juce::String ItemTagTally::authorTagOf (const ItemAttributes& attributes)
{
    // Trimmed last, as the removal can bare a space: "Ann :" becomes "Ann", and ":|" no author.
    const auto author = attributes.author.removeCharacters (":|").trim();
    return author.isNotEmpty() ? TagGroup::authorTagPrefix + author : juce::String();
}

bool ItemTagTally::isBefore (const juce::String& a, const juce::String& b)
{
    const auto natural = a.compareNatural (b, false);
    // Only equal strings tie, so the binary search in count finds "bass" itself, never "Bass".
    return natural != 0 ? natural < 0 : a.compare (b) < 0;
}

void ItemTagTally::Counts::count (const juce::String& key, int change)
{
    const auto [counted, isNew] = numItems.try_emplace (key, 0);
    counted->second += change;

    if (counted->second > 0 && ! isNew)
        return;

    // Only a key that comes or goes changes the order: a search and a shift, never a sort of them all.
    const auto place = (int) (std::lower_bound (keys.begin(), keys.end(), key, isBefore) - keys.begin());

    if (counted->second > 0)
    {
        keys.insert (place, key);
        return;
    }

    numItems.erase (counted);

    // A key not counted before goes from 0 to -1 and was never in keys: place would then name
    // another key or the end.
    if (! isNew)
        keys.remove (place);
}
