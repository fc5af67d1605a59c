/*
 * Checks how content items are ordered and how changes made through an item pass to its source.
 * Items for comparing and for refused changes are put together by hand; the test of accepted
 * changes writes a real file, has the source scan it and works on the item found there.
 */
#include <algorithm>
#include <gtest/gtest.h>

#include "content/ContentItem.h"
#include "support/FolderContentSource.h"
#include "support/JucePrinters.h"
#include "support/MessageLoop.h"
#include "support/TempFolder.h"
#include "support/TestContentHost.h"

namespace
{
// The source is not asked for the item, so no file of that name need exist.
ContentItem makeItem (ContentSource& source, const juce::String& name, ContentItem::Kind kind = ContentItem::Kind::item)
{
    ContentItem item (&source, name, {});
    item.kind = kind;
    return item;
}

class ContentItemTest : public TempFolderTest
{
protected:
    // Declared first so that the sources can be built with it and are destroyed before it.
    TestContentHost host { getFolder().getChildFile ("settings") };
    FolderContentSource package { host, "Factory", getFolder(), { true, false, {}, 1 } };
    FolderContentSource presets { host, "User", getFolder(), {} };
    FolderContentSource userFolder { host, "Samples", getFolder(), { false, false, {}, 3 } };
};
} // namespace

TEST_F (ContentItemTest, ResultsSortFoldersFirstThenNamesNaturallyThenSourceType)
{
    using Kind = ContentItem::Kind;

    // Listed in the order sources deliver them; the expected order is the order of this table's names.
    std::vector<ContentItem> items {
        makeItem (userFolder, "B.wav"),   makeItem (presets, "item 10"),
        makeItem (userFolder, "x/Zeta"),  makeItem (presets, "Banana"),
        makeItem (presets, "Kick 10"),    makeItem (userFolder, "Drums", Kind::subFolder),
        makeItem (presets, "Pad"),        makeItem (package, "Pad"),
        makeItem (presets, "item 2"),     makeItem (userFolder, "a.wav"),
        makeItem (presets, "apple"),      makeItem (userFolder, "[..]", Kind::parentLink),
        makeItem (userFolder, "y/alpha"), makeItem (presets, "Kick 2"),
    };
    // This is "item 10"; it must still land at index 8, right after "item 2".
    items[1].pinned = true; // pins do not lift an item

    // A name with a path sorts by its last part: "y/alpha" counts as "alpha" and falls between
    // "a.wav" and "apple".
    const juce::StringArray expected { "[..]",   "Drums",   "a.wav",  "y/alpha", "apple", "B.wav", "Banana",
                                       "item 2", "item 10", "Kick 2", "Kick 10", "Pad",   "Pad",   "x/Zeta" };

    // A stable sort leaves equal items in table order. The preset folder's Pad is listed before
    // the package's, so finding the package's at index 11 proves that compare() itself ranks the
    // sources.
    std::stable_sort (items.begin(), items.end(),
                      [] (const ContentItem& a, const ContentItem& b) { return ContentItem::compare (a, b) < 0; });

    juce::StringArray names;
    for (const auto& item : items)
        names.add (item.name);

    EXPECT_EQ (names, expected);
    EXPECT_EQ (items[11].source, &package) << "the package's Pad before the preset folder's";
}

TEST_F (ContentItemTest, FolderEntriesTakeNoMarks)
{
    EXPECT_TRUE (makeItem (userFolder, "a.wav").canSetAttributes());
    EXPECT_FALSE (makeItem (userFolder, "Drums", ContentItem::Kind::subFolder).canSetAttributes());
    EXPECT_FALSE (makeItem (userFolder, "[..]", ContentItem::Kind::parentLink).canSetAttributes());
}

TEST_F (ContentItemTest, ChangesReachTheItemOnlyWhenTheSourceAcceptsThem)
{
    FolderContentSource::writeItemFile (getFolder().getChildFile ("Pad.txt"), "Warm|Dark", "x");
    presets.rebuildItems (false);
    auto* pad = presets.findItem ("Pad");
    ASSERT_NE (pad, nullptr);

    // Dark is already there, so the tags stay as they are; true tells that the source took the
    // request, not that a tag changed.
    EXPECT_TRUE (pad->renameTag ("Warm", "Dark")) << "still handed to the source";
    EXPECT_EQ (pad->attributes.tags, juce::StringArray ("Warm", "Dark"));
    EXPECT_TRUE (pad->renameTag ("Warm", "Soft"));
    EXPECT_EQ (pad->attributes.tags, juce::StringArray ("Soft", "Dark"));
    EXPECT_EQ (getFolder().getChildFile ("Pad.txt").loadFileAsString(), "Soft|Dark\nx");

    EXPECT_FALSE (pad->setAuthor ("Ann")) << "the test source cannot write authors";
    EXPECT_TRUE (pad->attributes.author.isEmpty());

    auto packageItem = makeItem (package, "Pad");
    EXPECT_FALSE (packageItem.rename ("Other"));
    EXPECT_EQ (packageItem.name, "Pad");
    EXPECT_EQ (packageItem.getDescription(), "") << "the default description of this product's sources";
    // Lets waiting messages run while the sources and the host still exist.
    MessageLoop::pump();
}
