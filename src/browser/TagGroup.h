#pragma once

#include <juce_core/juce_core.h>

/**
    One group of a tag filter. An item passes the group when it carries every tag of it (all) or at least one.
    The group with an empty name holds the tags that belong to no named group. Tags compare case-sensitively.
    A user's group has an id that tells it from every other and stays through renames, so that an edit made in a
    pane that shows an older name still reaches it. A plain value; any thread.
*/
struct TagGroup
{
    juce::String name;
    juce::StringArray tags;
    bool all = false;
    /** Empty for a group that never had one (a content source's, or a user's read from a file written before groups
        had ids); see FilterDesign::identifyGroups. Initialised, so that a group made of a name, tags and a choice
        need not name it. */
    juce::String id {};

    /** A new group's id: 32 hex digits, unlike any other. */
    static juce::String makeId() { return juce::Uuid().toString(); }

    /** Tags that the content sources make from item authors begin with this. */
    static inline const juce::String authorTagPrefix { "author/" };

    static bool isAuthorTag (const juce::String& tag) { return tag.startsWith (authorTagPrefix); }

    /** True when the group has tags and every one of them is an author tag; an empty group never is. */
    bool isAuthorOnly() const
    {
        if (tags.isEmpty())
            return false;

        for (const auto& tag : tags)
            if (! isAuthorTag (tag))
                return false;

        return true;
    }
};
