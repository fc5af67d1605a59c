#include "browser/FilterDesign.h"

#include "core/OutsideXmlReader.h"
#include "core/parameters/Preset.h"

namespace
{
const juce::Identifier filterType { "Filter" }, groupType { "group" }, nameProperty { "name" }, tagsProperty { "tags" },
    allProperty { "all" };

/** The tags that pass the test, in order, each once. */
template <typename Predicate>
juce::StringArray keepTags (const juce::StringArray& tags, Predicate&& keep)
{
    juce::StringArray result;

    for (const auto& tag : tags)
        if (keep (tag))
            result.addIfNotAlreadyThere (tag);

    return result;
}

int indexOfGroupIgnoringCase (const juce::Array<TagGroup>& groups, const juce::String& groupName)
{
    for (int i = 0; i < groups.size(); ++i)
        if (groups.getReference (i).name.equalsIgnoreCase (groupName))
            return i;

    return -1;
}
} // namespace

bool FilterDesign::equals (const FilterDesign& other) const
{
    if (groupNames() != other.groupNames())
        return false;

    for (int i = 0; i < groups.size(); ++i)
    {
        const auto& a = groups.getReference (i);
        const auto& b = other.groups.getReference (i);

        if (a.all != b.all || a.tags != b.tags)
            return false;
    }

    return true;
}

juce::StringArray FilterDesign::allTags() const
{
    juce::StringArray result;

    for (const auto& group : groups)
        result.addArray (group.tags);

    return result;
}

juce::StringArray FilterDesign::groupNames() const
{
    juce::StringArray result;

    for (const auto& group : groups)
        result.add (group.name);

    return result;
}

void FilterDesign::keepOnlyTags (const juce::StringArray& allowedTags, bool removeEmpty)
{
    for (auto& group : groups)
        if (! group.tags.isEmpty())
            group.tags = keepTags (group.tags, [&] (const juce::String& tag) { return allowedTags.contains (tag); });

    if (removeEmpty)
        groups.removeIf ([] (const TagGroup& group) { return group.tags.isEmpty(); });
}

void FilterDesign::addGroupIfNew (const TagGroup& group)
{
    if (indexOfGroupIgnoringCase (groups, group.name) >= 0)
        return;

    const auto existingTags = allTags();

    for (const auto& tag : group.tags)
        if (existingTags.contains (tag))
            return;

    if (! groups.isEmpty() && groups.getLast().name.isEmpty())
        groups.insert (groups.size() - 1, group);
    else
        groups.add (group);
}

void FilterDesign::addGroup (const juce::String& groupName, const juce::StringArray& tags, bool all)
{
    addGroupIfNew ({ groupName, tags, all });
}

bool FilterDesign::addTagsToGroup (const juce::StringArray& tags, const juce::String& groupName)
{
    if (tags.isEmpty())
        return false;

    for (auto& group : groups)
    {
        if (group.name == groupName)
        {
            group.tags.addArray (tags);
            return true;
        }
    }

    // A new group can be refused (its name taken in another letter case, or a tag held elsewhere); only a change
    // counts as success.
    const auto numGroups = groups.size();
    addGroup (groupName, tags, false);
    return groups.size() > numGroups;
}

bool FilterDesign::addMissingTags (const juce::StringArray& tags, const juce::String& groupName)
{
    const auto existingTags = allTags();
    return addTagsToGroup (keepTags (tags, [&] (const juce::String& tag) { return ! existingTags.contains (tag); }),
                           groupName);
}

bool FilterDesign::removeGroupIfEmpty (const juce::String& groupName)
{
    const auto index = indexOfGroupIgnoringCase (groups, groupName);

    if (index < 0 || ! groups.getReference (index).tags.isEmpty())
        return false;

    groups.remove (index);
    return true;
}

void FilterDesign::removeGroupsNamed (const juce::StringArray& names)
{
    groups.removeIf ([&] (const TagGroup& group) { return names.contains (group.name); });
}

void FilterDesign::removeTags (const juce::StringArray& tagsToRemove)
{
    if (tagsToRemove.isEmpty())
        return;

    for (auto& group : groups)
        if (! group.tags.isEmpty())
            group.tags = keepTags (group.tags, [&] (const juce::String& tag) { return ! tagsToRemove.contains (tag); });
}

void FilterDesign::removeAuthorGroups()
{
    groups.removeIf ([] (const TagGroup& group) { return group.isAuthorOnly(); });
}

void FilterDesign::copyOperatorsFrom (const FilterDesign& other)
{
    for (auto& group : groups)
    {
        const auto index = indexOfGroupIgnoringCase (other.groups, group.name);

        if (index >= 0)
            group.all = other.groups.getReference (index).all;
    }
}

juce::ValueTree FilterDesign::toValueTree() const
{
    juce::ValueTree tree (filterType);

    if (name.isNotEmpty())
        tree.setProperty (nameProperty, name, nullptr);

    for (const auto& group : groups)
    {
        juce::ValueTree child (groupType);
        child.setProperty (nameProperty, group.name, nullptr);
        child.setProperty (tagsProperty, group.tags.joinIntoString ("|"), nullptr);

        if (group.all)
            child.setProperty (allProperty, true, nullptr);

        tree.appendChild (child, nullptr);
    }

    return tree;
}

FilterDesign FilterDesign::fromValueTree (const juce::ValueTree& tree)
{
    FilterDesign design;

    if (! tree.hasType (filterType))
        return design;

    design.name = tree[nameProperty].toString();

    for (const auto& child : tree)
        design.addGroup (child[nameProperty].toString(), Preset::parseTags (child[tagsProperty].toString()),
                         (bool) child[allProperty]);

    return design;
}

juce::String FilterDesign::toXmlText() const
{
    return toValueTree().toXmlString();
}

FilterDesign FilterDesign::fromXmlText (const juce::String& text)
{
    std::unique_ptr<juce::XmlElement> xml;
    juce::String error;
    return fromValueTree (OutsideXmlReader::parseText (text, "The filter text", xml, error)
                              ? juce::ValueTree::fromXml (*xml)
                              : juce::ValueTree());
}

FilterDesign FilterDesign::loadFromFile (const juce::File& file)
{
    return fromValueTree (OutsideXmlReader::readTreeFromFile (file));
}

bool FilterDesign::writeToFile (const juce::File& file) const
{
    return file.replaceWithText (toXmlText(), false, false, "\r\n");
}
