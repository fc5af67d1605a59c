/*
 * Checks how a list of content groups is searched: by name, by source kind, by a source it
 * contains and by sample bank entry. The fixture builds its groups in a temporary folder and the
 * tests only read them. They pick out the expected group by its index in getGroups(), so the order
 * in which the constructor adds the groups matters to them.
 */
#include <gtest/gtest.h>

#include "content/ContentGroupList.h"
#include "support/FolderContentSource.h"
#include "support/TempFolder.h"
#include "support/TestBanks.h"
#include "support/TestContentHost.h"

namespace
{
// The text goes out as UTF-8 without a terminating null, so the size is its byte count times
// repeats: "kick " written 200 times gives 1000 bytes. Zero repeats give an empty block.
juce::MemoryBlock bytesOf (const juce::String& text, int repeats)
{
    juce::MemoryOutputStream out;

    for (int i = 0; i < repeats; ++i)
        out << text;

    return out.getMemoryBlock();
}

/**
    Three groups, as expansions would make them: "Drums" (sources "Drums" of kind 0 and "Drums Kits" of kind 5, with
    a bank holding "Kick" and "Snare"), an empty group, and "Keys" (source "Keys" of kind 0, no bank).
*/
class ContentGroupListTest : public TempFolderTest
{
protected:
    ContentGroupListTest()
    {
        auto drums = std::make_unique<ContentGroup>();
        drums->addSource (makeSource ("Drums", 0));
        drums->addSource (makeSource ("Drums Kits", 5));
        drums->setSamplesBank (
            writeSamplesBank (getFolder().getChildFile ("Drums.vq7sbk"), { "Kick", "Snare" }, { kick, snare }));
        groups.add (std::move (drums));
        // Takes index 1, which puts Keys at index 2 for the tests, and gives the searches a group
        // with no first source to look at.
        groups.add (std::make_unique<ContentGroup>());

        auto keys = std::make_unique<ContentGroup>();
        keys->addSource (makeSource ("Keys", 0));
        groups.add (std::move (keys));
    }

    std::unique_ptr<ContentSource> makeSource (const juce::String& name, int kind)
    {
        FolderContentSource::Options options;
        options.kind = kind;
        return std::make_unique<FolderContentSource> (host, name, getFolder(), options);
    }

    static juce::StringArray namesOf (const juce::Array<ContentSource*>& sources)
    {
        juce::StringArray names;

        for (auto* source : sources)
            names.add (source->getName());

        return names;
    }

    // Members are built in this order before the constructor body uses them and destroyed in
    // reverse, so the groups and their sources go before the host the sources were made with.
    const juce::MemoryBlock kick = bytesOf ("kick ", 200), snare = bytesOf ("snare", 3);
    TestContentHost host { getFolder() };
    ContentGroupList groups;
};
} // namespace

TEST_F (ContentGroupListTest, FindsGroupsByTheirFirstSourceNameIgnoringCase)
{
    const auto& all = groups.getGroups();
    EXPECT_EQ (groups.findByName ("drums"), all[0]);
    EXPECT_EQ (groups.findByName ("KEYS"), all[2]);
    EXPECT_EQ (groups.findByName ("Drums Kits"), nullptr) << "only a group's first source names it";
    EXPECT_EQ (groups.findByName (""), nullptr) << "the group without sources is never found";
    EXPECT_EQ (groups.findByName ("Strings"), nullptr);
}

TEST_F (ContentGroupListTest, ListsSourcesOfAKindInGroupOrderAndFindsTheirGroup)
{
    EXPECT_EQ (namesOf (groups.getSourcesOfKind (0)), juce::StringArray ("Drums", "Keys"));
    EXPECT_EQ (namesOf (groups.getSourcesOfKind (5)), juce::StringArray ("Drums Kits"));
    EXPECT_TRUE (groups.getSourcesOfKind (1).isEmpty());

    const auto& all = groups.getGroups();
    EXPECT_EQ (groups.findContaining (all[0]->getSources()[1]), all[0]);
    EXPECT_EQ (groups.findContaining (all[2]->getSources()[0]), all[2]);

    // Same name, kind and folder as the Keys source in the list, yet another object: the search
    // has to go by identity.
    const auto stranger = makeSource ("Keys", 0);
    EXPECT_EQ (groups.findContaining (stranger.get()), nullptr) << "a source of the same name in no group";
    EXPECT_EQ (groups.findContaining (nullptr), nullptr);
}

TEST_F (ContentGroupListTest, OpensEntriesOfAGroupsSampleBank)
{
    auto stream = groups.openEntry ("DRUMS", "Kick");
    ASSERT_NE (stream, nullptr);
    juce::MemoryBlock read;
    // Reads to the end of the stream, so the comparison also fails if the entry yields more or
    // fewer than its 1000 bytes.
    stream->readIntoMemoryBlock (read);
    EXPECT_EQ (read, kick) << "the scrambled head comes back as written";

    EXPECT_NE (groups.openEntry ("Drums", "Snare"), nullptr);
    EXPECT_EQ (groups.openEntry ("Drums", "Hat"), nullptr) << "no such entry";
    EXPECT_EQ (groups.openEntry ("Keys", "Kick"), nullptr) << "a group without a bank";
    EXPECT_EQ (groups.openEntry ("Strings", "Kick"), nullptr) << "no such group";
}

TEST (ContentGroupList, WithoutGroupsEveryLookupFindsNothing)
{
    const ContentGroupList empty;
    EXPECT_TRUE (empty.getSourcesOfKind (0).isEmpty());
    EXPECT_EQ (empty.findByName (""), nullptr);
    EXPECT_EQ (empty.findByName ("Drums"), nullptr);
    EXPECT_EQ (empty.findContaining (nullptr), nullptr);
    EXPECT_EQ (empty.openEntry ("Drums", "Kick"), nullptr);
}
