#pragma once

#include "content/ItemAttributes.h"

class ContentSource;

/** One browsable entry of a ContentSource: a preset, a package entry, a file or sub-folder of a user folder,
    or the link to the parent folder. A plain record held by value in its source's item list; the source
    sets the marks and the kind. Message thread.
*/
struct ContentItem
{
    enum class Kind
    {
        item = 0,
        subFolder = 1,
        parentLink = 2
    };

    ContentItem (ContentSource* source, const juce::String& name, const ItemAttributes& attributes);

    /** Sub-folders and the parent link are folder entries. */
    bool isFolderEntry() const noexcept { return kind != Kind::item; }

    /** Same source and names equal ignoring case. */
    bool operator== (const ContentItem& other) const;

    /** Whether the item belongs to that source under that name (ignoring case). */
    bool matches (const ContentSource* otherSource, const juce::String& otherName) const;

    ContentSource* source = nullptr; // the source whose list holds this item; not owned
    juce::String name;               // the key of all user data of the item within its source
    ItemAttributes attributes;
    bool pinned = false;
    bool favourite = false;
    Kind kind = Kind::item;
};
