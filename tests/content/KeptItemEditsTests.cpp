#include <gtest/gtest.h>

#include "content/KeptItemEdits.h"
#include "support/JucePrinters.h"

namespace
{
ItemAttributes withTags (const juce::StringArray& tags, const juce::String& author = "Ann",
                         const juce::String& description = {})
{
    return { tags, author, description, {} };
}
} // namespace

TEST (KeptItemEdits, EditsApplyInOrderToWhatTheFileHoldsAndAnEditTakenBackIsNone)
{
    const struct
    {
        const char* label;
        std::vector<std::pair<ItemAttributes, ItemAttributes>> edits; // before and after, as the user made them
        ItemAttributes onDisk, expected;
        bool isKept;
    } cases[] = {
        { "a tag taken back leaves the one another instance gave",
          { { withTags ({ "Bass" }), withTags ({ "Bass", "Road" }) },
            { withTags ({ "Bass", "Road" }), withTags ({ "Bass" }) } },
          withTags ({ "Bass", "Road" }),
          withTags ({ "Bass", "Road" }),
          false },
        { "an edit after another instance's tag was read keeps both edits",
          { { withTags ({ "Bass" }), withTags ({ "Bass", "Road" }) },
            { withTags ({ "Bass", "Live", "Road" }), withTags ({ "Bass", "Road" }) } },
          withTags ({ "Bass", "Live" }),
          withTags ({ "Bass", "Road" }),
          true },
        { "an author set back is none",
          { { withTags ({}, "Ann"), withTags ({}, "Bob") }, { withTags ({}, "Bob"), withTags ({}, "Ann") } },
          withTags ({}, "Cid"),
          withTags ({}, "Cid"),
          false },
        { "an author set back after another instance's description was read is none",
          { { withTags ({}, "Ann", "Old"), withTags ({}, "Bob", "Old") },
            { withTags ({}, "Bob", "Theirs"), withTags ({}, "Ann", "Theirs") } },
          withTags ({}, "Cid", "Theirs"),
          withTags ({}, "Cid", "Theirs"),
          false },
        { "the author set back leaves the description edit of the same step",
          { { withTags ({}, "Ann", "Old"), withTags ({}, "Bob", "Old") },
            { withTags ({}, "Bob", "Old"), withTags ({}, "Ann", "New") } },
          withTags ({}, "Cid", "Old"),
          withTags ({}, "Cid", "New"),
          true },
    };

    for (const auto& c : cases)
    {
        KeptItemEdits kept;

        for (const auto& [before, after] : c.edits)
            kept.add ("Mine", before, after);

        EXPECT_EQ (kept.isEmpty(), ! c.isKept) << c.label;
        const auto result = kept.applyTo ("Mine", c.onDisk);
        EXPECT_EQ (result.tags, c.expected.tags) << c.label;
        EXPECT_EQ (result.author, c.expected.author) << c.label;
        EXPECT_EQ (result.desc, c.expected.desc) << c.label;

        // Kept in a file when the instance closed and read by the next one, the edits apply as they did.
        KeptItemEdits next;
        next.addEarlier (*juce::parseXML (kept.toXml()->toString()));
        const auto reread = next.applyTo ("Mine", c.onDisk);
        EXPECT_EQ (reread.tags, result.tags) << c.label << ", read back";
        EXPECT_EQ (reread.author, result.author) << c.label << ", read back";
        EXPECT_EQ (reread.desc, result.desc) << c.label << ", read back";
    }
}

TEST (KeptItemEdits, EditsKeptByAnInstanceThatClosedGoBeforeOwnOnesAndWhatIsNoEditIsPassedOver)
{
    KeptItemEdits closed;
    closed.add ("Mine", withTags ({ "Bass" }, "Ann", "Old"), withTags ({ "Bass", "Road|Trip" }, "", "New"));

    auto xml = closed.toXml();
    xml->createNewChildElement ("Item")->createNewChildElement ("Edit")->setAttribute ("field", "author");
    auto* unknown = xml->createNewChildElement ("Item");
    unknown->setAttribute ("name", "Other");
    unknown->createNewChildElement ("Edit")->setAttribute ("field", "colour");

    KeptItemEdits own;
    own.add ("Mine", withTags ({}, "", "New"), withTags ({}, "Bob", "New"));
    own.addEarlier (*juce::parseXML (xml->toString()));

    EXPECT_EQ (own.getItemNames(), juce::StringArray ("Mine"));
    const auto result = own.applyTo ("Mine", withTags ({ "Bass", "Live" }, "Ann", "Old"));
    EXPECT_EQ (result.tags, juce::StringArray ({ "Bass", "Live", "Road|Trip" }));
    EXPECT_EQ (result.author, "Bob");
    EXPECT_EQ (result.desc, "New");
}
