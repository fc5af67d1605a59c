#include "content/KeptItemEdits.h"

#include <algorithm>

#include "content/ItemFiles.h"

namespace
{
const juce::Identifier itemTag { "Item" }, editTag { "Edit" }, beforeTag { "Before" }, afterTag { "After" },
    tagTag { "Tag" }, nameAttribute { "name" }, fieldAttribute { "field" }, textAttribute { "text" },
    timeAttribute { "time" };
const juce::StringArray fieldNames { "tags", "author", "description" }; // in the order of Field
} // namespace

void KeptItemEdits::add (const juce::String& itemName, const ItemAttributes& before, const ItemAttributes& after,
                         juce::int64 timeMs)
{
    auto& itemEdits = edits[itemName];

    for (const auto field : { Field::tags, Field::author, Field::description })
        if (! isSame (field, before, after))
            addFieldEdit (itemEdits, field, before, after, timeMs);

    if (itemEdits.empty())
        edits.erase (itemName);
}

void KeptItemEdits::addFieldEdit (std::vector<Edit>& itemEdits, Field field, const ItemAttributes& before,
                                  const ItemAttributes& after, juce::int64 timeMs)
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
        it->timeMs = timeMs;
        it->isTold = false;

        if (isSame (field, it->before, it->after))
            itemEdits.erase (std::next (it).base());

        return;
    }

    itemEdits.push_back ({ field, withField (field, after, before), after, timeMs, false });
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

std::unique_ptr<juce::XmlElement> KeptItemEdits::toXml() const
{
    auto xml = std::make_unique<juce::XmlElement> ("edits");

    for (const auto& [itemName, itemEdits] : edits)
    {
        auto* itemXml = xml->createNewChildElement (itemTag);
        itemXml->setAttribute (nameAttribute, itemName);

        for (const auto& edit : itemEdits)
        {
            auto* editXml = itemXml->createNewChildElement (editTag);
            editXml->setAttribute (fieldAttribute, fieldNames[(int) edit.field]);
            editXml->setAttribute (timeAttribute, juce::String (edit.timeMs));
            writeField (edit.field, edit.before, *editXml->createNewChildElement (beforeTag));
            writeField (edit.field, edit.after, *editXml->createNewChildElement (afterTag));
        }
    }

    return xml;
}

bool KeptItemEdits::fromXml (const juce::XmlElement& xml, KeptItemEdits& result, juce::String& error)
{
    KeptItemEdits read;

    for (const auto* itemXml : xml.getChildWithTagNameIterator (itemTag.toString()))
    {
        const auto itemName = itemXml->getStringAttribute (nameAttribute);
        std::vector<Edit> itemEdits;

        // The name becomes a file of the folder, so it is checked as a typed one.
        if (itemName.isNotEmpty() && ! ItemFiles::isValidItemName (itemName))
        {
            error = "a name that cannot be typed, such as one that leads out of its folder";
            return false;
        }

        for (const auto* editXml : itemXml->getChildWithTagNameIterator (editTag.toString()))
        {
            const auto fieldIndex = fieldNames.indexOf (editXml->getStringAttribute (fieldAttribute));

            if (fieldIndex < 0)
                continue;

            const auto field = (Field) fieldIndex;
            const auto before = readField (field, editXml->getChildByName (beforeTag));
            const auto after = readField (field, editXml->getChildByName (afterTag));

            for (const auto* side : { &before, &after })
            {
                if (const auto problem = findLengthProblem (field, *side); problem.isNotEmpty())
                {
                    error = problem;
                    return false;
                }
            }

            itemEdits.push_back (
                { field, before, after, editXml->getStringAttribute (timeAttribute).getLargeIntValue(), true });
        }

        if (itemName.isNotEmpty() && ! itemEdits.empty())
        {
            auto& kept = read.edits[itemName];
            kept.insert (kept.end(), itemEdits.begin(), itemEdits.end());
        }
    }

    result = std::move (read);
    return true;
}

juce::StringArray KeptItemEdits::readItemNames (const juce::XmlElement& xml)
{
    juce::StringArray names;

    for (const auto* itemXml : xml.getChildWithTagNameIterator (itemTag.toString()))
        if (const auto name = itemXml->getStringAttribute (nameAttribute); name.isNotEmpty())
            names.add (name);

    return names;
}

void KeptItemEdits::merge (const KeptItemEdits& other)
{
    for (const auto& [itemName, otherEdits] : other.edits)
    {
        auto& itemEdits = edits[itemName];
        itemEdits.insert (itemEdits.begin(), otherEdits.begin(), otherEdits.end());

        // Each side holds a field's edits in the order they were made; stable, so the other's go first on a tie.
        std::stable_sort (itemEdits.begin(), itemEdits.end(),
                          [] (const Edit& a, const Edit& b) { return a.timeMs < b.timeMs; });
    }
}

juce::String KeptItemEdits::findLengthProblem (Field field, const ItemAttributes& attributes)
{
    if (field == Field::author && attributes.author.length() > ItemAttributes::maxAuthorLength)
        return "an author longer than " + juce::String (ItemAttributes::maxAuthorLength) + " characters";

    if (field == Field::description && attributes.desc.length() > ItemAttributes::maxDescriptionLength)
        return "a description longer than " + juce::String (ItemAttributes::maxDescriptionLength) + " characters";

    return {};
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

void KeptItemEdits::writeField (Field field, const ItemAttributes& attributes, juce::XmlElement& xml)
{
    switch (field)
    {
        case Field::tags:
            // One element each: a tag may hold any character.
            for (const auto& tag : attributes.tags)
                xml.createNewChildElement (tagTag)->setAttribute (nameAttribute, tag);
            break;
        case Field::author:
            xml.setAttribute (textAttribute, attributes.author);
            break;
        case Field::description:
            xml.setAttribute (textAttribute, attributes.desc);
            break;
    }
}

ItemAttributes KeptItemEdits::readField (Field field, const juce::XmlElement* xml)
{
    ItemAttributes attributes;

    if (xml == nullptr)
        return attributes;

    switch (field)
    {
        case Field::tags:
            for (const auto* tag : xml->getChildWithTagNameIterator (tagTag.toString()))
                attributes.tags.add (tag->getStringAttribute (nameAttribute));
            break;
        case Field::author:
            attributes.author = xml->getStringAttribute (textAttribute);
            break;
        case Field::description:
            attributes.desc = xml->getStringAttribute (textAttribute);
            break;
    }

    return attributes;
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
