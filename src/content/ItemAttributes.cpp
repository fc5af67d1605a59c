/*
 * Turns attributes into tree properties and back, and carries an edit over as the difference
 * between two states. writeTo and readFrom share the property names, and readFrom passes the tag
 * text through parseTags. applyEdit puts one edit onto attributes that may have changed meanwhile,
 * with applyTagEdit for the tags; isNoEdit finds an empty edit by the same tag rule, through
 * isSameTagSet.
 */
#include "content/ItemAttributes.h"

namespace
{
const juce::Identifier pathProperty { "path" }, tagsProperty { "tags" }, authorProperty { "author" },
    descProperty { "desc" };

juce::StringArray splitAt (const juce::String& text, const char* separator)
{
    return juce::StringArray::fromTokens (text, separator, "");
}
} // namespace

ItemAttributes::ItemAttributes (const juce::StringArray& tagsToUse, const juce::String& authorToUse,
                                const juce::String& descToUse, const juce::String& locationToUse)
    : tags (tagsToUse), author (authorToUse), desc (descToUse), location (locationToUse)
{
}

ItemAttributes ItemAttributes::forFile (const juce::File& file)
{
    return { {}, {}, {}, file.getFullPathName() };
}

void ItemAttributes::writeTo (juce::ValueTree& tree) const
{
    if (location.isNotEmpty())
        tree.setProperty (pathProperty, location, nullptr);

    // No tag may hold "|", which splits it when read, or ":", which makes parseTags take the whole
    // text as grouped.
    if (! tags.isEmpty())
        tree.setProperty (tagsProperty, tags.joinIntoString ("|"), nullptr);

    if (author.isNotEmpty())
        tree.setProperty (authorProperty, author, nullptr);

    if (desc.isNotEmpty())
        tree.setProperty (descProperty, desc, nullptr);
}

void ItemAttributes::readFrom (const juce::ValueTree& tree)
{
    if (tree.hasProperty (pathProperty))
        location = tree[pathProperty].toString();

    if (tree.hasProperty (tagsProperty))
        tags = parseTags (tree[tagsProperty].toString());

    if (tree.hasProperty (authorProperty))
        author = tree[authorProperty].toString();

    if (tree.hasProperty (descProperty))
        desc = tree[descProperty].toString();
}

juce::StringArray ItemAttributes::parseTags (const juce::String& text)
{
    // One colon anywhere makes the whole text grouped: "a:x|y;b:z" gives x, y and z, and a group
    // without a colon gives nothing.
    if (! text.containsChar (':'))
        return splitAt (text, "|");

    juce::StringArray result;

    for (const auto& group : splitAt (text, ";"))
    {
        const auto parts = splitAt (group, ":");

        if (parts.size() > 1)
            result.addArray (splitAt (parts[1], "|"));
    }

    return result;
}

juce::StringArray ItemAttributes::applyTagEdit (juce::StringArray tags, const juce::StringArray& before,
                                                const juce::StringArray& after)
{
    // Letter case counts. Tags {a, c} with the edit from {a} to {b} become {c, b}: c, in neither
    // list, stays.
    for (const auto& tag : before)
        if (! after.contains (tag))
            tags.removeString (tag);

    for (const auto& tag : after)
        if (! before.contains (tag))
            tags.addIfNotAlreadyThere (tag);

    return tags;
}

ItemAttributes ItemAttributes::applyEdit (ItemAttributes attributes, const ItemAttributes& before,
                                          const ItemAttributes& after)
{
    attributes.tags = applyTagEdit (attributes.tags, before.tags, after.tags);

    // Compared with before, not with attributes: an untouched author keeps its newer value, and
    // one the edit emptied becomes empty.
    if (after.author != before.author)
        attributes.author = after.author;

    if (after.desc != before.desc)
        attributes.desc = after.desc;

    return attributes;
}

bool ItemAttributes::isSameTagSet (const juce::StringArray& a, const juce::StringArray& b)
{
    // Each result is compared with its own start, so neither order nor repeats matter: {x, y}
    // equals {y, x, x}.
    return applyTagEdit (a, a, b) == a && applyTagEdit (b, b, a) == b;
}

bool ItemAttributes::isNoEdit (const ItemAttributes& before, const ItemAttributes& after)
{
    return before.author == after.author && before.desc == after.desc && isSameTagSet (before.tags, after.tags);
}
