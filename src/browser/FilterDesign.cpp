#include "browser/FilterDesign.h"

#include <algorithm>
#include <unordered_set>

#include <juce_cryptography/juce_cryptography.h>

#include "core/AtomicFileWriter.h"
#include "core/LetterCase.h"
#include "core/OutsideXmlReader.h"
#include "core/parameters/Preset.h"

namespace
{
const juce::Identifier filterType { "Filter" }, groupType { "group" }, nameProperty { "name" }, tagsProperty { "tags" },
    allProperty { "all" }, idProperty { "id" };

// Made ids are 32 hex digits, ids from names 16: the two kinds never meet.
constexpr int maxIdLength = 32, nameIdLength = 16;

/** Tags looked up by value: an author group holds as many tags as the presets have authors, thousands perhaps. */
using TagSet = std::unordered_set<juce::String>;

TagSet toSet (const juce::StringArray& tags)
{
    return { tags.begin(), tags.end() };
}

/** The tags that pass the test, in order, each once. */
template <typename Predicate>
juce::StringArray keepTags (const juce::StringArray& tags, Predicate&& keep)
{
    juce::StringArray result;
    TagSet kept;

    for (const auto& tag : tags)
        if (keep (tag) && kept.insert (tag).second)
            result.add (tag);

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
int insertionIndex (const juce::StringArray& target, const juce::StringArray& order, int position)
{
    for (int i = position; --i >= 0;)
        if (const auto index = target.indexOf (order[i]); index >= 0)
            return index + 1;

    return 0;
}

int indexOfGroupWithId (const juce::Array<TagGroup>& groups, const juce::String& id)
{
    for (int i = 0; i < groups.size(); ++i)
        if (groups.getReference (i).id == id)
            return i;

    return -1;
}

/** Where the edit's group is among these: the group of its id, else, when its id never reached them, the group of
    the name. */
int findGroup (const juce::Array<TagGroup>& groups, const TagGroup& group, const juce::String& name)
{
    const auto index = indexOfGroupWithId (groups, group.id);
    return index >= 0 ? index : indexOfGroupIgnoringCase (groups, name);
}

/** Where the group at that position of the edit's after goes among these: just after the nearest group before it in
    after that they hold, else first. */
int groupInsertionIndex (const juce::Array<TagGroup>& groups, const FilterDesign& after, int position)
{
    for (int i = position; --i >= 0;)
    {
        const auto& group = after.groups.getReference (i);

        if (const auto index = findGroup (groups, group, group.name); index >= 0)
            return index + 1;
    }

    return 0;
}

/** Whether the group at that position of after is the one of before there renamed: it keeps its place and the
    number of groups, and neither name is in the other design. The only sign of a rename in an edit without ids. */
bool isRenameAt (const FilterDesign& before, const FilterDesign& after, int position)
{
    if (before.groups.size() != after.groups.size())
        return false;

    const auto& oldName = before.groups.getReference (position).name;
    const auto& newName = after.groups.getReference (position).name;
    return ! LetterCase::isAnySameIgnoringCase (after.groupNames(), oldName) &&
           ! LetterCase::isAnySameIgnoringCase (before.groupNames(), newName);
}

/** Gives the groups of an edit that have no id the ones they had: a group of before the id of its name, a group of
    after the id of before's group of its name or of the group it renamed, else a new one. */
void identifyEdit (FilterDesign& before, FilterDesign& after)
{
    before.identifyGroups();

    for (int i = 0; i < after.groups.size(); ++i)
    {
        auto& group = after.groups.getReference (i);

        if (group.id.isNotEmpty())
            continue;

        if (const auto index = indexOfGroupIgnoringCase (before.groups, group.name); index >= 0)
            group.id = before.groups.getReference (index).id;
        else if (isRenameAt (before, after, i))
            group.id = before.groups.getReference (i).id;
        else
            group.id = TagGroup::makeId();
    }
}

/** The index of the group that holds the tag, or -1. */
int indexOfGroupWithTag (const juce::Array<TagGroup>& groups, const juce::String& tag)
{
    for (int i = 0; i < groups.size(); ++i)
        if (groups.getReference (i).tags.contains (tag))
            return i;

    return -1;
}

/** The groups of order that these hold take its order, in the places they have; the others stay where they are. */
void sortLike (juce::Array<TagGroup>& groups, const FilterDesign& order)
{
    juce::Array<int> places;
    juce::Array<TagGroup> sorted;

    for (const auto& group : order.groups)
    {
        if (const auto index = findGroup (groups, group, group.name); index >= 0 && ! places.contains (index))
        {
            places.add (index);
            sorted.add (groups.getReference (index));
        }
    }

    places.sort();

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
    const auto allowed = toSet (allowedTags);

    for (auto& group : groups)
        if (! group.tags.isEmpty())
            group.tags =
                keepTags (group.tags, [&allowed] (const juce::String& tag) { return allowed.count (tag) > 0; });

    if (removeEmpty)
        groups.removeIf ([] (const TagGroup& group) { return group.tags.isEmpty(); });
}

void FilterDesign::addGroupIfNew (const TagGroup& group)
{
    if (indexOfGroupIgnoringCase (groups, group.name) >= 0)
        return;

    const auto existingTags = toSet (allTags());

    for (const auto& tag : group.tags)
        if (existingTags.count (tag) > 0)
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
    const auto existingTags = toSet (allTags());
    return addTagsToGroup (keepTags (tags, [&] (const juce::String& tag) { return existingTags.count (tag) == 0; }),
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

    const auto removed = toSet (tagsToRemove);

    for (auto& group : groups)
        if (! group.tags.isEmpty())
            group.tags =
                keepTags (group.tags, [&removed] (const juce::String& tag) { return removed.count (tag) == 0; });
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

void FilterDesign::identifyGroups()
{
    for (auto& group : groups)
        if (group.id.isEmpty())
            group.id =
                juce::SHA256 (LetterCase::toUpperCase (group.name).toUTF8()).toHexString().substring (0, nameIdLength);
}

juce::String FilterDesign::findGroupOf (const juce::String& tag) const
{
    const auto index = indexOfGroupWithTag (groups, tag);
    return index >= 0 ? groups.getReference (index).name : juce::String();
}

void FilterDesign::applyChanges (const FilterDesign& before, const FilterDesign& after,
                                 std::vector<std::pair<juce::String, juce::String>>* refusedRenames)
{
    auto old = before, now = after;
    identifyEdit (old, now);
    identifyGroups();

    for (const auto& group : old.groups)
        if (indexOfGroupWithId (now.groups, group.id) < 0)
            if (const auto index = findGroup (groups, group, group.name); index >= 0)
                groups.remove (index);

    // The groups the edit added or renamed. One that takes a name another of them gives up goes after it, so that
    // names the edit passes on or swaps are not taken in the meantime.
    const auto oldNameOf = [&old, &now] (int i) -> const juce::String&
    {
        const auto& group = now.groups.getReference (i);
        const auto was = indexOfGroupWithId (old.groups, group.id);
        return was >= 0 ? old.groups.getReference (was).name : group.name;
    };
    const auto placeOf = [this, &now, &oldNameOf] (int i)
    { return findGroup (groups, now.groups.getReference (i), oldNameOf (i)); };
    juce::Array<int> waiting;

    for (int i = 0; i < now.groups.size(); ++i)
        if (indexOfGroupWithId (old.groups, now.groups.getReference (i).id) < 0 ||
            oldNameOf (i) != now.groups.getReference (i).name)
            waiting.add (i);

    for (auto isDone = false; ! isDone;)
    {
        isDone = true;

        for (int w = 0; w < waiting.size();)
        {
            const auto i = waiting[w];
            const auto& group = now.groups.getReference (i);
            const auto index = placeOf (i);
            const auto taken = indexOfGroupIgnoringCase (groups, group.name);

            if (index >= 0 && (taken < 0 || taken == index))
                groups.getReference (index).name = group.name;
            else if (index < 0 && taken < 0)
                groups.insert (groupInsertionIndex (groups, now, i), { group.name, {}, group.all, group.id });
            else
            {
                ++w;
                continue;
            }

            waiting.remove (w);
            isDone = false;
        }

        // Names the edit passes round in a ring: one group steps aside under a name nobody has, so that the others
        // move, and takes its own in the next round.
        const auto holderOf = [&] (int i)
        {
            const auto taken = indexOfGroupIgnoringCase (groups, now.groups.getReference (i).name);

            for (const auto j : waiting)
                if (j != i && taken >= 0 && indexOfGroupWithId (groups, now.groups.getReference (j).id) == taken)
                    return j;

            return -1;
        };

        for (int w = 0; isDone && w < waiting.size(); ++w)
        {
            auto j = holderOf (waiting[w]);

            for (int step = 0; j >= 0 && j != waiting[w] && step < waiting.size(); ++step)
                j = holderOf (j);

            if (j == waiting[w])
            {
                groups.getReference (indexOfGroupWithId (groups, now.groups.getReference (holderOf (j)).id)).name =
                    juce::Uuid().toString();
                isDone = false;
            }
        }
    }

    // What is left would take a name another group keeps.
    for (const auto i : waiting)
        if (indexOfGroupWithId (old.groups, now.groups.getReference (i).id) >= 0 && refusedRenames != nullptr)
            refusedRenames->emplace_back (oldNameOf (i), now.groups.getReference (i).name);

    auto tags = old.allTags();
    tags.mergeArray (now.allTags());

    for (const auto& tag : tags)
    {
        const auto from = indexOfGroupWithTag (old.groups, tag), to = indexOfGroupWithTag (now.groups, tag);

        if ((from < 0 && to < 0) ||
            (from >= 0 && to >= 0 && old.groups.getReference (from).id == now.groups.getReference (to).id))
            continue;

        for (auto& group : groups)
            group.tags.removeString (tag);

        if (to < 0)
            continue;

        // The group may be gone from this design: the tag that was put into it brings it back.
        const auto& group = now.groups.getReference (to);
        auto index = findGroup (groups, group, group.name);

        if (index < 0)
        {
            index = groupInsertionIndex (groups, now, to);
            groups.insert (index, { group.name, {}, group.all, group.id });
        }

        auto& target = groups.getReference (index).tags;
        target.insert (insertionIndex (target, group.tags, group.tags.indexOf (tag)), tag);
    }

    // A move: the groups kept in both take after's order, in the places they have here.
    juce::StringArray oldIds, newIds;

    for (const auto& group : old.groups)
        if (indexOfGroupWithId (now.groups, group.id) >= 0)
            oldIds.add (group.id);

    for (const auto& group : now.groups)
        if (indexOfGroupWithId (old.groups, group.id) >= 0)
            newIds.add (group.id);

    if (oldIds != newIds)
        sortLike (groups, now);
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

        if (group.id.isNotEmpty())
            child.setProperty (idProperty, group.id, nullptr);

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
    {
        // An id is compared and written back, never shown: one the plug-in cannot have made is dropped, and the group
        // is known by its name.
        auto id = child[idProperty].toString();

        if (id.length() > maxIdLength || ! id.containsOnly ("0123456789abcdefABCDEF"))
            id.clear();

        design.addGroupIfNew ({ child[nameProperty].toString(), Preset::parseTags (child[tagsProperty].toString()),
                                (bool) child[allProperty], id });
    }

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
