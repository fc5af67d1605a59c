#pragma once

#include <utility>
#include <vector>

#include <juce_data_structures/juce_data_structures.h>

#include "browser/TagGroup.h"

/**
    The tag part of a content search: a name and an ordered list of groups, each of which must accept an item.
    The same record describes the groups of the filter pane, the tags of selected items and the tag pickers.

    Group names compare case-sensitively, except in addGroupIfNew, removeGroupIfEmpty and copyOperatorsFrom, which
    ignore case; tags always compare case-sensitively. In-place operations change this design.

    Stored as XML: an element "Filter" ("name" only when not empty) with one "group" child per group ("name",
    "tags" joined with "|", "all" = 1 only for groups that need every tag, and "id" only for a group that has one).
    Group ids are not part of equality. A plain value; any thread.
*/
struct FilterDesign
{
    juce::String name;
    juce::Array<TagGroup> groups;

    /** Same group names in the same order, and position by position the same flags and tag lists. The designs'
        own names are not compared. */
    bool equals (const FilterDesign& other) const;

    /** The tags of every group in group order, repeats included. */
    juce::StringArray allTags() const;
    juce::StringArray groupNames() const;

    /** Reduces each group with tags to those among the allowed ones (order kept, repeats dropped); an empty allowed
        list clears every group. With removeEmpty, groups left without tags are removed. */
    void keepOnlyTags (const juce::StringArray& allowedTags, bool removeEmpty);

    /** Adds the group unless a group of that name exists (ignoring case) or one of its tags is already in the
        design. It goes before a last group with an empty name, else at the end. */
    void addGroupIfNew (const TagGroup& group);
    void addGroup (const juce::String& groupName, const juce::StringArray& tags, bool all);

    /** Appends the tags to the first group of exactly that name, or adds them as a new Any group of that name.
        False when the list is empty or the new group was refused (see addGroupIfNew). */
    bool addTagsToGroup (const juce::StringArray& tags, const juce::String& groupName);

    /** Like addTagsToGroup, with only the tags that no group holds yet (repeats dropped). */
    bool addMissingTags (const juce::StringArray& tags, const juce::String& groupName);

    /** Removes the first group of that name (ignoring case) only when it has no tags; true when removed. */
    bool removeGroupIfEmpty (const juce::String& groupName);
    void removeGroupsNamed (const juce::StringArray& names);

    /** Removes the listed tags from every group that has tags (order kept, repeats dropped); an empty list changes
        nothing. */
    void removeTags (const juce::StringArray& tagsToRemove);

    void removeAuthorGroups();

    /** Each group takes the flag of the first group of the other design with its name (ignoring case). */
    void copyOperatorsFrom (const FilterDesign& other);

    /** Gives each group without an id the one its name makes (ignoring case), the same in every instance that reads
        that name: groups read from a file written before groups had ids are so one group wherever they are renamed
        from then on. */
    void identifyGroups();

    /** Makes in this design the group edits that turn before into after, and leaves everything else it holds as
        it is, so that one editor's change can be applied to a file another editor changed meanwhile. The edits are
        groups added (with the Any/All choice of after), removed, renamed or moved, and tags added to a group, moved
        to another or removed from every group; a new group or tag goes after the one it follows in after. A group
        of the edit is the group of its id here, wherever it went since, or else the one of its name (ignoring
        case). A group renamed or given a tag by the edit that is gone from here comes back, as the later edit;
        a group named like another one here keeps its name, and the rename onto it goes into refusedRenames, when
        given. Groups without ids in the edit (as kept before groups had them) are known by their names, and one whose
        name alone changed in place is taken as renamed.
    */
    void applyChanges (const FilterDesign& before, const FilterDesign& after,
                       std::vector<std::pair<juce::String, juce::String>>* refusedRenames = nullptr);

    /** The name of the group that holds the tag; empty when none does. */
    juce::String findGroupOf (const juce::String& tag) const;

    juce::ValueTree toValueTree() const;

    /** Anything but a "Filter" tree, the invalid tree included, gives an empty design. Every child gives a group
        through addGroupIfNew, so repeated names (in any letter case) and tags already taken drop the whole child;
        an id that is not one the plug-in makes (at most 32 hex digits) is left out. */
    static FilterDesign fromValueTree (const juce::ValueTree& tree);

    /** JUCE's default XML text: declaration line, attributes wrapped after 60 characters, "\r\n" line ends. */
    juce::String toXmlText() const;

    /** Text that is not XML, or XML of another kind, gives an empty design. */
    static FilterDesign fromXmlText (const juce::String& text);

    /** A missing, unreadable or malformed file gives an empty design. */
    static FilterDesign loadFromFile (const juce::File& file);

    /** Reads the file into result: a missing or empty file gives an empty design. False, leaving result alone and
        filling error with one sentence, for a file that cannot be read, is not XML or holds another element. */
    [[nodiscard]] static bool readFromFile (const juce::File& file, FilterDesign& result, juce::String& error);

    /** Replaces the file with the XML text as 8-bit text without byte-order mark, every line end "\r\n", whole or
        not at all. False when it could not be written (its folder is missing, say); the file is then left as it
        was. */
    [[nodiscard]] bool writeToFile (const juce::File& file) const;
};
