/*
 * Searches its groups in list order, so when two groups share a name the earlier one wins;
 * openEntry() finds its group by name and lets that group open the stream.
 */
#include "content/ContentGroupList.h"

#include "content/ContentSource.h"

ContentGroupList::ContentGroupList() = default;

ContentGroupList::~ContentGroupList() = default;

ContentGroup* ContentGroupList::add (std::unique_ptr<ContentGroup> group)
{
    // The list owns the group; the returned pointer stays valid only as long as the list holds it.
    return group != nullptr ? groups.add (std::move (group)) : nullptr;
}

juce::Array<ContentSource*> ContentGroupList::getSourcesOfKind (int kind) const
{
    juce::Array<ContentSource*> found;

    for (auto* group : groups)
        for (auto* source : group->getSources())
            if (source->getKind() == kind)
                found.add (source);

    return found;
}

ContentGroup* ContentGroupList::findByName (const juce::String& name) const
{
    // Without the test for sources, an empty name would match a group that has none, since its
    // getName() is empty too.
    for (auto* group : groups)
        if (! group->getSources().isEmpty() && group->getName().equalsIgnoreCase (name))
            return group;

    return nullptr;
}

ContentGroup* ContentGroupList::findContaining (const ContentSource* source) const
{
    for (auto* group : groups)
        if (group->contains (source))
            return group;

    return nullptr;
}

std::unique_ptr<juce::InputStream> ContentGroupList::openEntry (const juce::String& groupName,
                                                                const juce::String& entryName) const
{
    const auto* group = findByName (groupName);
    return group != nullptr ? group->createSampleStream (entryName) : nullptr;
}
