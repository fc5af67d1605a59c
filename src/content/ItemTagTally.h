#pragma once

#include <unordered_map>

#include "content/ItemAttributes.h"

/** How many items of a list carry each tag and each author: the tags and the author tags ("author/" and the author) the
    list offers to filter by, each once, in natural order. Counted once over a list (off the message thread, for a list
    of thousands) and then kept up to date by what changes, an item's old attributes taken out and its new ones put in,
    so that nobody walks or sorts the whole list to learn them. A plain value; one thread at a time.
*/
class ItemTagTally
{
public:
    void add (const ItemAttributes& attributes);
    /** Takes out attributes added before. */
    void remove (const ItemAttributes& attributes);

    /** The tags some item carries, each once, in natural order ignoring case ("Bass 2" before "bass 10"); names that
        differ only in letter case are tags of their own. */
    const juce::StringArray& getTags() const noexcept { return tags.keys; }
    /** The author tags of the items that have an author, each once, in the same order. */
    const juce::StringArray& getAuthorTags() const noexcept { return authorTags.keys; }

    /** The author tag of the attributes' author: "author/" and the author, trimmed and without ":" and "|", which
        would split it as a tag; empty for an item without an author. */
    static juce::String authorTagOf (const ItemAttributes& attributes);

    /** The order of getTags: natural and ignoring case, then by the characters. */
    static bool isBefore (const juce::String& a, const juce::String& b);

private:
    /** How many items carry each key, and the keys in order. */
    struct Counts
    {
        std::unordered_map<juce::String, int> numItems;
        juce::StringArray keys;

        void count (const juce::String& key, int change);
    };

    Counts tags, authorTags;
};
