#include <gtest/gtest.h>

#include "content/KeptItemEdits.h"
#include "support/JucePrinters.h"

namespace
{
ItemAttributes withTags (const juce::StringArray& tags, const juce::String& author = "Ann")
{
    return { tags, author, {}, {} };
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
    }
}
