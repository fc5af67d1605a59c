#include "browser/FilterDesign.h"

#include <algorithm>

#include "core/AtomicFileWriter.h"
#include "core/LetterCase.h"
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
        if (LetterCase::isSameIgnoringCase (groups.getReference (i).name, groupName))
            return i;

    return -1;
}

/** Where the entry at that position of order goes among target's entries: just after the nearest entry before it
    in order that target holds, else first. */
int insertionIndex (const juce::StringArray& target, const juce::StringArray& order, int position, bool ignoreCase)
{
    for (int i = position; --i >= 0;)
        if (const auto index =
                ignoreCase ? LetterCase::indexOfIgnoringCase (target, order[i]) : target.indexOf (order[i]);
            index >= 0)
            return index + 1;

    return 0;
}

/** The index of the group that holds the tag, or -1. */
int indexOfGroupWithTag (const juce::Array<TagGroup>& groups, const juce::String& tag)
{
    for (int i = 0; i < groups.size(); ++i)
        if (groups.getReference (i).tags.contains (tag))
            return i;

    return -1;
}

/** A rename keeps the group's place and the number of groups, and the new name is new. Renames the group here too
    (unless another group has the new name) and in old, so that it counts as kept. */
void renameGroups (juce::Array<TagGroup>& groups, FilterDesign& old, const juce::StringArray& afterNames)
{
    if (old.groups.size() != afterNames.size())
        return;

    for (int i = 0; i < old.groups.size(); ++i)
    {
        auto& oldGroup = old.groups.getReference (i);
        const auto& newName = afterNames[i];

        if (oldGroup.name == newName || afterNames.contains (oldGroup.name) || old.groupNames().contains (newName))
            continue;

        const auto index = indexOfGroupIgnoringCase (groups, oldGroup.name);
        const auto taken = indexOfGroupIgnoringCase (groups, newName);

        if (index >= 0 && (taken < 0 || taken == index))
            groups.getReference (index).name = newName;

        oldGroup.name = newName;
    }
}

/** The groups named in order (ignoring case) take its order, in the places they have; the others stay where they
    are. */
void sortLike (juce::Array<TagGroup>& groups, const juce::StringArray& order)
{
    juce::Array<int> places;
    juce::Array<TagGroup> sorted;

    for (int i = 0; i < groups.size(); ++i)
    {
        if (LetterCase::isAnySameIgnoringCase (order, groups.getReference (i).name))
        {
            places.add (i);
            sorted.add (groups.getReference (i));
        }
    }

    std::stable_sort (
        sorted.begin(), sorted.end(),
        [&] (const TagGroup& a, const TagGroup& b)
        { return LetterCase::indexOfIgnoringCase (order, a.name) < LetterCase::indexOfIgnoringCase (order, b.name); });

    for (int i = 0; i < places.size(); ++i)
        groups.set (places[i], sorted[i]);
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

void FilterDesign::applyChanges (const FilterDesign& before, const FilterDesign& after)
{
    const auto afterNames = after.groupNames();
    auto old = before;

    renameGroups (groups, old, afterNames);

    const auto oldNames = old.groupNames();

    for (const auto& groupName : oldNames)
        if (! afterNames.contains (groupName))
            if (const auto index = indexOfGroupIgnoringCase (groups, groupName); index >= 0)
                groups.remove (index);

    const auto addGroupOf = [&] (int positionInAfter)
    {
        const auto& group = after.groups.getReference (positionInAfter);

        if (indexOfGroupIgnoringCase (groups, group.name) < 0)
            groups.insert (insertionIndex (groupNames(), afterNames, positionInAfter, true),
                           { group.name, {}, group.all });
    };

    for (int i = 0; i < after.groups.size(); ++i)
        if (! oldNames.contains (afterNames[i]))
            addGroupOf (i);

    auto tags = old.allTags();
    tags.mergeArray (after.allTags());

    for (const auto& tag : tags)
    {
        const auto from = indexOfGroupWithTag (old.groups, tag), to = indexOfGroupWithTag (after.groups, tag);

        if ((from < 0 && to < 0) || (from >= 0 && to >= 0 && oldNames[from] == afterNames[to]))
            continue;

        for (auto& group : groups)
            group.tags.removeString (tag);

        if (to < 0)
            continue;

        // The group may be gone from this design: the tag that was put into it brings it back.
        addGroupOf (to);
        auto& target = groups.getReference (indexOfGroupIgnoringCase (groups, afterNames[to])).tags;
        const auto& order = after.groups.getReference (to).tags;
        target.insert (insertionIndex (target, order, order.indexOf (tag), false), tag);
    }

    // A move: the groups kept in both take after's order, in the places they have here.
    const auto alsoIn = [] (const juce::StringArray& names, const juce::StringArray& others)
    { return keepTags (names, [&] (const juce::String& group) { return others.contains (group); }); };

    if (alsoIn (oldNames, afterNames) != alsoIn (afterNames, oldNames))
        sortLike (groups, afterNames);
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

bool FilterDesign::readFromFile (const juce::File& file, FilterDesign& result, juce::String& error)
{
    if (! file.exists() || (file.existsAsFile() && file.getSize() == 0))
    {
        result = {};
        return true;
    }

    std::unique_ptr<juce::XmlElement> xml;

    if (! OutsideXmlReader::parseFile (file, xml, error))
        return false;

    if (! xml->hasTagName (filterType.toString()))
    {
        error = "\"" + file.getFileName() + "\" is not a filter file.";
        return false;
    }

    result = fromValueTree (juce::ValueTree::fromXml (*xml));
    return true;
}

bool FilterDesign::writeToFile (const juce::File& file) const
{
    // The writer would create a missing folder; a filter file is only written where its folder is.
    return file.getParentDirectory().isDirectory() &&
           AtomicFileWriter::replaceWithText (file, toXmlText(), false, false, "\r\n");
}
