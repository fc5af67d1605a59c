/*
 * Runs a PresetsDirectoryContent over real preset files, with a gate that decides when background
 * reads may go on. The source creates a GatedPreset for a file it reads; on a reader thread the
 * constructor waits at the gate, so a test can act in the middle of a read. Such a test closes the
 * gate, asks for a rescan, makes its change, opens the gate and pumps until the list has settled.
 * Gate and counters are static and outlast a test, so the fixture sets them afresh for each one.
 */
#include <algorithm>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>

#include "content/PresetsDirectoryContent.h"
#include "core/FileUpdateLock.h"
#include "support/MessageLoop.h"
#include "support/PresetFiles.h"
#include "support/TempFolder.h"
#include "support/TestPresetHost.h"

// A preset folder's list is read off the message thread and swapped in when it is done: what it shows, and that the
// list shown never goes back to what it was before a change this instance made.

namespace
{
/** A preset whose file, read off the message thread, is read only once the test lets reads go on (or a wait of a
    second ran out): a folder that is slow to read. The message thread reads at once, and is counted. */
struct GatedPreset : public Preset
{
    using Preset::Preset;

    // The choice goes by thread, so a rebuild that reads on the message thread does not stall. A
    // wait that runs out is counted and the file is read anyway, so a test can report it and does
    // not hang.
    GatedPreset (const juce::File& file, const ParameterManager& manager, bool headerOnly)
    {
        if (juce::MessageManager::existsAndIsCurrentThread())
            ++numReadsOnMessageThread;
        else if (! gate.wait (gateTimeoutMs))
            ++numWaitsRunOut;

        loadFromFile (file, manager, headerOnly);
    }

    static constexpr int gateTimeoutMs = 1000;
    // Manual reset: once signalled, the gate stays open for every reader until reset() closes it.
    static inline juce::WaitableEvent gate { true };
    // Static because the source creates the presets itself, and atomic because reader threads
    // count too.
    static inline std::atomic<int> numWaitsRunOut { 0 }, numReadsOnMessageThread { 0 };
};

class DirectoryListReaderTest : public TempFolderTest
{
protected:
    DirectoryListReaderTest()
    {
        GatedPreset::gate.signal();
        GatedPreset::numWaitsRunOut = 0;
        GatedPreset::numReadsOnMessageThread = 0;
        presetsFolder.createDirectory();
    }

    // This body runs before the members are destroyed, so a read still held at the gate can go on
    // before the source is torn down.
    ~DirectoryListReaderTest() override { GatedPreset::gate.signal(); }

    bool write (const juce::String& name, const juce::String& tags = "Bass", const juce::String& author = "Ann") const
    {
        return PresetFiles::write (presetsFolder, name, tags, author);
    }

    juce::StringArray itemNames() const { return source.getAllItemNames(); }

    /** Runs the message loop until no read of the folder runs and no rebuild waits. */
    void waitForTheList()
    {
        // The list counts as settled when the names before and after one pump are equal; a change
        // seen during a pump leads to another round.
        juce::StringArray before;

        do
        {
            before = itemNames();
            MessageLoop::pump (50);
        } while (before != itemNames());
    }

    // The source comes last because it is built from the folder and the host, and so it is also
    // destroyed first.
    juce::File presetsFolder { getFolder().getChildFile ("Presets") };
    TestPresetHost host { getFolder().getChildFile ("settings") };
    PresetsDirectoryContent<GatedPreset> source { host, "User", 0, presetsFolder, ".txprs" };
};
} // namespace

TEST_F (DirectoryListReaderTest, AScheduledRebuildReadsTheFolderWhileTheHostsLoopRuns)
{
    source.rebuildItems (true);
    ASSERT_TRUE (write ("One") && write ("Two"));
    GatedPreset::gate.reset();

    // The files are read once the message loop, free meanwhile, lets them.
    source.requestRescan (false);
    // The signal is itself a message. If the message thread stood waiting for the reader, it would
    // not be delivered, the wait would run out after 1000 ms and the last check would fail.
    juce::MessageManager::callAsync ([] { GatedPreset::gate.signal(); });

    EXPECT_TRUE (MessageLoop::pumpUntil ([this] { return itemNames().size() == 2; }));
    EXPECT_EQ (GatedPreset::numReadsOnMessageThread.load(), 0);
    EXPECT_EQ (GatedPreset::numWaitsRunOut.load(), 0);
}

TEST_F (DirectoryListReaderTest, WhatTheSourceChangedWhileTheFolderWasReadIsNeverShownAsItWasBefore)
{
    const auto outside = getFolder().getChildFile ("Outside.txprs");
    ASSERT_TRUE (PresetFiles::write (outside.getParentDirectory(), "Outside", "Pad", "Bob"));

    const struct
    {
        const char* label;
        std::function<bool (ContentSource&)> change;
        // neverShown is for changes that take a name away. It stays empty for additions, because
        // the names shown right after the change are checked to remain.
        juce::StringArray expected, neverShown;
    } cases[] = {
        { "a save of a new preset",
          [] (ContentSource& s) { return s.saveItem ("New"); },
          { "A", "B", "Late", "New" },
          {} },
        { "an import",
          [&outside] (ContentSource& s) { return s.importFile (outside) == "Outside"; },
          { "A", "B", "Late", "Outside" },
          {} },
        { "a delete", [] (ContentSource& s) { return s.deleteItem ("A"); }, { "B", "Late" }, { "A" } },
        { "a rename",
          [] (ContentSource& s) { return s.findItemSpelledSo ("A")->rename ("Z"); },
          { "B", "Late", "Z" },
          { "A" } },
    };

    for (const auto& c : cases)
    {
        // The cases share one source, so folder and list are first put back to A and B.
        ASSERT_TRUE (presetsFolder.deleteRecursively() && presetsFolder.createDirectory());
        ASSERT_TRUE (write ("A") && write ("B"));
        source.rebuildItems (true);

        // A read that lists the folder and then waits at the file that came meanwhile.
        GatedPreset::gate.reset();
        ASSERT_TRUE (write ("Late"));
        source.requestRescan (true);
        MessageLoop::pump();

        // The change is made on the message thread while the older read still waits, so the result
        // of that read may lack it.
        ASSERT_TRUE (c.change (source)) << c.label;
        const auto shownAfterChange = itemNames();
        bool isOlderShown = false;
        // Looks at each list as it is put in place. After the delete, A must not return, and after
        // the save, New must not vanish, even for one list that a later read corrects. Checking
        // the final names alone would not show such a moment.
        source.onItemsChanged = [&]
        {
            for (const auto& name : shownAfterChange)
                isOlderShown = isOlderShown || ! itemNames().contains (name);

            for (const auto& name : c.neverShown)
                isOlderShown = isOlderShown || itemNames().contains (name);
        };

        GatedPreset::gate.signal();
        EXPECT_TRUE (MessageLoop::pumpUntil ([&] { return itemNames().contains ("Late"); })) << c.label;
        waitForTheList();

        auto names = itemNames();
        names.sort (false);
        EXPECT_EQ (names, c.expected) << c.label;
        EXPECT_FALSE (isOlderShown) << c.label << ": the list read before the change was shown";
        // The callback refers to locals of this pass, so it is removed before they go out of
        // scope.
        source.onItemsChanged = nullptr;
    }
}

TEST_F (DirectoryListReaderTest, TheListStaysInTheResultsOrderAsItemsAreAdded)
{
    for (const auto* name : { "Item 10", "item 2", "Item 1", "Bass" })
        ASSERT_TRUE (write (name));

    source.rebuildItems (true);
    // Numbers in names compare by value and letters without case, so Item 10 comes after item 2,
    // where a plain text sort would put it right after Item 1.
    EXPECT_EQ (itemNames(), juce::StringArray ({ "Bass", "Item 1", "item 2", "Item 10" }));

    const auto outside = getFolder().getChildFile ("Item 9.txprs");
    ASSERT_TRUE (PresetFiles::write (outside.getParentDirectory(), "Item 9", "Pad", "Bob"));
    ASSERT_TRUE (source.saveItem ("Item 3"));
    ASSERT_EQ (source.importFile (outside), "Item 9");
    // No pump runs after the save and the import, so both items must have been put in their places
    // directly: Item 3 after item 2, Item 9 before Item 10.
    EXPECT_EQ (itemNames(), juce::StringArray ({ "Bass", "Item 1", "item 2", "Item 3", "Item 9", "Item 10" }));
}

TEST_F (DirectoryListReaderTest, AnItemIsFoundByItsNameInAnyLettersAmongThoseThatSortBesideIt)
{
    for (const auto* name : { "Bass 10", "bass 2", "BASS 2", "\xc3\x89mile", "Pad" })
        ASSERT_TRUE (write (juce::String::fromUTF8 (name)));

    source.rebuildItems (true);
    ASSERT_EQ (source.getItems().size(), 5);

    // The flag exactly chooses between findItemSpelledSo and findItem. Bass 2 spelled so must find
    // nothing, although bass 2 and BASS 2 are both in the list.
    const struct
    {
        const char* name;
        bool exactly;
        const char* found; // nullptr: none
    } cases[] = {
        { "Bass 10", true, "Bass 10" },
        { "bass 10", true, nullptr },
        { "bass 10", false, "Bass 10" },
        { "BASS 2", true, "BASS 2" },
        { "bass 2", true, "bass 2" },
        { "Bass 2", true, nullptr },
        { "Bass 3", false, nullptr },
        { "pad", false, "Pad" },
        { "\xc3\xa9mile", true, nullptr },
        { "\xc3\xa9mile", false, "\xc3\x89mile" }, // another spelling beyond ASCII sorts apart, and is found still
    };

    for (const auto& c : cases)
    {
        const auto name = juce::String::fromUTF8 (c.name);
        const auto* item = c.exactly ? source.findItemSpelledSo (name) : source.findItem (name);
        // Null becomes the text (none), so an item that is not found can be compared and printed
        // like the others.
        EXPECT_EQ (item != nullptr ? item->name : juce::String ("(none)"),
                   c.found != nullptr ? juce::String::fromUTF8 (c.found) : juce::String ("(none)"))
            << c.name << (c.exactly ? " spelled so" : " in any letters");
    }
}

TEST_F (DirectoryListReaderTest, TagsAndAuthorsAreThoseTheItemsShowEachOnceInNaturalOrder)
{
    ASSERT_TRUE (write ("One", "Warm|Bass 10", "Bob"));
    ASSERT_TRUE (write ("Two", "bass 2|Warm", "Ann 10"));
    ASSERT_TRUE (write ("Three", "Warm", "Ann 9"));
    // With its spaces ignored, this author is Ann 9 once more and must not be listed twice. The
    // empty tags must not add an empty entry.
    ASSERT_TRUE (write ("Four", "", " Ann 9 "));
    source.rebuildItems (true);

    EXPECT_EQ (source.getAllTags(), juce::StringArray ({ "bass 2", "Bass 10", "Warm" }));
    EXPECT_EQ (source.getAuthorTags(), juce::StringArray ({ "author/Ann 9", "author/Ann 10", "author/Bob" }));

    // Edits kept while another instance holds the folder show as they will be once written, in the lists too.
    {
        // This lock plays the other instance. The two edits succeed without being written, and the
        // rebuild then reads files that have the old values, which must not replace the edits.
        const FileUpdateLock otherInstance (presetsFolder);
        ASSERT_TRUE (source.setItemAuthor ("One", "Cy"));
        ASSERT_TRUE (source.setItemTags ("Two", { "Warm", "Air" }));
        source.rebuildItems (false);
    }

    // bass 2 was on Two alone and goes with its edit, while Bass 10 remains on One.
    EXPECT_EQ (source.getAllTags(), juce::StringArray ({ "Air", "Bass 10", "Warm" }));
    EXPECT_EQ (source.getAuthorTags(), juce::StringArray ({ "author/Ann 9", "author/Ann 10", "author/Cy" }));
    MessageLoop::pump();
}

TEST_F (DirectoryListReaderTest, AListReadOffTheMessageThreadIsSwappedInWholeInOrderWithEachItemsMarks)
{
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE (write ("Preset " + juce::String (i)));

    source.rebuildItems (true);
    // Preset 17 has both marks. Preset 39 is deleted from disk later, and its mark must not pass
    // to another item.
    const juce::StringArray hearted { "Preset 3", "Preset 17", "Preset 39" }, pinned { "Preset 5", "Preset 17" };

    for (const auto& name : hearted)
        ASSERT_TRUE (source.findItemSpelledSo (name)->setFavourite (true)) << name;

    for (const auto& name : pinned)
        ASSERT_TRUE (source.findItemSpelledSo (name)->setPinned (true)) << name;

    MessageLoop::pump();

    // Another program adds files of names that sort among the others and deletes a hearted one; then an item of the
    // list is renamed in place, which the next read puts in its place.
    for (const auto* name : { "preset 100", "Preset 2b", "Bass" })
        ASSERT_TRUE (write (name));

    ASSERT_TRUE (presetsFolder.getChildFile ("Preset 39.txprs").deleteFile());

    const struct
    {
        const char* label;
        std::function<void()> change;
        juce::StringArray heartedNow;
    } steps[] = {
        { "files added and deleted", [this] { source.requestRescan (false); }, { "Preset 3", "Preset 17" } },
        { "an item renamed in place",
          [this] { ASSERT_TRUE (source.findItemSpelledSo ("Preset 3")->rename ("Zed")); },
          { "Zed", "Preset 17" } },
    };

    for (const auto& step : steps)
    {
        step.change();
        waitForTheList();

        juce::StringArray onDisk;

        for (const auto& entry : juce::RangedDirectoryIterator (presetsFolder, false, "*.txprs"))
            onDisk.add (entry.getFile().getFileNameWithoutExtension());

        auto listed = itemNames();
        const auto items = source.getItems();
        EXPECT_TRUE (std::is_sorted (items.begin(), items.end(),
                                     [] (const ContentItem* a, const ContentItem* b)
                                     { return ContentItem::isBefore (*a, *b); }))
            << step.label << ": " << listed.joinIntoString (", ");
        // The order has been checked by now, so both lists are sorted alike and the comparison is
        // only about which items there are.
        listed.sort (false);
        onDisk.sort (false);
        EXPECT_EQ (listed, onDisk) << step.label;

        for (const auto* item : items)
        {
            // Items without a mark are checked too, so a mark that slipped to a neighbour during
            // the swap would be noticed. After the rename it must be on Zed.
            EXPECT_EQ (item->favourite, step.heartedNow.contains (item->name)) << step.label << ": " << item->name;
            EXPECT_EQ (item->pinned, pinned.contains (item->name)) << step.label << ": " << item->name;
        }
    }
}

TEST_F (DirectoryListReaderTest, ItemsAddedAndDeletedBeforeTheFolderIsReadAgainAreFoundWhereTheyStandWithTheirMarks)
{
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE (write ("Preset " + juce::String (i)));

    source.rebuildItems (true);
    ASSERT_TRUE (source.findItemSpelledSo ("Preset 30")->setFavourite (true));

    // Each moves the items after it in the list, which the folder is not read again for yet.
    const struct
    {
        const char* label;
        std::function<bool()> change;
    } steps[] = {
        { "a new item saved", [this] { return source.saveItem ("Preset 2b"); } },
        { "an item deleted", [this] { return source.deleteItem ("Preset 10"); } },
    };

    // No pump runs in this loop, so lookups work on the list as the change left it. Preset 0
    // stands before the changed places, Preset 30 and Preset 39 after them, where an outdated
    // position would lead to a neighbour.
    for (const auto& step : steps)
    {
        ASSERT_TRUE (step.change()) << step.label;

        for (const auto* name : { "Preset 0", "Preset 2b", "Preset 30", "Preset 39" })
        {
            const auto* item = source.findItemSpelledSo (name);
            EXPECT_EQ (item != nullptr ? item->name : juce::String ("(none)"), name) << step.label;
        }

        // Preset 10 has to be found after the save and to be gone after the delete. Wrapping the
        // label in juce::String makes == compare text and not pointers.
        EXPECT_EQ (source.findItemSpelledSo ("Preset 10") == nullptr, juce::String (step.label) == "an item deleted");
        EXPECT_TRUE (source.findItemSpelledSo ("Preset 30")->favourite) << step.label;
    }

    // Marks an item that was added since the folder was last read; the mark has to survive the
    // read that follows.
    ASSERT_TRUE (source.findItemSpelledSo ("Preset 2b")->setFavourite (true));
    waitForTheList();

    for (const auto* item : source.getItems())
        EXPECT_EQ (item->favourite, item->name == "Preset 30" || item->name == "Preset 2b") << item->name;
}
