/*
 * Checks a folder-backed content source from outside: the item list it shows, the files in its
 * folder and the settings files it keeps. A test writes item files into a temporary folder, builds
 * a source over them, changes items by name or through the item itself, and pumps the message loop
 * so that queued rebuilds can run before it looks at the result. Direct calls return their answer
 * at once, while the rebuild that follows a change comes with the loop, so the place of each pump
 * matters. ContentSourceTest supplies the folders, the host and the rebuild counter.
 */
#include <gtest/gtest.h>

#include "content/ContentSource.h"
#include "support/FolderContentSource.h"
#include "support/JucePrinters.h"
#include "support/MessageLoop.h"
#include "support/StoreFiles.h"
#include "support/TempFolder.h"
#include "support/TestContentHost.h"
#include "support/WorkerThread.h"

namespace
{
// Sorts without regard to letter case, so expected lists can be written alphabetically and do not
// depend on the order in which the source lists its items. Comparing the arrays afterwards still
// tells Lead from lead.
juce::StringArray namesOf (const juce::Array<ContentItem*>& items)
{
    juce::StringArray names;

    for (auto* item : items)
        names.add (item->name);

    names.sort (true);
    return names;
}

// Looks at files directly in the folder, not in subfolders, and gives an empty list for a folder
// that does not exist. The sort heeds letter case, which puts capitals first: Pad.txt comes before
// lead.txt in the expected lists.
juce::StringArray filesIn (const juce::File& folder)
{
    juce::StringArray names;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
        names.add (entry.getFile().getFileName());

    names.sort (false);
    return names;
}

// Options of a source whose content the user cannot change. contentTags names the tags the content
// brings along; tests expect these to stay apart from tags the user adds, which go to the tagging
// file.
FolderContentSource::Options packageOptions (const juce::StringArray& contentTags = {})
{
    FolderContentSource::Options options;
    options.readOnly = true;
    options.writesAttributes = false;
    options.contentTags = contentTags;
    options.sourceType = 1;
    return options;
}

/** A writable folder whose tags go to the tagging store, as a user folder keeps them. */
FolderContentSource::Options userTagOptions()
{
    FolderContentSource::Options options;
    options.writesAttributes = false;
    return options;
}

// Sources are created by the tests as locals, so they are gone before the host and the counter
// they refer to.
class ContentSourceTest : public TempFolderTest
{
protected:
    // Creates just the items folder. A test that puts a file into the settings folder before a
    // source does must create that folder itself.
    ContentSourceTest() { itemsFolder.createDirectory(); }

    // The returned source has been filled by one direct rebuild, so items can be looked up without
    // pumping. The callback is in place before that rebuild, so tests that count rebuilds set
    // numRebuilds back to 0 afterwards. It captures the fixture, so the source must not outlive
    // it.
    std::unique_ptr<FolderContentSource> makeSource (const FolderContentSource::Options& options = {},
                                                     const juce::String& name = "User")
    {
        auto source = std::make_unique<FolderContentSource> (host, name, itemsFolder, options);
        source->onItemsChanged = [this] { ++numRebuilds; };
        source->rebuildItems (false);
        return source;
    }

    // Several tags go into one string with | between them, as in Pad|Warm. The default content is
    // what the listing test expects to find in lastLoaded.
    void addItemFile (const juce::String& fileName, const juce::String& tags = {},
                      const juce::String& content = "stored")
    {
        FolderContentSource::writeItemFile (itemsFolder.getChildFile (fileName), tags, content);
    }

    // Settings files carry the name of their source: one called User has User.favorites and
    // User.tagging.
    juce::File settingsFile (const juce::String& fileName) const { return settingsFolder.getChildFile (fileName); }

    // Declaration order matters. Members are initialised from top to bottom and host takes
    // settingsFolder, so the folder must stand above it.
    const juce::File itemsFolder = getFolder().getChildFile ("Items");
    const juce::File settingsFolder = getFolder().getChildFile ("settings");
    TestContentHost host { settingsFolder };
    int numRebuilds = 0;
};
} // namespace

//==============================================================================
TEST_F (ContentSourceTest, ListsTheFolderWithExtensionsInAnyLetterCase)
{
    addItemFile ("Lead.txt");
    addItemFile ("Pad.TXT");
    // Has another extension, so it must stay out of the list.
    addItemFile ("notes.md");

    auto source = makeSource();

    EXPECT_EQ (namesOf (source->getItems()), juce::StringArray ("Lead", "Pad"));
    // A lookup ignores letter case when a single item fits, and an empty name finds nothing.
    EXPECT_EQ (source->findItem ("PAD"), source->findItem ("Pad"));
    EXPECT_EQ (source->findItem (""), nullptr);
    EXPECT_TRUE (source->loadItem ("lead"));
    EXPECT_EQ (source->lastLoaded, "stored");
    EXPECT_FALSE (source->loadItem ("Missing"));
}

TEST_F (ContentSourceTest, ChangesShareOneRebuildAndAHoldKeepsThemBackUntilItEnds)
{
    addItemFile ("A.txt");
    addItemFile ("B.txt");
    addItemFile ("C.txt");
    auto source = makeSource (userTagOptions());
    // Clears what the first fill may have counted, so the numbers below stand for the changes
    // alone.
    numRebuilds = 0;

    // Three changes are made before the loop runs. They must be gathered into one rebuild, so the
    // count goes from 0 to 1 and not to 3.
    source->setItemTags ("A", { "Bass" });
    source->setItemTags ("B", { "Bass" });
    source->setItemTags ("C", { "Warm" });
    MessageLoop::pump();
    EXPECT_EQ (numRebuilds, 1);

    {
        // While this object lives, the pump inside the block must deliver nothing. The favourite,
        // the pin and the rescan request are kept back until its destructor ends the hold.
        const ContentSource::ScopedNotificationHold hold (*source);
        source->setItemFavourite (*source->findItem ("A"), true);
        source->setItemPinned (*source->findItem ("B"), true);
        source->requestRescan (true);
        MessageLoop::pump();
        EXPECT_EQ (numRebuilds, 1) << "held";
    }

    MessageLoop::pump();
    EXPECT_EQ (numRebuilds, 2);
    // One rebuild serves all three held changes, taking the count from 1 to 2. The scans come to 3
    // because the first fill in makeSource, before the counter was reset, scanned too.
    EXPECT_EQ (source->numScans, 3);

    {
        const ContentSource::ScopedNotificationHold hold (*source);
        MessageLoop::pump();
    }
    MessageLoop::pump();
    EXPECT_EQ (numRebuilds, 2) << "a hold without changes sends nothing";
}

TEST_F (ContentSourceTest, FindsItemsByTagGroupsAuthorsTextAndMarks)
{
    addItemFile ("Soft Pad.txt", "Pad|Warm");
    addItemFile ("Padded Lead.txt", "Lead|Bass");
    addItemFile ("Lead.txt", "Lead");
    addItemFile ("Bass One.txt", "Bass|Warm");
    auto source = makeSource();

    // Authors are put straight into the items in memory, not into their files. The loop is not
    // pumped until the queries are done, so no queued rebuild can read the files again in between.
    const auto setAuthor = [&] (const char* item, const char* author)
    { source->findItem (item)->attributes.author = author; };
    setAuthor ("Soft Pad", "Ann");
    // Bob comes in two odd spellings, and both must match author/Bob: the outer spaces are ignored
    // in this one, the : and | in the next.
    setAuthor ("Padded Lead", "  Bob ");
    setAuthor ("Lead", "B:o|b");
    setAuthor ("Bass One", "Cid");
    source->setItemFavourite (*source->findItem ("Lead"), true);
    source->setItemPinned (*source->findItem ("Soft Pad"), true);

    // With all set, an item needs every tag of the group; otherwise one is enough.
    const auto group = [] (juce::StringArray tags, bool all) { return TagGroup { "group", tags, all }; };

    struct Case
    {
        const char* what;
        juce::Array<TagGroup> groups;
        juce::String text;
        bool favouritesOnly, pinnedOnly;
        juce::StringArray expected;
    };
    // Bass and Warm together are found on Bass One alone, while either of them also admits Padded
    // Lead with Bass and Soft Pad with Warm. Several groups narrow the result: Ann or Bob leaves
    // three items, and the second group, Lead, then drops Soft Pad. In the mixed group author/Ann
    // counts as an ordinary tag, so Soft Pad is not found although its author is Ann.
    const Case cases[] = {
        { "everything", {}, "", false, false, { "Bass One", "Lead", "Padded Lead", "Soft Pad" } },
        { "text anywhere in the name", {}, "pad", false, false, { "Padded Lead", "Soft Pad" } },
        { "authors, however written",
          { group ({ "author/Ann", "author/Bob" }, false) },
          "",
          false,
          false,
          { "Lead", "Padded Lead", "Soft Pad" } },
        { "all tags of the group", { group ({ "Bass", "Warm" }, true) }, "", false, false, { "Bass One" } },
        { "any tag of the group",
          { group ({ "Bass", "Warm" }, false) },
          "",
          false,
          false,
          { "Bass One", "Padded Lead", "Soft Pad" } },
        { "a group without tags",
          { group ({}, true) },
          "",
          false,
          false,
          { "Bass One", "Lead", "Padded Lead", "Soft Pad" } },
        { "every group must accept",
          { group ({ "author/Ann", "author/Bob" }, false), group ({ "Lead" }, false) },
          "",
          false,
          false,
          { "Lead", "Padded Lead" } },
        { "a mixed group is a tag group",
          { group ({ "author/Ann", "Bass" }, false) },
          "",
          false,
          false,
          { "Bass One", "Padded Lead" } },
        { "favourites only", {}, "", true, false, { "Lead" } },
        { "pinned only", {}, "", false, true, { "Soft Pad" } },
        { "pinned and text", {}, "lead", false, true, {} },
    };

    for (const auto& c : cases)
    {
        FilterDesign design;
        design.groups = c.groups;
        EXPECT_EQ (namesOf (source->findItems (design, c.text, c.favouritesOnly, c.pinnedOnly)), c.expected) << c.what;
    }

    // An inactive source answers even the empty filter with nothing, though the same filter gave
    // all four items in the first case.
    source->setActive (false);
    EXPECT_TRUE (source->findItems ({}, "", false, false).isEmpty()) << "inactive";
    MessageLoop::pump();
}

//==============================================================================
TEST_F (ContentSourceTest, SavingInAnotherLetterCaseOverwritesTheItemAndMovesItsMarks)
{
    // The old file has a tag and the item gets both marks, so the save under the other spelling
    // has something to carry over.
    addItemFile ("Lead.txt", "Mono", "old");
    addItemFile ("Pad.txt");
    auto source = makeSource();
    source->setItemPinned (*source->findItem ("Lead"), true);
    source->setItemFavourite (*source->findItem ("Lead"), true);
    MessageLoop::pump();

    source->currentContent = "new";
    ASSERT_TRUE (source->saveItem ("lead"));
    MessageLoop::pump();

    // The save must leave one file, spelled as asked for, and not lead.txt beside Lead.txt, which
    // a file system that heeds letter case would allow. The tag has to come from the replaced
    // item, since saveItem is given just a name.
    EXPECT_EQ (filesIn (itemsFolder), juce::StringArray ("Pad.txt", "lead.txt")) << "no second file";
    EXPECT_EQ (source->contentOf ("lead"), "new");
    EXPECT_EQ (source->findItem ("lead")->name, "lead");
    EXPECT_EQ (source->findItem ("lead")->attributes.tags, juce::StringArray ("Mono"));
    EXPECT_TRUE (source->findItem ("lead")->pinned);
    EXPECT_TRUE (source->findItem ("lead")->favourite);
    EXPECT_EQ (itemNamesIn (settingsFile ("User.favorites")), juce::StringArray ("lead"));

    // Saving under the exact name replaces the content in place, and a name that is not in the
    // list adds a file.
    source->currentContent = "newer";
    ASSERT_TRUE (source->saveItem ("lead"));
    ASSERT_TRUE (source->saveItem ("Bass"));
    MessageLoop::pump();
    EXPECT_EQ (source->contentOf ("lead"), "newer");
    EXPECT_EQ (filesIn (itemsFolder), juce::StringArray ("Bass.txt", "Pad.txt", "lead.txt"));
}

TEST_F (ContentSourceTest, RenamingChangesLetterCaseButNeverOverwritesAnotherItem)
{
    addItemFile ("Lead.txt", {}, "lead");
    addItemFile ("Bass.txt", {}, "bass");
    // Pad.txt and pad.txt have to be separate files, so this test needs a file system that heeds
    // letter case.
    addItemFile ("Pad.txt", {}, "upper");
    addItemFile ("pad.txt", {}, "lower");
    auto source = makeSource();
    source->setItemFavourite (*source->findItem ("Lead"), true);

    // The same pointer serves for both renames: the item is renamed in place, and no pump comes
    // between them that could rebuild the list.
    auto* lead = source->findItem ("Lead");
    // Here the only item that has the new name in other letters is the item itself, which must not
    // count as a clash.
    ASSERT_TRUE (lead->rename ("lead"));
    EXPECT_EQ (lead->name, "lead");
    EXPECT_TRUE (source->findItem ("lead")->favourite);

    // The rule is stricter than the file system. BASS.txt could exist beside Bass.txt, but a name
    // that another item has in any letter case is refused.
    EXPECT_FALSE (lead->rename ("BASS")) << "another item's name in other letters";
    EXPECT_FALSE (source->renameItem ("Pad", "pad")) << "both spellings exist";
    EXPECT_TRUE (source->renameItem ("Bass", "Bass")) << "the name it has: nothing to do";

    MessageLoop::pump();
    EXPECT_EQ (filesIn (itemsFolder), juce::StringArray ("Bass.txt", "Pad.txt", "lead.txt", "pad.txt"));
    EXPECT_EQ (source->contentOf ("Bass"), "bass");
    EXPECT_EQ (source->contentOf ("Pad"), "upper");
    EXPECT_EQ (source->contentOf ("pad"), "lower");
    EXPECT_EQ (itemNamesIn (settingsFile ("User.favorites")), juce::StringArray ("lead"));
}

TEST_F (ContentSourceTest, NamesThatDifferOnlyInLetterCaseAreItemsOfTheirOwn)
{
    addItemFile ("zkick.txt", "Lower", "lower");
    addItemFile ("zKick.txt", "Upper", "upper");
    auto source = makeSource();

    // An exact spelling takes precedence over a match that ignores letter case. Without that, both
    // names could lead to the same item, and one of the two loads would give the content of the
    // other.
    for (const auto& [name, content] : { std::pair ("zkick", "lower"), std::pair ("zKick", "upper") })
    {
        EXPECT_EQ (source->findItem (name)->name, name);
        EXPECT_TRUE (source->loadItem (name));
        EXPECT_EQ (source->lastLoaded, content) << name;
    }

    // One item gets the favourite mark and the other a tag, so a mix-up of the two spellings shows
    // in the favourites file or in the tags.
    ASSERT_TRUE (source->setItemFavourite (*source->findItem ("zkick"), true));
    ASSERT_TRUE (source->setItemTags ("zKick", { "Upper", "Road" }));
    MessageLoop::pump();
    EXPECT_EQ (itemNamesIn (settingsFile ("User.favorites")), juce::StringArray ("zkick"));
    EXPECT_FALSE (source->findItem ("zKick")->favourite);
    EXPECT_EQ (source->findItem ("zkick")->attributes.tags, juce::StringArray ("Lower"));

    // ZKICK fits both items and equals neither, so there is no telling which one a save should
    // replace. A single candidate, like Lead for lead in the saving test, is overwritten instead.
    EXPECT_FALSE (source->saveItem ("ZKICK")) << "neither spelling is the one meant";
    EXPECT_FALSE (source->renameItem ("zkick", "ZKICK"));
    ASSERT_TRUE (source->deleteItem ("zKick"));
    MessageLoop::pump();

    EXPECT_EQ (filesIn (itemsFolder), juce::StringArray ("zkick.txt"));
    EXPECT_EQ (source->contentOf ("zkick"), "lower");
    EXPECT_EQ (source->findItem ("ZKICK"), source->findItem ("zkick")) << "one spelling left: any letter case finds it";
}

TEST_F (ContentSourceTest, MarksAndTagsOfAnItemGoneMeanwhileAreRefusedAndTold)
{
    // Runs the same steps for both places where tags can be kept; the outcome must not differ.
    for (const auto writesAttributes : { true, false })
    {
        SCOPED_TRACE (writesAttributes ? "tags in the items" : "tags beside the items");
        addItemFile ("Alpha.txt", "Bass");
        auto options = userTagOptions();
        options.writesAttributes = writesAttributes;
        auto source = makeSource (options);
        juce::StringArray refused;
        // Collects the names over all calls, so telling about Alpha once for each refused change
        // would give three entries and not one.
        source->onItemChangesRefused =
            [&refused] (ContentSource*, const juce::StringArray& names, const juce::String& reason)
        {
            EXPECT_EQ (reason, juce::String());
            refused.addArray (names);
        };

        // Another instance renames the file; the list still shows Alpha.
        ASSERT_TRUE (itemsFolder.getChildFile ("Alpha.txt").moveFileTo (itemsFolder.getChildFile ("alpha.txt")));
        // The source has not looked at the folder since the rename, so the old item is still
        // found. The reference is used only up to the pump, which lists the folder again and may
        // replace the items.
        auto& alpha = *source->findItem ("Alpha");
        EXPECT_FALSE (source->setItemFavourite (alpha, true));
        EXPECT_FALSE (source->setItemPinned (alpha, true));
        EXPECT_FALSE (source->setItemTags ("Alpha", { "Bass", "Road" }));
        MessageLoop::pump();

        EXPECT_EQ (refused, juce::StringArray ("Alpha")) << "told once, for the whole pass";
        // The refused changes alone bring the list up to date, as no rescan was asked for. The
        // marks do not pass to alpha, although it differs from Alpha just in letter case.
        EXPECT_EQ (namesOf (source->getItems()), juce::StringArray ("alpha")) << "the folder as it is";
        EXPECT_FALSE (source->findItem ("alpha")->favourite || source->findItem ("alpha")->pinned);
        EXPECT_EQ (source->findItem ("alpha")->attributes.tags, juce::StringArray ("Bass"));
        // A refused change leaves no trace on disk. A file that does not exist reads as an empty
        // string, so the second check holds with or without a tagging file.
        EXPECT_FALSE (settingsFile ("User.favorites").exists());
        EXPECT_FALSE (settingsFile ("User.tagging").loadFileAsString().contains ("Road"));

        // The source goes first, so anything it might write while being destroyed is deleted with
        // the folders and the second pass starts afresh.
        source.reset();
        itemsFolder.deleteRecursively();
        settingsFolder.deleteRecursively();
        itemsFolder.createDirectory();
    }
}

TEST_F (ContentSourceTest, ImportingANameTakenInOtherLettersNumbersTheNewItem)
{
    addItemFile ("Bass.txt", {}, "mine");
    auto source = makeSource();

    const auto incoming = getFolder().getChildFile ("Incoming");
    incoming.createDirectory();
    FolderContentSource::writeItemFile (incoming.getChildFile ("BASS.txt"), {}, "theirs");
    FolderContentSource::writeItemFile (incoming.getChildFile ("Bass.txt"), {}, "again");

    // importFile returns the name the item was given. BASS is taken by Bass, so the first import
    // becomes BASS (1). For the second, Bass is taken and so is Bass (1), by BASS (1) in other
    // letters, which leaves Bass (2).
    EXPECT_EQ (source->importFile (incoming.getChildFile ("BASS.txt")), "BASS (1)");
    EXPECT_EQ (source->importFile (incoming.getChildFile ("Bass.txt")), "Bass (2)");
    MessageLoop::pump();

    EXPECT_EQ (filesIn (itemsFolder), juce::StringArray ("BASS (1).txt", "Bass (2).txt", "Bass.txt"));
    EXPECT_EQ (source->contentOf ("Bass"), "mine");
    EXPECT_EQ (source->contentOf ("BASS (1)"), "theirs");
    // A failed import is told by an empty name.
    EXPECT_EQ (source->importFile (incoming.getChildFile ("Missing.txt")), "");
}

//==============================================================================
using HostileItemName = TempFolderTestWith<const char*>;

// Runs once for each name listed below and builds its own folder, host and source. A name must be
// refused both for a new item and as the new name of an existing one.
TEST_P (HostileItemName, IsRefusedBeforeAnyFileIsTouched)
{
    const auto items = getFolder().getChildFile ("Items");
    items.createDirectory();
    FolderContentSource::writeItemFile (items.getChildFile ("Lead.txt"), {}, "lead");

    // Declared before the source, so that it is destroyed after it.
    TestContentHost host (getFolder().getChildFile ("settings"));
    FolderContentSource source (host, "User", items, {});
    source.rebuildItems (false);

    EXPECT_FALSE (source.saveItem (GetParam()));
    EXPECT_FALSE (source.renameItem ("Lead", GetParam()));

    // Names without a separator can arrive as the name of a dropped file.
    if (! juce::String (GetParam()).containsChar ('/'))
    {
        const auto incoming = getFolder().getChildFile ("Incoming");
        incoming.createDirectory();
        const auto dropped = incoming.getChildFile (juce::String (GetParam()) + ".txt");

        // The drop is tried only where the name stays in this folder and the file can be written.
        // On POSIX systems a leading ~ makes getChildFile treat the name as a path of its own, so
        // ~Lead is left out here. The text has the form of an item, an empty tag line and then
        // content, so a refusal is due to the name.
        if (dropped.getParentDirectory() == incoming && dropped.replaceWithText ("\nx"))
        {
            EXPECT_EQ (source.importFile (dropped), "");
        }
    }

    EXPECT_EQ (filesIn (items), juce::StringArray ("Lead.txt"));
    // A file that left Items through ../ would lie here. Items and Incoming are folders and do not
    // count.
    EXPECT_EQ (filesIn (getFolder()), juce::StringArray());
    EXPECT_EQ (source.contentOf ("Lead"), "lead");
    MessageLoop::pump();
}

// The names cover parent and subfolder paths, an absolute path, a leading ~ or dot, a control
// character, an empty name and a very long one. The adjacent literals of x join into one string.
INSTANTIATE_TEST_SUITE_P (Names, HostileItemName,
                          ::testing::Values ("../Evil", "..", "Sub/Lead", "/tmp/Evil", "~Lead", ".hidden", "tab\tname",
                                             "",
                                             "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
                                             "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
                                             "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"));

//==============================================================================
TEST_F (ContentSourceTest, DeletingAPinnedFavouriteDropsBothMarks)
{
    addItemFile ("Lead.txt");
    addItemFile ("Pad.txt");
    auto source = makeSource();
    // Lead gets both marks and Pad one, so dropping the marks of Lead can be told from clearing
    // all of them.
    source->setItemPinned (*source->findItem ("Lead"), true);
    source->setItemFavourite (*source->findItem ("Lead"), true);
    source->setItemFavourite (*source->findItem ("Pad"), true);
    MessageLoop::pump();
    // The pin asked for the rebuild before the favourites were saved; the rebuild must not drop them.
    EXPECT_EQ (itemNamesIn (settingsFile ("User.favorites")).size(), 2);

    source->findItem ("Lead")->remove();
    MessageLoop::pump();

    EXPECT_EQ (namesOf (source->getItems()), juce::StringArray ("Pad"));
    EXPECT_FALSE (itemsFolder.getChildFile ("Lead.txt").exists());
    EXPECT_EQ (itemNamesIn (settingsFile ("User.favorites")), juce::StringArray ("Pad"));
    // Pins are the children of the first child of the state, while favourites are kept in the
    // settings file.
    EXPECT_EQ (source->getState().getChild (0).getNumChildren(), 0) << "no pin left";
    EXPECT_FALSE (source->deleteItem ("Lead"));
}

TEST_F (ContentSourceTest, AReadOnlySourceKeepsOnlyItsOwnUserTags)
{
    addItemFile ("Pad.txt", "Bass");
    addItemFile ("Lead.txt", "Lead");
    auto source = makeSource (packageOptions ({ "Bass", "Lead" }), "Factory");

    auto* pad = source->findItem ("Pad");
    // The call takes the whole set of tags the item is to show. Bass comes with the content, so
    // just Mine is the user's own and goes to the tagging file.
    ASSERT_TRUE (pad->setTags ({ "Bass", "Mine" }));
    EXPECT_EQ (pad->attributes.tags, juce::StringArray ("Bass", "Mine"));
    MessageLoop::pump();

    const auto tagging = juce::parseXML (settingsFile ("Factory.tagging"));
    // parseXML gives null for a file that is not there or cannot be parsed, and the next line
    // would dereference it.
    ASSERT_NE (tagging, nullptr);
    EXPECT_EQ (tagging->getChildByAttribute ("name", "Pad")->getStringAttribute ("tags"), "Mine");
    EXPECT_EQ (source->getAllTags(), juce::StringArray ("Bass", "Lead", "Mine"));

    // Operations that would change the folder or an item's own data are refused, with false or an
    // empty name, and the list of files stays as it was.
    EXPECT_FALSE (source->saveItem ("New"));
    EXPECT_FALSE (source->renameItem ("Pad", "Other"));
    EXPECT_FALSE (source->deleteItem ("Pad"));
    EXPECT_FALSE (source->setItemAuthor ("Pad", "Ann"));
    EXPECT_EQ (source->importFile (itemsFolder.getChildFile ("Pad.txt")), "");
    EXPECT_EQ (filesIn (itemsFolder), juce::StringArray ("Lead.txt", "Pad.txt"));
}

TEST_F (ContentSourceTest, ARenamedTagOnAReadOnlySourceIsWhatItsItemsCarryAfterARestart)
{
    addItemFile ("Pad.txt", "Bass");
    addItemFile ("Lead.txt", "Lead");
    auto source = makeSource (packageOptions ({ "Bass", "Lead" }), "Factory");
    ASSERT_TRUE (source->findItem ("Pad")->setTags ({ "Bass", "Mine" }));

    // The order of the renames matters. Mine to Lead is refused because Lead is a tag of the
    // content, and Bass to Deep because Bass is one. Mine is therefore still there for the third
    // rename, which turns it into Ours.
    const std::pair<const char*, const char*> renames[] = { { "Mine", "Lead" },
                                                            { "Bass", "Deep" },
                                                            { "Mine", "Ours" } };

    for (const auto& [from, to] : renames)
        source->renameTag (from, to);

    // A copy, as it is compared again after this source is gone.
    const auto shown = source->findItem ("Pad")->attributes.tags;
    EXPECT_EQ (shown, juce::StringArray ("Bass", "Ours")) << "only the user's own tag changed";

    // The old source has to be destroyed before the new one is built, since both use the same
    // settings files; plain assignment would build the new one first. No pump runs here, so the
    // tags must be on disk by the time the old source is gone.
    source.reset();
    source = makeSource (packageOptions ({ "Bass", "Lead" }), "Factory");
    EXPECT_EQ (source->findItem ("Pad")->attributes.tags, shown);
}

TEST_F (ContentSourceTest, ASourceWithoutUserDataIgnoresTagsAndMarks)
{
    addItemFile ("Pad.txt", "Bass");
    auto options = packageOptions();
    // With both options off, tags and marks are not kept, so a change must be refused in memory
    // too and not just left out of the files.
    options.keepsUserTags = false;
    options.keepsAttributes = false;
    auto source = makeSource (options, "Factory");
    auto* pad = source->findItem ("Pad");

    EXPECT_FALSE (pad->setTags ({ "Mine" }));
    EXPECT_EQ (pad->attributes.tags, juce::StringArray ("Bass"));
    pad->toggleFavourite();
    pad->setPinned (true);
    EXPECT_FALSE (pad->favourite);
    EXPECT_FALSE (pad->pinned);
    MessageLoop::pump();
    // Holds for an empty settings folder and also for one that was not created.
    EXPECT_EQ (filesIn (settingsFolder), juce::StringArray());
}

//==============================================================================
TEST_F (ContentSourceTest, UserDataPersistAcrossAReload)
{
    addItemFile ("Soft Pad.txt");
    addItemFile ("Lead.txt");
    addItemFile ("Bass.txt");
    // Declared outside the block, so it outlives the source it is taken from.
    juce::ValueTree state;

    {
        auto source = makeSource (userTagOptions());
        ASSERT_TRUE (source->findItem ("Soft Pad")->setTags ({ "Warm", "Pad" }));
        // Marks meet later changes here. Bass is pinned and then renamed, so its pin must move to
        // Deep Bass. Lead is a favourite and pinned and then removed, so neither mark may come
        // back.
        source->findItem ("Lead")->toggleFavourite();
        source->findItem ("Bass")->togglePinned();
        ASSERT_TRUE (source->findItem ("Bass")->rename ("Deep Bass"));

        const auto incoming = getFolder().getChildFile ("Keys.txt");
        FolderContentSource::writeItemFile (incoming, {}, "keys");
        EXPECT_EQ (source->importFile (incoming), "Keys");
        source->findItem ("Keys")->toggleFavourite();
        source->findItem ("Lead")->togglePinned();
        source->findItem ("Lead")->remove();

        MessageLoop::pump();
        EXPECT_EQ (namesOf (source->findItems ({}, "", true, false)), juce::StringArray ("Keys"));
        state = source->getState();
    }

    // Two ways back are tested together: tags and favourites come from the settings files, while
    // pins travel in the state and appear with setState.
    auto reloaded = makeSource (userTagOptions());
    reloaded->setState (state);

    EXPECT_EQ (namesOf (reloaded->getItems()), juce::StringArray ("Deep Bass", "Keys", "Soft Pad"));
    EXPECT_EQ (reloaded->findItem ("Soft Pad")->attributes.tags, juce::StringArray ("Warm", "Pad"));
    EXPECT_EQ (reloaded->getAllTags(), juce::StringArray ("Warm", "Pad"));
    EXPECT_EQ (namesOf (reloaded->findItems ({}, "", true, false)), juce::StringArray ("Keys"));
    EXPECT_EQ (namesOf (reloaded->findItems ({}, "", false, true)), juce::StringArray ("Deep Bass"));
    EXPECT_EQ (reloaded->contentOf ("Keys"), "keys");

    // The name differs from User in letter case alone and still counts as another source. This
    // state holds no pins, so applying it would take the one from Deep Bass.
    juce::ValueTree otherSource ("ContentSource");
    otherSource.setProperty ("name", "user", nullptr);
    reloaded->setState (otherSource);
    EXPECT_TRUE (reloaded->findItem ("Deep Bass")->pinned) << "a state of another source changes nothing";
}

TEST_F (ContentSourceTest, DestroyingASourceAfterARestoreWritesNothingOverTheRestoredFiles)
{
    addItemFile ("Lead.txt");
    auto source = makeSource (packageOptions(), "Factory");
    source->findItem ("Lead")->setTags ({ "Mine" });
    source->findItem ("Lead")->toggleFavourite();
    MessageLoop::pump();
    // No pump follows this second pair of changes, so the source is destroyed while they may still
    // be waiting to be written.
    source->findItem ("Lead")->setTags ({ "Changed" });
    source->findItem ("Lead")->toggleFavourite();

    // These texts stand for the files a backup put back. They are read before the source is
    // destroyed, which must leave them as they are.
    const auto restoredTagging = settingsFile ("Factory.tagging").loadFileAsString();
    const auto restoredFavourites = settingsFile ("Factory.favorites").loadFileAsString();
    host.restoredFromBackup = true;
    source.reset();

    EXPECT_EQ (settingsFile ("Factory.tagging").loadFileAsString(), restoredTagging);
    EXPECT_EQ (settingsFile ("Factory.favorites").loadFileAsString(), restoredFavourites);
}

TEST_F (ContentSourceTest, AfterARestoreNothingIsWrittenUntilThePluginIsLoadedAgain)
{
    addItemFile ("Lead.txt", "Mono", "restored");
    addItemFile ("Pad.txt");
    auto source = makeSource (userTagOptions());
    source->findItem ("Lead")->toggleFavourite();
    MessageLoop::pump();
    const auto restoredFavourites = settingsFile ("User.favorites").loadFileAsString();

    // From here on the host reports a restored backup. What the source has in memory dates from
    // before it, so writing any of that would undo the restore.
    host.restoredFromBackup = true;
    source->findItem ("Pad")->toggleFavourite();
    MessageLoop::pump();

    const auto outside = getFolder().getChildFile ("Bass.txt");
    FolderContentSource::writeItemFile (outside, {}, "bass");

    // An existing and a new name are both tried, because overwriting and creating are both writes.
    EXPECT_FALSE (source->saveItem ("Lead"));
    EXPECT_FALSE (source->saveItem ("New"));
    EXPECT_EQ (source->importFile (outside), juce::String());
    EXPECT_FALSE (source->renameItem ("Lead", "Lead 2"));
    EXPECT_FALSE (source->deleteItem ("Pad"));
    EXPECT_FALSE (source->setItemTags ("Lead", { "Changed" }));
    EXPECT_FALSE (source->setItemAuthor ("Lead", "Someone"));

    EXPECT_EQ (filesIn (itemsFolder), juce::StringArray ("Lead.txt", "Pad.txt"));
    EXPECT_EQ (source->contentOf ("Lead"), "restored");
    EXPECT_EQ (settingsFile ("User.favorites").loadFileAsString(), restoredFavourites);
}

TEST_F (ContentSourceTest, DestroyingASourceThatNeverLoadedKeepsItsFiles)
{
    settingsFolder.createDirectory();
    settingsFile ("User.favorites")
        .replaceWithText ("<UserAttributes name=\"favorites\"><item name=\"Lead\"/></UserAttributes>");

    {
        // Without a call to rebuildItems the source has not taken in the saved favourites. Writing
        // its empty set on destruction would erase them.
        const FolderContentSource neverLoaded (host, "User", itemsFolder, {});
    }

    EXPECT_EQ (itemNamesIn (settingsFile ("User.favorites")), juce::StringArray ("Lead"));
}

TEST_F (ContentSourceTest, ASourceWithoutSettingsFolderWritesNoUserDataFiles)
{
    addItemFile ("Lead.txt");
    // A default juce::File has an empty path, and on POSIX systems a child of it resolves to a
    // file in the root folder. That is why the checks at the end look for /User.tagging and
    // /User.favorites.
    TestContentHost noFolder { juce::File() };

    {
        FolderContentSource source (noFolder, "User", itemsFolder, userTagOptions());
        source.rebuildItems (false);
        source.findItem ("Lead")->setTags ({ "Mine" });
        source.findItem ("Lead")->toggleFavourite();
        MessageLoop::pump();
        // The mark works in memory without a file. The block ends before the files are looked for,
        // so a write on destruction would be noticed as well.
        EXPECT_TRUE (source.findItem ("Lead")->favourite);
    }

    EXPECT_FALSE (juce::File ("/User.tagging").exists());
    EXPECT_FALSE (juce::File ("/User.favorites").exists());
}

//==============================================================================
TEST_F (ContentSourceTest, WorkersChangeTheListOnlyWhileTheMessageThreadWaits)
{
    for (const auto* name : { "A", "B", "C" })
        addItemFile (juce::String (name) + ".txt");

    auto source = makeSource();
    numRebuilds = 0;
    const auto incoming = getFolder().getChildFile ("D.txt");
    FolderContentSource::writeItemFile (incoming, {}, "d");

    WorkerThread worker (
        [&]
        {
            // The hold gathers the three changes of the worker into one rebuild. The && stops at
            // the first failure, so the result is true only if all three went through.
            const ContentSource::ScopedNotificationHold hold (*source);
            return source->deleteItem ("A") && source->deleteItem ("B") && source->importFile (incoming) == "D";
        });
    worker.startThread();

    // While the worker runs, the message thread keeps walking the list it may be changing.
    EXPECT_TRUE (MessageLoop::pumpUntil (
        [&]
        {
            // If the worker changed the list without waiting for this thread, the walk could meet
            // an item that is just being deleted.
            for (auto* item : source->getItems())
                EXPECT_TRUE (item->name.isNotEmpty());

            return ! worker.isThreadRunning();
        }));

    EXPECT_TRUE (worker.result);
    MessageLoop::pump();
    EXPECT_EQ (namesOf (source->getItems()), juce::StringArray ("C", "D"));
    EXPECT_EQ (numRebuilds, 1);
}

TEST_F (ContentSourceTest, AWorkerAskedToStopGivesUpWaitingForTheMessageThread)
{
    addItemFile ("A.txt");
    auto source = makeSource();

    // On a worker, deleteItem waits for the message thread. Its turn does not come here, so the
    // call can end only through the request to stop.
    WorkerThread worker ([&] { return source->deleteItem ("A"); });
    worker.startThread();

    // The message thread does not run its loop here, as when it is closing the job's window.
    juce::Thread::sleep (50);
    worker.signalThreadShouldExit();
    // The pause gives the worker time to begin waiting. The limit of 5000 ms turns a worker that
    // ignores the request into a failed check.
    EXPECT_TRUE (worker.waitForThreadToExit (5000));

    EXPECT_FALSE (worker.result);
    // Giving up must not leave the work half done: the file and the list entry are both still
    // there.
    EXPECT_TRUE (itemsFolder.getChildFile ("A.txt").exists());
    EXPECT_NE (source->findItem ("A"), nullptr);
    MessageLoop::pump();
}

TEST_F (ContentSourceTest, RewritingLoadsAndStoresEveryItemAndRestoresTheContent)
{
    addItemFile ("A.txt", "Tag", "a");
    addItemFile ("B.txt", {}, "b");
    auto source = makeSource();
    // Rewriting loads each item in turn, so the content that was current before has to be put back
    // at the end.
    source->currentContent = "mine";
    juce::Atomic<float> progress;
    std::atomic<bool> stop { false };

    WorkerThread worker (
        [&]
        {
            source->rewriteAllItems (progress, stop);
            return true;
        });
    worker.startThread();
    // The worker needs the message loop to turn meanwhile, so this pumps and does not simply wait
    // for the thread.
    EXPECT_TRUE (MessageLoop::pumpUntil ([&] { return ! worker.isThreadRunning(); }));

    EXPECT_EQ (progress.get(), 1.0f);
    EXPECT_EQ (source->currentContent, "mine");
    // The first line of a file holds the tags and the rest the content, so an item without tags
    // starts with an empty line.
    EXPECT_EQ (itemsFolder.getChildFile ("A.txt").loadFileAsString(), "Tag\na");
    EXPECT_EQ (itemsFolder.getChildFile ("B.txt").loadFileAsString(), "\nb");

    // Progress still stands at 1 from the first run, so reading 0 shows that a new run resets it
    // even when it stops at once.
    stop = true;
    source->rewriteAllItems (progress, stop);
    EXPECT_EQ (progress.get(), 0.0f) << "stopped before the first item";
}
