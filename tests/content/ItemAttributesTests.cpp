/*
 * Tests how item attributes are parsed from a tag text and carried to and from a ValueTree.
 * Writing leaves out empty fields and reading leaves alone fields that the tree lacks, so a
 * partial tree can update attributes without clearing the others.
 */
#include <gtest/gtest.h>

#include "content/ItemAttributes.h"

TEST (ItemAttributes, ParseTagsReadsBarListsAndTheGroupedForm)
{
    struct Case
    {
        const char* text;
        juce::StringArray expected;
    };
    // The grouped form drops the group names and joins the tags. In
    // "Type:Bass:extra;NoColon;Mood:Warm" the part after a second colon is lost and the group
    // without a colon is passed over, which leaves Bass and Warm. In a plain bar list an empty
    // place stays as an empty tag.
    const Case cases[] = {
        { "", {} },
        { "Bass|Warm", { "Bass", "Warm" } },
        { "Bass||Warm", { "Bass", "", "Warm" } },
        { "Type:Bass|Lead;Mood:Warm", { "Bass", "Lead", "Warm" } },
        { "Type:Bass:extra;NoColon;Mood:Warm", { "Bass", "Warm" } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (ItemAttributes::parseTags (c.text), c.expected) << "text \"" << c.text << "\"";
}

TEST (ItemAttributes, WriteToWritesOnlyNonEmptyFields)
{
    juce::ValueTree empty ("Item");
    ItemAttributes().writeTo (empty);
    EXPECT_EQ (empty.getNumProperties(), 0);

    juce::ValueTree tagged ("Item");
    // An author already in the tree has to survive, since the attributes written next have an
    // empty one.
    tagged.setProperty ("author", "kept", nullptr);
    ItemAttributes ({ "Bass", "Warm" }, {}, {}, {}).writeTo (tagged);
    EXPECT_EQ (tagged.getNumProperties(), 2);
    EXPECT_EQ (tagged["tags"].toString(), "Bass|Warm");
    EXPECT_EQ (tagged["author"].toString(), "kept");
}

TEST (ItemAttributes, ReadFromChangesOnlyThePropertiesPresent)
{
    ItemAttributes attributes ({ "Old" }, "Someone", "A description", "/a/b.txprs");
    juce::ValueTree tree ("Item");
    tree.setProperty ("author", "New Author", nullptr);
    attributes.readFrom (tree);

    EXPECT_EQ (attributes.author, "New Author");
    EXPECT_EQ (attributes.tags, juce::StringArray ("Old"));
    EXPECT_EQ (attributes.desc, "A description");
    EXPECT_EQ (attributes.location, "/a/b.txprs");

    ItemAttributes full ({ "A", "B" }, "Me", "Desc", "Factory/Pad");
    juce::ValueTree written ("Item");
    full.writeTo (written);
    ItemAttributes readBack;
    readBack.readFrom (written);
    EXPECT_EQ (readBack.tags, full.tags);
    EXPECT_EQ (readBack.author, full.author);
    EXPECT_EQ (readBack.desc, full.desc);
    EXPECT_EQ (readBack.location, full.location);
}
