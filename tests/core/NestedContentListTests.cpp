/*
 * Checks how the names and attributes of nested content slots are read from a tree and written to
 * one. A small in-memory set of slots stands in for the plug-in: write collects the filled slots
 * nested in a given slot, and read puts such a tree back, matching entries to slots by type name.
 * A slot without an entry is reset to its default name, so reading always leaves the nested slots
 * in a defined state.
 */
#include <gtest/gtest.h>

#include "core/NestedContentList.h"

namespace
{
/** Slot 0 "Main" holds slots 1 "Osc" and 2 "Fx". */
struct ThreeContentSlots : public NestedContentList::Slots
{
    // Slots 1 and 2 hold nothing themselves, so asking for theirs gives an empty list.
    juce::Array<int> getNestedContentSlots (int slot) const override
    {
        return slot == 0 ? juce::Array<int> { 1, 2 } : juce::Array<int>();
    }
    juce::String getContentTypeName (int slot) const override { return typeNames[slot]; }
    // Gives -1 for an unknown name. Each slot has a type of its own here, so a type's number is
    // also its slot's number.
    int getContentTypeByName (const juce::String& name) const override { return typeNames.indexOf (name); }
    juce::String getContentName (int slot) const override { return names[slot]; }
    void setContentName (const juce::String& name, int slot) override { names.set (slot, name); }
    ItemAttributes getItemAttributes (int slot) const override { return attributes[slot]; }
    void setItemAttributes (int slot, const ItemAttributes& a) override { attributes.set (slot, a); }
    juce::String getDefaultContentName (int slot) const override { return "Init " + typeNames[slot]; }

    const juce::StringArray typeNames { "Main", "Osc", "Fx" };
    juce::StringArray names { "", "", "" };
    juce::Array<ItemAttributes> attributes { ItemAttributes(), ItemAttributes(), ItemAttributes() };
};

juce::ValueTree content (const juce::String& name, const juce::String& display, const juce::String& path)
{
    return juce::ValueTree ("Content", { { "name", name }, { "display", display }, { "path", path } });
}
} // namespace

TEST (NestedContentListTests, ReadingLists)
{
    struct Case
    {
        const char* what;
        juce::ValueTree tree;
        juce::StringArray expectedNames, expectedLocations;
    };

    // Listed with Fx first, the reverse of the slot order, so that matching by position would swap
    // the two names.
    auto both = juce::ValueTree ("NestedContent");
    both.appendChild (content ("Fx", "Hall", "/fx/hall"), nullptr);
    both.appendChild (content ("Osc", "Saw", "/osc/saw"), nullptr);

    // "Main" is a known type, but slot 0 is not nested in itself, so its entry is ignored. Nothing
    // names Fx, which falls back to its default.
    auto foreign = juce::ValueTree ("NestedContent");
    foreign.appendChild (content ("Main", "Whole", "/main"), nullptr);
    foreign.appendChild (content ("Osc", "Saw", ""), nullptr);

    // Its entry is valid, but the tree's own type is not, so the whole tree counts as having no
    // entries.
    auto wrongType = juce::ValueTree ("Samples");
    wrongType.appendChild (content ("Osc", "Saw", "/osc/saw"), nullptr);

    const Case cases[] = {
        { "both named", both, { "Saw", "Hall" }, { "/osc/saw", "/fx/hall" } },
        { "a slot that is not nested", foreign, { "Saw", "Init Fx" }, { "", "" } },
        { "another tree", wrongType, { "Init Osc", "Init Fx" }, { "", "" } },
        { "no tree", {}, { "Init Osc", "Init Fx" }, { "", "" } },
    };

    for (const auto& c : cases)
    {
        ThreeContentSlots slots;
        // Old attributes in slot 1 show that reading replaces them even without an entry: an
        // expected location of "" would fail if "/old" were left.
        slots.attributes.set (1, ItemAttributes ({ "old" }, "old", "old", "/old"));
        // The parent slot is not part of its own list, so this name has to survive every case.
        slots.names.set (0, "Untouched");

        NestedContentList::read (slots, c.tree, 0);

        EXPECT_EQ (slots.names[0], "Untouched") << c.what;

        // The expected lists cover just the nested slots, so index 0 stands for slot 1 and index 1
        // for slot 2.
        for (int i = 0; i < 2; ++i)
        {
            EXPECT_EQ (slots.names[i + 1], c.expectedNames[i]) << c.what << ", slot " << i + 1;
            EXPECT_EQ (slots.attributes[i + 1].location, c.expectedLocations[i]) << c.what << ", slot " << i + 1;
        }
    }
}

TEST (NestedContentListTests, WritingSkipsEmptySlotsAndRoundTrips)
{
    ThreeContentSlots slots;
    // With nothing to store, the result is an invalid tree rather than an empty list, whether the
    // nested slots are all unnamed or there are none.
    EXPECT_FALSE (NestedContentList::write (slots, 0).isValid()) << "no nested slot has content";
    EXPECT_FALSE (NestedContentList::write (slots, 1).isValid()) << "no nested slots at all";

    // Slot 1 keeps its empty name, which marks it as having no content, so a single entry is
    // written.
    slots.names.set (2, "Hall");
    slots.attributes.set (2, ItemAttributes ({ "Wide", "Dark" }, "Ann", "Big room", "/fx/hall"));

    const auto tree = NestedContentList::write (slots, 0);
    ASSERT_EQ (tree.getNumChildren(), 1);
    EXPECT_EQ (tree.getChild (0)["name"].toString(), "Fx");
    EXPECT_EQ (tree.getChild (0)["display"].toString(), "Hall");

    ThreeContentSlots restored;
    NestedContentList::read (restored, tree, 0);
    EXPECT_EQ (restored.names[2], "Hall");
    EXPECT_EQ (restored.attributes[2].tags, juce::StringArray ({ "Wide", "Dark" }));
    EXPECT_EQ (restored.attributes[2].author, "Ann");
    // A skipped slot does not come back empty: having no entry, it gets its default name.
    EXPECT_EQ (restored.names[1], "Init Osc");
}
