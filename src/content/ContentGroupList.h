#pragma once

#include <memory>

#include <juce_core/juce_core.h>

#include "content/ContentGroup.h"

/** An owning list of content groups and the lookups the plug-in makes through them: expansion sources by kind and
    by name, and entries of an expansion's sample bank. Message thread.
*/
class ContentGroupList
{
public:
    ContentGroupList();
    ~ContentGroupList();

    /** Appends the group and returns it; a null group is ignored and gives null. */
    ContentGroup* add (std::unique_ptr<ContentGroup> group);

    const juce::OwnedArray<ContentGroup>& getGroups() const noexcept { return groups; }

    /** Every source of that content kind, group by group in list order. */
    juce::Array<ContentSource*> getSourcesOfKind (int kind) const;

    /** The first group whose name (its first source's name) equals the name ignoring case; groups without sources
        are never found. Null when none. */
    ContentGroup* findByName (const juce::String& name) const;

    /** The group holding the source; null for a source of no group. */
    ContentGroup* findContaining (const ContentSource* source) const;

    /** A stream over the entry of the named group's sample bank; null when there is no such group, it has no bank,
        or the bank has no such entry. */
    std::unique_ptr<juce::InputStream> openEntry (const juce::String& groupName, const juce::String& entryName) const;

private:
    juce::OwnedArray<ContentGroup> groups;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContentGroupList)
};
