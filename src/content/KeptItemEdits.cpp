#include "content/KeptItemEdits.h"

void KeptItemEdits::add (const juce::String& itemName, const ItemAttributes& before, const ItemAttributes& after)
{
    auto& itemEdits = edits[itemName];

    for (const auto field : { Field::tags, Field::author, Field::description })
        if (! isSame (field, before, after))
            addFieldEdit (itemEdits, field, before, after);

    if (itemEdits.empty())
        edits.erase (itemName);
}

void KeptItemEdits::addFieldEdit (std::vector<Edit>& itemEdits, Field field, const ItemAttributes& before,
                                  const ItemAttributes& after)
{
    // An edit of a field that starts where that field's last one ended continues it; one that starts elsewhere saw
    // another instance's change in between and is kept after it.
    for (auto it = itemEdits.rbegin(); it != itemEdits.rend(); ++it)
    {
        if (it->field != field)
            continue;

        if (! isSame (field, it->after, before))
            break;

        it->after = withField (field, it->after, after);
        it->isTold = false;

        if (isSame (field, it->before, it->after))
            itemEdits.erase (std::next (it).base());

        return;
    }

    itemEdits.push_back ({ field, withField (field, after, before), after, false });
}

ItemAttributes KeptItemEdits::applyTo (const juce::String& itemName, ItemAttributes attributes) const
{
    if (const auto found = edits.find (itemName); found != edits.end())
        for (const auto& edit : found->second)
            attributes = ItemAttributes::applyEdit (attributes, edit.before, edit.after);

    return attributes;
}

juce::StringArray KeptItemEdits::getItemNames() const
{
    juce::StringArray names;

    for (const auto& entry : edits)
        names.add (entry.first);

    return names;
}

void KeptItemEdits::remove (const juce::String& itemName)
{
    edits.erase (itemName);
}

void KeptItemEdits::rename (const juce::String& oldName, const juce::String& newName)
{
    if (auto found = edits.find (oldName); found != edits.end() && oldName != newName)
    {
        edits[newName] = std::move (found->second);
        edits.erase (oldName);
    }
}

juce::StringArray KeptItemEdits::takeUntold (const juce::StringArray& itemNames)
{
    juce::StringArray untold;

    for (const auto& name : itemNames)
    {
        if (auto found = edits.find (name); found != edits.end())
        {
            for (auto& edit : found->second)
            {
                if (! edit.isTold)
                {
                    untold.addIfNotAlreadyThere (name);
                    edit.isTold = true;
                }
            }
        }
    }

    return untold;
}

bool KeptItemEdits::isSame (Field field, const ItemAttributes& a, const ItemAttributes& b)
{
    switch (field)
    {
        case Field::tags:
            return ItemAttributes::isSameTagSet (a.tags, b.tags);
        case Field::author:
            return a.author == b.author;
        case Field::description:
            break;
    }

    return a.desc == b.desc;
}

ItemAttributes KeptItemEdits::withField (Field field, ItemAttributes attributes, const ItemAttributes& source)
{
    switch (field)
    {
        case Field::tags:
            attributes.tags = source.tags;
            break;
        case Field::author:
            attributes.author = source.author;
            break;
        case Field::description:
            attributes.desc = source.desc;
            break;
    }

    return attributes;
}
