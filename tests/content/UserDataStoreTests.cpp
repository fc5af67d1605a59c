/*
 * Tests a store that keeps tags, marks or a text per item in an XML file which several stores,
 * threads and processes may change. Loading fills memory and hides unlisted names; set, move and
 * remove change memory and note what was changed. A save, run from the message loop, a flush, a
 * job or the destructor, locks the file, reads it afresh, applies the noted changes and writes it.
 * Changes that cannot be written wait in a ".kept" file, which the next writer merges by time.
 * Files that cannot be read are renamed to ".damaged". The tests force these paths by holding the
 * lock themselves.
 */
#include <gtest/gtest.h>
#include <mutex>
#include <optional>

#include "content/ItemAttributes.h"
#include "content/ItemFiles.h"
#include "content/UserDataStore.h"
#include "core/DamagedFile.h"
#include "core/FileStamp.h"
#include "core/FileUpdateLock.h"
#include "core/OutsideXmlReader.h"
#include "core/SafeFileName.h"
#include "support/CapturedLog.h"
#include "support/ClockShiftedProcess.h"
#include "support/FolderListing.h"
#include "support/JucePrinters.h"
#include "support/LockHoldingJob.h"
#include "support/LockWaiters.h"
#include "support/MessageLoop.h"
#include "support/StoreFiles.h"
#include "support/TempFolder.h"
#include "support/WorkerThread.h"

namespace
{
using TagStore = UserDataStore<juce::StringArray>;
using MarkStore = UserDataStore<bool>;
using TextStore = UserDataStore<juce::String>;

std::unique_ptr<TagStore> makeTagStore (const juce::File& file)
{
    // The arguments are the root's tag, the attribute that holds an item's value, the root's name
    // and whether the data is kept in a file at all. Tags need a value attribute but no root name.
    auto store = std::make_unique<TagStore> (UserDataFormat::userTaggingTag, UserDataFormat::tagsAttribute,
                                             juce::String(), true);
    store->setFile (file);
    return store;
}

std::unique_ptr<MarkStore> makeFavourites (const juce::File& file)
{
    // Marks have no value attribute, since an item listed in the file is marked by being there.
    // The root's name is written into the file but not compared when it is read.
    auto store = std::make_unique<MarkStore> (UserDataFormat::userAttributesTag, juce::Identifier(), "favorites", true);
    store->setFile (file);
    return store;
}

std::unique_ptr<TextStore> makeAuthorStore (const juce::File& file)
{
    // The value is a single text, so a change replaces it as a whole, unlike tags, which are
    // merged one by one.
    auto store = std::make_unique<TextStore> (UserDataFormat::userAuthorTag, UserDataFormat::authorAttribute,
                                              juce::String(), true);
    store->setFile (file);
    return store;
}

// Compares by character, so capitals sort before small letters: "Snares/snare.wav" comes before
// "kick.wav". The store itself writes in another order, so this is used where the order in the
// file is not the point.
juce::StringArray sorted (juce::StringArray names)
{
    names.sort (false);
    return names;
}

// Writes the file directly, as another program would, without the store's lock. Names are pasted
// in unescaped and must not contain characters that have a meaning in XML.
void writeFavourites (const juce::File& file, const juce::String& rootName, const juce::StringArray& names)
{
    juce::String text ("<UserAttributes name=\"" + rootName + "\">");

    for (const auto& n : names)
        text << "<item name=\"" << n << "\"/>";

    file.replaceWithText (text + "</UserAttributes>");
}

using UserDataStoreTest = TempFolderTest;
} // namespace

TEST_F (UserDataStoreTest, WritesItsFileFormat)
{
    const auto file = getFolder().getChildFile ("User.tagging");
    auto tags = makeTagStore (file);
    tags->load ({});
    // The names are set in an order that differs from the expected one. The file lists them
    // without regard to case and with numbers by value, so "apple" comes before "Banana" and "item
    // 2" before "item 10".
    tags->set ("item 10", { "Bass" });
    tags->set ("item 2", { "Bass", "Warm" });
    tags->set ("Banana", { "Soft" });
    tags->set ("apple", { "Hard" });
    ASSERT_TRUE (tags->save());

    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << text;
    // Taking out the pairs of carriage return and line feed leaves a line feed only where one
    // stood alone.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n')) << "bare line feeds";
    EXPECT_EQ (itemNamesIn (file), juce::StringArray ("apple", "Banana", "item 2", "item 10"));

    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("UserTagging"));
    EXPECT_EQ (xml->getChildByAttribute ("name", "item 2")->getStringAttribute ("tags"), "Bass|Warm");

    const auto favouritesFile = getFolder().getChildFile ("User.favorites");
    auto favourites = makeFavourites (favouritesFile);
    favourites->load ({});
    favourites->set ("Lead", true);
    ASSERT_TRUE (favourites->save());
    const auto favouritesXml = juce::parseXML (favouritesFile);
    ASSERT_NE (favouritesXml, nullptr);
    EXPECT_TRUE (favouritesXml->hasTagName ("UserAttributes"));
    EXPECT_EQ (favouritesXml->getStringAttribute ("name"), "favorites");
    EXPECT_EQ (favouritesXml->getChildByName ("item")->getNumAttributes(), 1) << "marks carry no value attribute";
}

TEST_F (UserDataStoreTest, WithoutEntriesWritesAnEmptyRoot)
{
    const auto file = getFolder().getChildFile ("Factory.tagging");
    file.replaceWithText ("<UserTagging><item name=\"Pad\" tags=\"Bass|Warm\"/></UserTagging>");
    auto tags = makeTagStore (file);
    tags->load ({});
    // An empty list of tags drops the item instead of writing one with an empty attribute. No save
    // is called here: the change schedules one, which runs when the message loop is pumped.
    tags->set ("Pad", {});
    MessageLoop::pump();

    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("UserTagging"));
    EXPECT_EQ (xml->getNumChildElements(), 0);
}

TEST_F (UserDataStoreTest, LoadHidesNamesOfUnlistedItemsAndTheFileKeepsThem)
{
    const auto file = getFolder().getChildFile ("User.favorites");
    writeFavourites (file, "favorites", { "A", "B", "Gone" });

    auto favourites = makeFavourites (file);
    // The list names what exists now. C is listed but not marked, so it does not appear, and Gone
    // is marked but not listed, so it is hidden from memory alone.
    favourites->load ({ "A", "B", "C" });
    EXPECT_EQ (sorted (favourites->getNames()), juce::StringArray ("A", "B"));
    MessageLoop::pump();
    EXPECT_EQ (sorted (itemNamesIn (file)), juce::StringArray ("A", "B", "Gone")) << "a load writes nothing";

    // Another instance may list an item this one does not know yet, or no longer knows.
    favourites->set ("C", true);
    // The save adds C to what the file holds and not to what memory shows; writing the shown names
    // alone would lose Gone.
    favourites->flush();
    EXPECT_EQ (sorted (itemNamesIn (file)), juce::StringArray ("A", "B", "C", "Gone"));

    writeFavourites (file, "favorites", { "A", "Gone" });
    favourites->load ({});
    EXPECT_EQ (sorted (favourites->getNames()), juce::StringArray ("A", "Gone")) << "an empty keep list keeps all";
}

TEST_F (UserDataStoreTest, ReadsWhatItCanAndNothingElse)
{
    const auto file = getFolder().getChildFile ("User.favorites");
    auto favourites = makeFavourites (file);

    writeFavourites (file, "pinned", { "A" });
    favourites->load ({});
    EXPECT_TRUE (favourites->contains ("A")) << "the root's name is not compared";

    // One root that belongs to another kind of store, one text that is no XML and one empty file.
    // After each load the names read before must be gone, too.
    const char* unreadable[] = { "<UserTagging><item name=\"A\"/></UserTagging>", "not xml at all", "" };

    for (const auto* text : unreadable)
    {
        file.replaceWithText (text);
        favourites->load ({});
        EXPECT_TRUE (favourites->getNames().isEmpty()) << text;
    }

    file.deleteFile();
    favourites->load ({});
    EXPECT_TRUE (favourites->getNames().isEmpty()) << "missing file";

    const auto tagFile = getFolder().getChildFile ("User.tagging");
    // The groups separated by a semicolon carry a prefix up to a colon. Reading drops the prefixes
    // and joins the groups, so Type:Bass|Lead and Mood:Warm give Bass, Lead and Warm.
    tagFile.replaceWithText ("<UserTagging><item name=\"Pad\" tags=\"Type:Bass|Lead;Mood:Warm\"/></UserTagging>");
    auto tags = makeTagStore (tagFile);
    tags->load ({});
    EXPECT_EQ (tags->get ("Pad"), juce::StringArray ("Bass", "Lead", "Warm"));
    // Changing another item is enough to have the file written, and Pad then goes out in the plain
    // form without prefixes.
    tags->set ("Lead", { "Warm" });
    ASSERT_TRUE (tags->save());
    EXPECT_EQ (juce::parseXML (tagFile)->getChildByAttribute ("name", "Pad")->getStringAttribute ("tags"),
               "Bass|Lead|Warm");
}

TEST_F (UserDataStoreTest, NeverReplacesItsFileWithoutHavingReadIt)
{
    const auto file = getFolder().getChildFile ("User.favorites");
    writeFavourites (file, "favorites", { "A", "B" });

    {
        auto favourites = makeFavourites (file);
        // Had this save gone through, it would have replaced two marks with an empty list.
        EXPECT_FALSE (favourites->save()) << "a store that never loaded holds nothing newer than its file";
    }
    EXPECT_EQ (sorted (itemNamesIn (file)), juce::StringArray ("A", "B"));

    auto favourites = makeFavourites (file);
    // The change is made without any load before it. The save has to read the file first and add C
    // to A and B.
    favourites->set ("C", true);
    MessageLoop::pump();
    EXPECT_EQ (sorted (itemNamesIn (file)), juce::StringArray ("A", "B", "C"));
}

namespace
{
/** Collects what is logged while it lives. */
juce::MemoryBlock bytesOf (const char* text)
{
    return { text, std::strlen (text) };
}
} // namespace

TEST_F (UserDataStoreTest, KeepsAFileItCannotReadBesideTheOneItWrites)
{
    // One byte above the limit is the smallest size that must be refused. The content is blank, so
    // the size is what sets this case apart.
    juce::MemoryBlock tooLarge ((size_t) OutsideXmlReader::maxTextBytes + 1);
    tooLarge.fillWith (' ');

    const struct
    {
        const char* name;
        // The cases fail for different reasons: no markup, a missing end, a byte 0xff that cannot
        // occur in UTF-8, a sound file of another store and too many bytes. The bytes are kept as
        // a block because a string could not carry the third one unchanged.
        juce::MemoryBlock bytes;
    } cases[] = {
        { "not XML", bytesOf ("not xml at all") },
        { "cut short", bytesOf ("<UserTagging><item name=\"Pad\" tags=\"Bass") },
        { "not UTF-8", bytesOf ("<UserTagging><item name=\"Pad\xff\" tags=\"Bass\"/></UserTagging>") },
        { "another store's file", bytesOf ("<UserAuthor><item name=\"Pad\" author=\"Ann\"/></UserAuthor>") },
        { "too large", tooLarge },
    };

    for (const auto& c : cases)
    {
        const auto folder = getFolder().getChildFile (c.name);
        folder.createDirectory();
        const auto file = folder.getChildFile ("User.tagging");
        ASSERT_TRUE (file.replaceWithData (c.bytes.getData(), c.bytes.getSize()));

        CapturedLog log;
        auto tags = makeTagStore (file);
        // Nothing is loaded before this change, so the unreadable file is first met during the
        // save. It must be moved aside before the new file takes its name, or the user's old data
        // would be overwritten.
        tags->set ("Lead", { "Warm" });
        MessageLoop::pump();

        EXPECT_EQ (itemNamesIn (file), juce::StringArray ("Lead")) << c.name;
        juce::MemoryBlock kept;
        ASSERT_TRUE (folder.getChildFile ("User.tagging.damaged").loadFileAsData (kept)) << c.name;
        // Compared byte for byte, since the file set aside is the last copy of what the user had.
        EXPECT_TRUE (kept == c.bytes) << c.name;
        EXPECT_TRUE (log.text.contains ("\"User.tagging\"")) << c.name << ": " << log.text;
        EXPECT_TRUE (log.text.contains (folder.getChildFile ("User.tagging.damaged").getFullPathName()))
            << c.name << ": " << log.text;
    }

    // A second damaged file takes the next free name, and the first one stays as it was.
    const auto folder = getFolder().getChildFile ("not XML");
    const auto file = folder.getChildFile ("User.tagging");
    file.replaceWithText ("{ \"tags\": [] }");
    auto tags = makeTagStore (file);
    // A load alone moves the file aside, without a change to write, so afterwards no file of the
    // original name is left.
    tags->load ({});
    EXPECT_FALSE (file.exists());
    EXPECT_EQ (folder.getChildFile ("User.tagging(2).damaged").loadFileAsString(), "{ \"tags\": [] }");
    EXPECT_EQ (folder.getChildFile ("User.tagging.damaged").loadFileAsString(), "not xml at all");
}

TEST_F (UserDataStoreTest, ReadableOrEmptyFilesStayWhereTheyAre)
{
    const auto file = getFolder().getChildFile ("User.tagging");
    // The text uses bare line feeds, whereas the store writes pairs. A rewrite with the same
    // content would therefore still change the bytes and be noticed below.
    const auto text = bytesOf ("<UserTagging>\n  <item name=\"Pad\" tags=\"Bass\"/>\n</UserTagging>\n");
    file.replaceWithData (text.getData(), text.getSize());

    {
        auto tags = makeTagStore (file);
        tags->load ({});
        EXPECT_EQ (tags->get ("Pad"), juce::StringArray ("Bass"));
        MessageLoop::pump();
    }

    juce::MemoryBlock after;
    file.loadFileAsData (after);
    EXPECT_TRUE (after == text) << "read, never rewritten";

    // A file of no bytes counts as one without entries and not as a damaged one, so it is simply
    // replaced by the next save.
    file.replaceWithText ({});
    auto tags = makeTagStore (file);
    tags->set ("Lead", { "Warm" });
    MessageLoop::pump();
    EXPECT_EQ (itemNamesIn (file), juce::StringArray ("Lead"));

    // A file set aside would raise this count to 2.
    EXPECT_EQ (getFolder().findChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, false).size(), 1)
        << "nothing was set aside";
}

TEST_F (UserDataStoreTest, WithoutFileOrNotKeptWritesNothing)
{
    // Without a file the store still works in memory: save reports false, yet the mark is there.
    auto noFile = makeFavourites ({});
    noFile->load ({});
    noFile->set ("A", true);
    EXPECT_FALSE (noFile->save());
    EXPECT_TRUE (noFile->contains ("A"));

    const auto file = getFolder().getChildFile ("User.favorites");
    // The last argument says that the data is not to be kept, so a file that is set anyway must
    // not come into being.
    MarkStore notKept (UserDataFormat::userAttributesTag, {}, "favorites", false);
    notKept.setFile (file);
    notKept.load ({});
    notKept.set ("A", true);
    EXPECT_FALSE (notKept.save());
    MessageLoop::pump();
    EXPECT_FALSE (file.exists());
}

TEST_F (UserDataStoreTest, PendingSaveRunsWhenDestroyed)
{
    const auto file = getFolder().getChildFile ("User.favorites");

    {
        auto favourites = makeFavourites (file);
        favourites->load ({});
        // The scheduled save has not run yet, as the message loop is not pumped. The destructor at
        // the end of this block must carry it out.
        favourites->set ("A", true);
    }

    EXPECT_EQ (itemNamesIn (file), juce::StringArray ("A"));
}

namespace
{
/** "name=tags" per item, in file order, joined with spaces. */
juce::String taggingText (const juce::File& file)
{
    juce::StringArray entries;

    if (auto xml = juce::parseXML (file))
        for (auto* item : xml->getChildIterator())
            entries.add (item->getStringAttribute ("name") + "=" + item->getStringAttribute ("tags"));

    return entries.joinIntoString (" ");
}
} // namespace

// A save writes the difference to what the store held before, tag by tag. When A sets Pad from
// Bass to Bass and Drums, only Drums is new, so the Guitar that B wrote stays. When B sets Pad
// from Bass and Guitar to Guitar alone, only Bass is taken away, so the Drums of A stays.
TEST_F (UserDataStoreTest, TwoStoresOverOneFileWriteOnlyTheirOwnChanges)
{
    const auto file = getFolder().getChildFile ("Factory.tagging");
    file.replaceWithText ("<UserTagging><item name=\"Lead\" tags=\"Warm\"/><item name=\"Pad\" tags=\"Bass\"/>"
                          "</UserTagging>");
    auto a = makeTagStore (file);
    auto b = makeTagStore (file);
    a->load ({});
    b->load ({});

    // Each store still holds what it read or last wrote, never what the other wrote since.
    const struct
    {
        TagStore& store;
        const char* name;
        juce::StringArray tags;
        const char* expected;
    } steps[] = {
        { *b, "Pad", { "Bass", "Guitar" }, "Lead=Warm Pad=Bass|Guitar" },
        { *a, "Pad", { "Bass", "Drums" }, "Lead=Warm Pad=Bass|Guitar|Drums" },
        { *a, "Lead", {}, "Pad=Bass|Guitar|Drums" },
        { *b, "Pad", { "Guitar" }, "Pad=Guitar|Drums" },
        { *b, "Keys", { "Soft" }, "Keys=Soft Pad=Guitar|Drums" },
    };

    for (const auto& step : steps)
    {
        step.store.set (step.name, step.tags);
        step.store.flush();
        EXPECT_EQ (taggingText (file), step.expected) << step.name << " " << step.tags.joinIntoString ("|");
        EXPECT_FALSE (step.store.hasUnsavedChanges()) << step.expected;
    }

    // Drums was written by the other store, and this one took it in when it read the file for its
    // own save.
    EXPECT_EQ (b->get ("Pad"), juce::StringArray ("Guitar", "Drums")) << "the writer holds the merged file";
    EXPECT_TRUE (b->contains ("Keys"));
    EXPECT_FALSE (b->contains ("Lead"));

    // Neither store has changes left, so closing them must not write an older state over the file.
    a.reset();
    b.reset();
    EXPECT_EQ (taggingText (file), "Keys=Soft Pad=Guitar|Drums") << "closing writes nothing more";
}

TEST_F (UserDataStoreTest, EachSaveAppliesItsChangesToTheFileAsItIsNowWithTheNamesALoadHid)
{
    const auto file = getFolder().getChildFile ("User.favorites");
    writeFavourites (file, "favorites", { "A", "B", "C" });
    auto a = makeFavourites (file);
    auto b = makeFavourites (file);

    // A store's saves in a row, with the other's between them and a load before each that hides all names but one
    // (in memory only): each save keeps what the file holds then.
    const struct
    {
        MarkStore& store;
        const char* name;
        bool isMarked;
        const char* expected;
    } steps[] = {
        { *a, "D", true, "A B C D" },     { *a, "E", true, "A B C D E" },   { *a, "A", false, "B C D E" },
        { *b, "F", true, "B C D E F" },   { *a, "G", true, "B C D E F G" }, { *b, "B", false, "C D E F G" },
        { *a, "H", true, "C D E F G H" },
    };

    for (const auto& step : steps)
    {
        // Hides all names but A, and A itself is gone from the third step on. If a save wrote what
        // memory shows, most names would vanish at the first step.
        step.store.load ({ "A" });
        step.store.set (step.name, step.isMarked);
        step.store.flush();
        EXPECT_EQ (itemNamesIn (file).joinIntoString (" "), step.expected) << step.name;
        EXPECT_FALSE (step.store.hasUnsavedChanges()) << step.name;
    }

    // After a save, memory takes over the content of the file, so the names the last load had
    // hidden show again.
    EXPECT_EQ (sorted (a->getNames()).joinIntoString (" "), "C D E F G H") << "the writer holds the file";

    // A file another program wrote is read as it is now.
    writeFavourites (file, "favorites", { "C", "D", "E", "F", "G", "X" });
    // X was written without any store knowing of it. The save must notice that the file is no
    // longer the one it wrote and read it again.
    a->set ("I", true);
    a->flush();
    EXPECT_EQ (itemNamesIn (file).joinIntoString (" "), "C D E F G I X");
}

// Two ways must lead to the same file. The first store writes Lead itself and then saves again;
// the second finds the same raw text on disk and reads it. If the first one reused its memory
// unread, its Lead could differ from what any other instance sees.
TEST_F (UserDataStoreTest, ASaveAfterItsOwnWritesTheEntriesAsTheFileGivesThemBack)
{
    // Tags whose text reads back otherwise: a save that follows this store's own write starts from what a read gives.
    const auto file = getFolder().getChildFile ("User.tagging");
    auto tags = makeTagStore (file);
    tags->set ("Lead", { "Mood:Dark" });
    tags->flush();
    tags->set ("Pad", { "Warm" });
    tags->flush();

    const auto fileText = taggingText (file);
    file.deleteFile();
    file.replaceWithText ("<UserTagging><item name=\"Lead\" tags=\"Mood:Dark\"/></UserTagging>");
    auto reader = makeTagStore (file);
    reader->set ("Pad", { "Warm" });
    // The reader's change to Pad is needed to have it write at all; its file then shows Lead as a
    // read gives it.
    reader->flush();
    EXPECT_EQ (fileText, taggingText (file));
}

TEST_F (UserDataStoreTest, ChangesThatCannotBeWrittenStayForTheNextSave)
{
    const auto file = getFolder().getChildFile ("User.favorites");
    auto favourites = makeFavourites (file);
    favourites->load ({});
    int numFailures = 0;
    juce::String reason;
    // Both the counter and the text are captured by reference, so later failures would show in the
    // same variables.
    favourites->onWriteFailed = [&numFailures, &reason] (const WriteProblem& problem)
    {
        ++numFailures;
        reason = problem.describe();
    };

    {
        // Another instance holds the file for longer than a store waits.
        const FileUpdateLock otherWriter (file);
        ASSERT_TRUE (otherWriter.isLocked());
        favourites->set ("A", true);
        favourites->flush();

        // Told once: the same change failing again says nothing more.
        favourites->save();
    }

    EXPECT_EQ (numFailures, 1);
    EXPECT_EQ (reason, "Another instance of the plug-in kept \"User.favorites\" locked for more than 2 seconds.");
    EXPECT_FALSE (file.exists());
    // A failed write must neither lose the change nor take it off the display: the mark stays in
    // memory and counts as unsaved.
    EXPECT_TRUE (favourites->hasUnsavedChanges());
    EXPECT_TRUE (favourites->contains ("A"));

    favourites->set ("B", true);
    // The lock is free now. This save carries both the new mark and the earlier one that could not
    // be written.
    favourites->flush();
    EXPECT_EQ (numFailures, 1);
    EXPECT_EQ (sorted (itemNamesIn (file)), juce::StringArray ("A", "B"));
}

TEST_F (UserDataStoreTest, MovesRemovalsAndTakenBackChangesActOnWhatTheFileHoldsNow)
{
    const auto file = getFolder().getChildFile ("User.favorites");
    writeFavourites (file, "favorites", { "X" });
    auto a = makeFavourites (file);
    auto b = makeFavourites (file);
    a->load ({});
    b->load ({});

    // A never reads again before it writes: whatever B marks after A's load, A knows nothing of.
    const auto write = [] (MarkStore& store, std::function<void (MarkStore&)> change)
    {
        return [&store, change]
        {
            change (store);
            store.flush();
        };
    };

    const struct
    {
        const char* label;
        std::function<void()> act;
        juce::StringArray expected;
    } steps[] = {
        { "B marks W", write (*b, [] (MarkStore& s) { s.set ("W", true); }), { "W", "X" } },
        { "A renames W, whose mark it never saw", write (*a, [] (MarkStore& s) { s.move ("W", "V"); }), { "V", "X" } },
        { "B marks U", write (*b, [] (MarkStore& s) { s.set ("U", true); }), { "U", "V", "X" } },
        { "A deletes U, whose mark it never saw", write (*a, [] (MarkStore& s) { s.remove ("U"); }), { "V", "X" } },
        { "A marks T and takes it back while the lock is held elsewhere",
          [&a, &file]
          {
              // Both flushes meet the lock, so neither the mark nor its removal reaches the file.
              // The two steps that follow show the outcome: B's later mark of T must survive A's
              // next save, although A's last word on T was to clear it.
              const FileUpdateLock otherWriter (file);
              a->set ("T", true);
              a->flush();
              a->set ("T", false);
              a->flush();
          },
          { "V", "X" } },
        { "B marks T", write (*b, [] (MarkStore& s) { s.set ("T", true); }), { "T", "V", "X" } },
        { "A writes its next change", write (*a, [] (MarkStore& s) { s.set ("S", true); }), { "S", "T", "V", "X" } },
    };

    // The steps build on each other, so their order matters: each expected list is the state that
    // the next step starts from.
    for (const auto& step : steps)
    {
        step.act();
        EXPECT_EQ (sorted (itemNamesIn (file)), step.expected) << step.label;
    }

    EXPECT_FALSE (a->hasUnsavedChanges());

    // A change that leaves the file as it is writes nothing.
    const auto before = FileStamp::of (file);
    a->move ("Never Marked", "Still Not Marked");
    a->flush();
    EXPECT_TRUE (FileStamp::of (file) == before);
}

TEST_F (UserDataStoreTest, OnlyANameTheStoreOrItsFileHoldsIsRemovedOrMoved)
{
    const auto file = getFolder().getChildFile ("User.favorites");
    writeFavourites (file, "favorites", { "Marked" });
    auto favourites = makeFavourites (file);
    favourites->load ({});
    int numFailures = 0;
    favourites->onWriteFailed = [&numFailures] (const WriteProblem&) { ++numFailures; };

    {
        const FileUpdateLock otherWriter (file);
        ASSERT_TRUE (otherWriter.isLocked());

        // Nothing to write, so nothing fails while another instance holds the file.
        favourites->remove ("Unmarked");
        favourites->move ("Also Unmarked", "Renamed");
        favourites->flush();
        EXPECT_EQ (numFailures, 0);
        EXPECT_FALSE (favourites->hasUnsavedChanges());

        // This name is marked, so the move is a real change and the flush fails on the lock, which
        // raises the counter to 1.
        favourites->move ("Marked", "Renamed");
        favourites->flush();
        EXPECT_EQ (numFailures, 1);
    }

    favourites->save();
    EXPECT_EQ (itemNamesIn (file), juce::StringArray ("Renamed"));
}

TEST_F (UserDataStoreTest, ANameALoadHidOrAnotherInstanceWroteSinceIsRemovedAndMoved)
{
    const auto file = getFolder().getChildFile ("User.favorites");
    writeFavourites (file, "favorites", { "Hidden", "Moved", "Shown" });
    auto favourites = makeFavourites (file);
    auto other = makeFavourites (file);
    // Shown is the one name left in memory; Hidden and Moved are known to the store only through
    // the file it read.
    favourites->load ({ "Shown" });

    // The file is still the one the store read, then another instance writes it.
    favourites->remove ("Nowhere");
    EXPECT_FALSE (favourites->hasUnsavedChanges()) << "nothing holds the name";
    favourites->remove ("Hidden");
    favourites->move ("Moved", "Renamed");
    other->set ("Theirs", true);
    other->flush();
    // Memory has no mark of this name, but the file as it is now does, so the move must not be
    // dismissed as one of an unknown name.
    favourites->move ("Theirs", "Their Renamed");
    favourites->remove ("Still Nowhere");

    favourites->flush();
    // Hidden was removed, and the other two moved names carry their marks along. Moved had been
    // hidden and Theirs was written after the load, so a move based on memory alone would have
    // lost both.
    EXPECT_EQ (itemNamesIn (file), juce::StringArray ("Renamed", "Shown", "Their Renamed"));
    EXPECT_FALSE (favourites->hasUnsavedChanges());
}

TEST_F (UserDataStoreTest, AValueForAnItemGoneMeanwhileIsNotWritten)
{
    const auto file = getFolder().getChildFile ("User.favorites");
    auto favourites = makeFavourites (file);
    favourites->load ({});
    // Stands for the items that exist at the moment; the store asks for it through the callback
    // when it writes, so changing the list between steps acts like a rename or a deletion outside.
    juce::StringArray itemsThere { "Alpha", "Gamma" }, refused;
    favourites->isItemThere = [&itemsThere] (const juce::String& name) { return itemsThere.contains (name); };
    favourites->onChangesRefused = [&refused] (const juce::StringArray& names) { refused.addArray (names); };

    {
        const FileUpdateLock otherWriter (file);
        favourites->set ("Alpha", true);
        favourites->set ("Gamma", true);
        // This flush fails on the lock, so both marks wait while the items change.
        favourites->flush();
    }

    // This store renames Gamma, whose mark goes with it; another instance renames Alpha.
    favourites->move ("Gamma", "Delta");
    itemsThere = { "Beta", "Delta" };
    // The waiting mark of Gamma is now one of Delta, which exists, and is written. Alpha exists no
    // longer, so its mark is refused and reported; keeping it as unsaved would have it fail again
    // at later saves.
    favourites->flush();

    EXPECT_EQ (itemNamesIn (file), juce::StringArray ("Delta"));
    EXPECT_EQ (refused, juce::StringArray ("Alpha"));
    EXPECT_FALSE (favourites->hasUnsavedChanges());
}

TEST_F (UserDataStoreTest, AWriteClearsWhatKilledWritersLeft)
{
    const auto file = getFolder().getChildFile ("User.favorites");
    // The name follows the pattern of a temporary file beside the real one, and its text breaks
    // off in the middle of the root's tag, as after a writer that was killed.
    const auto leftover = getFolder().getChildFile (".User.favorites.5eed.tmp");
    ASSERT_TRUE (leftover.replaceWithText ("<UserAttri"));
    // Dated five minutes back, so that it does not look like the file of a writer still at work.
    ASSERT_TRUE (leftover.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::minutes (5)));

    auto favourites = makeFavourites (file);
    favourites->set ("A", true);
    favourites->flush();

    EXPECT_FALSE (leftover.exists());
    EXPECT_EQ (itemNamesIn (file), juce::StringArray ("A"));
}

TEST_F (UserDataStoreTest, PinsTravelAsATree)
{
    MarkStore pins (UserDataFormat::userAttributesTag, {}, "pinned", true);
    pins.set ("Lead", true);
    pins.set ("Pad", true);
    // The tree carries the root's name as a property, so pins can be stored inside another
    // document instead of a file of their own; no file is set on these stores.
    const auto tree = pins.toTree();
    EXPECT_EQ (tree["name"].toString(), "pinned");

    MarkStore restored (UserDataFormat::userAttributesTag, {}, "pinned", true);
    // The name test decides which entries are taken in. Pad fails it and is dropped, while Bass
    // passes but is not in the tree, so it does not become pinned either.
    EXPECT_TRUE (restored.fromTree (tree, MarkStore::makeNameTest ({ "Lead", "Bass" }))) << "Pad is no item any more";
    EXPECT_EQ (restored.getNames(), juce::StringArray ("Lead"));

    MarkStore notKept (UserDataFormat::userAttributesTag, {}, "pinned", false);
    // A store that is not to be kept refuses the tree as it would refuse a file, and stays empty.
    EXPECT_FALSE (notKept.fromTree (tree, {}));
    EXPECT_TRUE (notKept.getNames().isEmpty());
}

//==============================================================================
class UserDataTakeOver : public TempFolderTest
{
protected:
    // Creating Drums also creates Samples above it. The settings folder is not created here; the
    // first store that writes into it has to do so.
    UserDataTakeOver()
    {
        child.createDirectory();
        other.createDirectory();
    }

    const juce::File parent = getFolder().getChildFile ("Samples");
    // Lies inside the folder above and depends on it, so the order of these members must stay.
    const juce::File child = parent.getChildFile ("Drums");
    const juce::File other = getFolder().getChildFile ("Other");
    const juce::File settings = getFolder().getChildFile ("settings");

    // Returns a store whose entries are already on disk, since the flush writes them. With no
    // entries there is nothing to write, and no file appears.
    std::unique_ptr<TextStore> makeStore (const juce::String& fileName,
                                          std::initializer_list<std::pair<const char*, const char*>> entries)
    {
        auto store = makeAuthorStore (settings.getChildFile (fileName));
        store->load ({});

        for (const auto& [key, author] : entries)
            store->set (key, author);

        store->flush();
        return store;
    }
};

TEST_F (UserDataTakeOver, NestedFoldersAgreeOnTheFilesTheyShare)
{
    auto parentStore =
        makeStore ("parent.author",
                   { { "Drums/kick.wav", "Ann" }, { "Drums/Snares/snare.wav", "Bob" }, { "Pads/pad.wav", "Cid" } });
    auto childStore = makeStore ("child.author", { { "kick.wav", "Old" }, { "hat.wav", "Dan" } });

    // The store takes over entries from another store whose folder overlaps its own, and
    // translates the relative names: "Drums/kick.wav" in the parent is "kick.wav" in the child.
    // Inside the overlap the other store decides, so a name it lacks is dropped.
    childStore->takeOver (child, *parentStore, parent);

    EXPECT_EQ (childStore->get ("kick.wav"), "Ann");
    EXPECT_EQ (childStore->get ("Snares/snare.wav"), "Bob");
    EXPECT_FALSE (childStore->contains ("hat.wav")) << "the parent lacks it";
    // Pads lies beside Drums and not within it, so its entry must not come in under a name that
    // climbs out of the folder.
    EXPECT_FALSE (childStore->contains ("../Pads/pad.wav"));
    EXPECT_EQ (sorted (itemNamesIn (settings.getChildFile ("child.author"))),
               juce::StringArray ("Snares/snare.wav", "kick.wav"))
        << "written at once";

    childStore->set ("hat.wav", "Eve");
    // The same in the other direction: names gain the prefix "Drums/", and entries outside Drums
    // are not touched, although the child store lacks them.
    parentStore->takeOver (parent, *childStore, child);

    EXPECT_EQ (parentStore->get ("Drums/hat.wav"), "Eve");
    EXPECT_EQ (parentStore->get ("Pads/pad.wav"), "Cid") << "outside the overlap";
    EXPECT_EQ (sorted (parentStore->getNames()),
               juce::StringArray ("Drums/Snares/snare.wav", "Drums/hat.wav", "Drums/kick.wav", "Pads/pad.wav"));
}

TEST_F (UserDataTakeOver, UnrelatedFoldersOrAFolderWithItselfChangeNothing)
{
    auto first = makeStore ("first.author", { { "a.wav", "Ann" } });
    auto second = makeStore ("second.author", { { "a.wav", "Bob" }, { "b.wav", "Cid" } });
    // The file is removed so that any write, even one with the same content, would show by
    // bringing it back.
    settings.getChildFile ("first.author").deleteFile();

    // The first call joins two folders that share nothing; the second names the same folder on
    // both sides. In both, the entry for "a.wav" must keep its own author instead of taking Bob
    // from the other store.
    first->takeOver (child, *second, other);
    first->takeOver (child, *second, child);

    EXPECT_EQ (first->getNames(), juce::StringArray ("a.wav"));
    EXPECT_EQ (first->get ("a.wav"), "Ann");
    EXPECT_FALSE (settings.getChildFile ("first.author").exists()) << "nothing written";
}

TEST_F (UserDataTakeOver, StoredNamesCannotReachOutsideTheFolders)
{
    auto parentStore = makeStore ("parent.author", {});
    // Seen from Drums, the two steps up lead out of Samples and into Other. Joined to the child
    // folder without a check, the name would point at a file that the parent does not cover.
    auto childStore = makeStore ("child.author", { { "../../Other/x.wav", "Mallory" } });

    parentStore->takeOver (parent, *childStore, child);

    EXPECT_TRUE (parentStore->getNames().isEmpty());
}

namespace
{
/** Changes kept beside the file, as an instance that closed while another held the file's lock leaves them. */
juce::File writeKept (const juce::File& file, const juce::String& changes)
{
    // The random part lets several kept files lie beside one store file without replacing each
    // other.
    const auto kept =
        file.getSiblingFile ("." + file.getFileName() + "." +
                             juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()) + ".kept");
    kept.replaceWithText ("<KeptChanges file=\"" + file.getFileName() + "\">" + changes + "</KeptChanges>");
    return kept;
}

// The names of kept files begin with a dot, so the listing behind this has to include hidden
// files.
juce::StringArray namesEndingWith (const juce::File& folder, const juce::String& suffix)
{
    juce::StringArray names;

    for (const auto& name : namesInFolder (folder))
        if (name.endsWith (suffix))
            names.add (name);

    return names;
}

/** The value a store file gives the name, as another instance reads it. */
juce::String valueIn (const juce::File& file, const juce::String& name)
{
    auto store = makeAuthorStore (file);
    store->load ({});
    return store->get (name);
}
} // namespace

// Each kept file holds a sound change of Alpha first and the change of the case second. If changes
// were applied while reading, Alpha's author would already be written when the second one turns
// out bad. The file has to be checked as a whole before anything in it takes effect.
TEST_F (UserDataStoreTest, AKeptFileWithANameLeavingTheFolderOrAValueBeyondTheLimitIsSetAsideWhole)
{
    // Exactly as long as the limit allows; the case that must fail adds a single character to it.
    const auto longestAuthor = juce::String::repeatedString ("x", ItemAttributes::maxAuthorLength);
    const auto tenUp = juce::String::repeatedString ("../", 10);

    const struct
    {
        const char* label;
        juce::String change; // kept after a sound change of Alpha's author
        // The same name "a/b" occurs with both settings and is accepted only where names are
        // paths, which shows that the rule comes from the callback of the store and not from the
        // name alone.
        bool namesArePaths;  // a source with sub-folders keys its items by relative path
        bool isApplied;
        const char* why = ""; // part of the reason given when the file is set aside
    } cases[] = {
        { "a name above the folder", "<set name=\"../Outside\" after=\"Eve\"/>", false, false },
        { "ten levels up", "<set name=\"" + tenUp + "tmp/Outside\" after=\"Eve\"/>", true, false },
        { "an absolute path", "<set name=\"/tmp/Outside\" after=\"Eve\"/>", true, false },
        { "a path where names are plain", "<set name=\"a/b\" after=\"Eve\"/>", false, false },
        { "a path where names are paths", "<set name=\"a/b\" after=\"Eve\"/>", true, true },
        { "a move out of the folder", "<move name=\"Alpha\" newName=\"../Outside\"/>", false, false },
        { "a name with a control character", "<set name=\"Be&#1;ta\" after=\"Eve\"/>", false, false,
          "\"Be[U+0001]ta\" is not a valid name." },
        { "an author longer than one can type", "<set name=\"Beta\" after=\"" + longestAuthor + "x\"/>", false, false },
        { "an author as long as one can type", "<set name=\"Beta\" after=\"" + longestAuthor + "\"/>", false, true },
    };

    // The list of files set aside is shared by the whole process. Emptying it first makes the
    // count after each case that case's own.
    juce::ignoreUnused (DamagedFile::takeSetAside()); // what earlier tests of this process set aside

    for (const auto& c : cases)
    {
        const auto folder = getFolder().getChildFile (c.label);
        ASSERT_TRUE (folder.createDirectory());
        const auto file = folder.getChildFile ("User.author");
        writeKept (file, "<set name=\"Alpha\" after=\"Ann\"/>" + c.change);

        auto store = makeAuthorStore (file);
        store->setMaxValueLength (ItemAttributes::maxAuthorLength);
        // The rule of names is chosen per case: relative paths for a source with sub-folders,
        // plain item names otherwise.
        store->isValidName = [&c] (const juce::String& name)
        { return c.namesArePaths ? SafeFileName::isValidRelativePath (name) : ItemFiles::isValidItemName (name); };
        juce::StringArray looked, refused;
        store->isItemThere = [&looked] (const juce::String& name)
        {
            looked.add (name);
            return true;
        };
        store->onKeptChangesRefused = [&refused] (const juce::StringArray& names) { refused.addArray (names); };

        store->load ({});
        store->flush();

        EXPECT_EQ (valueIn (file, "Alpha"), c.isApplied ? "Ann" : "") << c.label << ": all of the file or nothing";
        EXPECT_EQ (namesEndingWith (folder, ".damaged").size(), c.isApplied ? 0 : 1) << c.label << ": set aside";
        EXPECT_TRUE (namesEndingWith (folder, ".kept").isEmpty()) << c.label;
        // Looking up an item by an unchecked name could touch a place outside the folder, so the
        // names must be checked before the callback is asked.
        EXPECT_TRUE (c.isApplied || looked.isEmpty()) << c.label << ": no name of it was looked up";
        EXPECT_TRUE (refused.isEmpty()) << c.label << ": told once, as a file set aside, not as a change refused";

        // The reason it was set aside with says whose changes are lost, and why, with the names as they are.
        const auto setAside = DamagedFile::takeSetAside();
        // Taking the list also empties it, so each case starts anew.
        ASSERT_EQ (setAside.size(), c.isApplied ? 0u : 1u) << c.label;

        if (! c.isApplied)
            EXPECT_TRUE (setAside[0].reason.contains ("of \"Alpha\" and ") &&
                         setAside[0].reason.contains (" are lost: ") && setAside[0].reason.contains (c.why))
                << c.label << ": " << setAside[0].reason;
    }

    EXPECT_FALSE (juce::File ("/tmp/Outside").exists());
}

// Two instances change the same author while neither can write. A closes and leaves its change in
// a kept file, and B then saves its own and meets that file. The time of the change decides and
// not the order of writing: in the first case B is last to write, yet Zed, set after Bob, wins.
TEST_F (UserDataStoreTest, TheChangeMadeLastWinsAcrossInstances)
{
    const struct
    {
        const char* label;
        std::vector<std::pair<char, const char*>> steps; // which instance gives Alpha which author, in this order
        const char* expected;
    } cases[] = {
        { "the kept change is the newer", { { 'b', "Bob" }, { 'a', "Zed" } }, "Zed" },
        { "the own change is the newer", { { 'a', "Zed" }, { 'b', "Bob" } }, "Bob" },
        { "the own change continued after the kept one",
          { { 'b', "Bob" }, { 'a', "Zed" }, { 'b', "Bobby" } },
          "Bobby" },
    };

    for (const auto& c : cases)
    {
        const auto file = getFolder().getChildFile (juce::String (c.label) + ".author");
        auto a = makeAuthorStore (file);
        auto b = makeAuthorStore (file);
        a->load ({});
        b->load ({});

        {
            // Another instance holds the lock until A closed: A keeps its change beside the file.
            const FileUpdateLock otherInstance (file);
            ASSERT_TRUE (otherInstance.isLocked());

            for (const auto& [instance, author] : c.steps)
            {
                // Changes a few milliseconds apart, as a user makes them.
                juce::Thread::sleep (3);
                (instance == 'a' ? *a : *b).set ("Alpha", author);
            }

            // Has to happen while the lock is still held, or A would write straight into the file
            // and leave nothing to merge.
            a->saveAtClose();
            a.reset();
        }

        // Merges both sources: the file kept by A and the change that B still holds in memory.
        ASSERT_TRUE (b->save()) << c.label;
        EXPECT_EQ (valueIn (file, "Alpha"), c.expected) << c.label;
        EXPECT_TRUE (namesEndingWith (getFolder(), ".kept").isEmpty()) << c.label;
    }
}

// Three kinds of outcome meet in one save. The kept mark of Alpha follows A's rename to Beta, and
// that of Gamma is dropped by A's deletion without a report. Delta and Epsilon belong to items
// that are gone and are refused, one as a kept change and one as A's own.
TEST_F (UserDataStoreTest, KeptMarksFollowARenameOrDeletionByAnotherInstanceAndRefusalsSayWhereTheyCameFrom)
{
    const auto file = getFolder().getChildFile ("User.favorites");
    auto a = makeFavourites (file);
    a->load ({});
    juce::StringArray itemsThere { "Alpha", "Gamma", "Epsilon" }, refused, refusedKept;
    a->isItemThere = [&itemsThere] (const juce::String& name) { return itemsThere.contains (name); };
    a->onChangesRefused = [&refused] (const juce::StringArray& names) { refused.addArray (names); };
    a->onKeptChangesRefused = [&refusedKept] (const juce::StringArray& names) { refusedKept.addArray (names); };

    {
        // B marks while another instance holds the lock, and closes: its marks are kept beside the file.
        auto b = makeFavourites (file);
        b->load ({});
        // Declared after the store, so it is released first when the block ends. The marks
        // therefore have to be put aside by the explicit call below, while the lock is still held.
        const FileUpdateLock otherInstance (file);
        ASSERT_TRUE (otherInstance.isLocked());

        for (const auto* name : { "Alpha", "Gamma", "Delta" })
            b->set (name, true);

        b->saveAtClose();
    }

    ASSERT_EQ (namesEndingWith (getFolder(), ".kept").size(), 1);

    // A, which never saw those marks, renames Alpha and deletes Gamma; Delta and Epsilon went elsewhere meanwhile.
    a->set ("Epsilon", true);
    a->move ("Alpha", "Beta");
    a->remove ("Gamma");
    // Changed after the marks were set, so the items vanish between the edit and the write, which
    // is when the callback is asked.
    itemsThere = { "Beta" };
    a->flush();

    EXPECT_EQ (itemNamesIn (file), juce::StringArray ("Beta")) << "the kept mark went with the rename";
    EXPECT_EQ (refusedKept, juce::StringArray ("Delta"));
    EXPECT_EQ (refused, juce::StringArray ("Epsilon"));
    EXPECT_TRUE (namesEndingWith (getFolder(), ".kept").isEmpty());
}

TEST_F (UserDataStoreTest, ManyKeptChangesOfGoneItemsGoInOneSaveWithOneLogLine)
{
    // Large enough that work which grows with the square of the number, or a log line per change,
    // would show clearly.
    constexpr int numChanges = 20000;
    const auto file = getFolder().getChildFile ("User.favorites");
    juce::MemoryOutputStream changes;

    for (int i = 0; i < numChanges; ++i)
        changes << "<set name=\"Gone " << i << "\" after=\"\"/>";

    // The one valid change comes last, so it is reached only after all the refused ones and must
    // still be applied.
    writeKept (file, changes.toString() + "<set name=\"Here\" after=\"\"/>");
    auto store = makeFavourites (file);
    store->isItemThere = [] (const juce::String& name) { return name == "Here"; };
    juce::StringArray refused;
    store->onKeptChangesRefused = [&refused] (const juce::StringArray& names) { refused.addArray (names); };

    const CapturedLog log;
    store->load ({});
    store->flush();

    EXPECT_EQ (itemNamesIn (file), juce::StringArray ("Here"));
    EXPECT_EQ (refused.size(), numChanges);
    // The refused names keep the order of the kept file.
    EXPECT_EQ (refused[0], "Gone 0");
    // The text is trimmed first, because a line break at the end would otherwise count as a
    // further line.
    EXPECT_EQ (juce::StringArray::fromLines (log.text.trim()).size(), 1) << log.text.substring (0, 500);
    EXPECT_TRUE (namesEndingWith (getFolder(), ".kept").isEmpty());
}

TEST_F (UserDataStoreTest, AKeptFileCutAnywhereIsSetAsideWholeAndNothingOfItApplies)
{
    const auto file = getFolder().getChildFile ("User.tagging");
    // Pad starts with two tags so that the kept file holds a removal, that of Snare, as well as
    // the addition of Lead.
    const juce::String onDisk ("<UserTagging><item name=\"Pad\" tags=\"Drums|Snare\"/></UserTagging>");
    ASSERT_TRUE (file.replaceWithText (onDisk));

    {
        // Changes made while another instance holds the file past the close are kept beside it.
        auto tags = makeTagStore (file);
        tags->load ({});
        const FileUpdateLock otherInstance (file);
        ASSERT_TRUE (otherInstance.isLocked());
        tags->set ("Pad", { "Drums" });
        tags->set ("Lead", { "Warm" });
        // The store is destroyed while the lock is held, so its destructor cannot write the file
        // and puts the changes beside it.
        tags.reset();
    }

    const auto keptFiles = getFolder().findChildFiles (juce::File::findFiles, false, "*.kept");
    ASSERT_EQ (keptFiles.size(), 1);
    const auto kept = keptFiles.getFirst();
    // The expected name adds the suffix to the whole name of the kept file.
    const auto damaged = kept.getSiblingFile (kept.getFileName() + ".damaged");
    juce::MemoryBlock whole;
    ASSERT_TRUE (kept.loadFileAsData (whole));

    // Read by the next instance's first write.
    const auto readKept = [this, &file]
    {
        auto tags = makeTagStore (file);
        tags->load ({});
        MessageLoop::pump();
    };

    juce::ignoreUnused (DamagedFile::takeSetAside()); // what earlier tests of this process set aside

    // Cut anywhere before the end of its document; an empty file is no file.
    const auto documentEnd = (size_t) whole.toString().lastIndexOfChar ('>') + 1;

    for (size_t cut = 1; cut < documentEnd; ++cut)
    {
        // Both files are put back each time, as the round before has moved the kept one away.
        ASSERT_TRUE (file.replaceWithText (onDisk));
        ASSERT_TRUE (kept.replaceWithData (whole.getData(), cut));
        readKept();

        // A cut can leave the first change readable and the second not. The file must then stay as
        // it is, down to the byte, and not gain half of the changes.
        EXPECT_EQ (file.loadFileAsString(), onDisk) << "cut after " << cut << " bytes: nothing applied";
        EXPECT_FALSE (kept.exists()) << cut;
        juce::MemoryBlock setAside;
        EXPECT_TRUE (damaged.loadFileAsData (setAside) && setAside == juce::MemoryBlock (whole.getData(), cut))
            << cut << ": set aside whole";

        const auto told = DamagedFile::takeSetAside();
        ASSERT_EQ (told.size(), 1u) << cut;
        EXPECT_EQ (told[0].file, kept) << cut;
        EXPECT_EQ (told[0].keptAs, damaged) << cut;
        EXPECT_TRUE (told[0].reason.startsWith ("\"" + kept.getFileName() + "\"")) << told[0].reason;
        // Frees the name, so the next round finds its damaged file under the same one and not
        // under a numbered name.
        ASSERT_TRUE (damaged.deleteFile());
    }

    // Whole, it applies.
    ASSERT_TRUE (kept.replaceWithData (whole.getData(), whole.getSize()));
    readKept();
    // The uncut file removes Snare from Pad and adds Lead, so the failures before it were due to
    // the cuts.
    EXPECT_EQ (taggingText (file), "Lead=Warm Pad=Drums");
    EXPECT_FALSE (kept.exists());
    EXPECT_TRUE (DamagedFile::takeSetAside().empty());
}

// In both cases B asks for the value it already shows, since it has not seen A's write. Compared
// with its own memory that is no change at all, and a store that skipped it would leave A's value
// in the file. An explicit set or clear must therefore count, whatever was shown.
TEST_F (UserDataStoreTest, ASetOrAClearGivesTheValueItNamesWhateverTheStoreShowedBefore)
{
    // B read the file before A wrote, and B's user acts on what B shows.
    const struct
    {
        const char* label;
        bool isMarkedAtFirst, aMarks, bMarks;
    } cases[] = {
        { "A sets, then B clears", false, true, false },
        { "A clears, then B sets", true, false, true },
    };

    for (const auto& c : cases)
    {
        const auto file = getFolder().getChildFile (juce::String (c.label) + ".favorites");
        writeFavourites (file, "favorites", c.isMarkedAtFirst ? juce::StringArray ("X") : juce::StringArray());
        auto a = makeFavourites (file);
        auto b = makeFavourites (file);
        a->load ({});
        b->load ({});

        a->set ("X", c.aMarks);
        a->flush();
        ASSERT_EQ (itemNamesIn (file).contains ("X"), c.aMarks) << c.label;

        // In the first case B clears a mark that it does not show; in the second it sets one that
        // it shows already.
        b->set ("X", c.bMarks);
        b->flush();
        EXPECT_EQ (itemNamesIn (file).contains ("X"), c.bMarks) << c.label;
        EXPECT_EQ (b->contains ("X"), c.bMarks) << c.label << ": shown as written";
    }

    // A text, too: B gives back the author B shows, which A had changed meanwhile.
    const auto authors = getFolder().getChildFile ("User.author");
    auto a = makeAuthorStore (authors);
    auto b = makeAuthorStore (authors);
    a->set ("Alpha", "Ann");
    a->flush();
    b->load ({});
    a->set ("Alpha", "Bob");
    a->flush();
    // B still shows Ann from its load, while the file holds Bob by now. Setting Ann again has to
    // bring Ann back.
    b->set ("Alpha", "Ann");
    b->flush();
    EXPECT_EQ (valueIn (authors, "Alpha"), "Ann");
}

// Setting a value and taking it back leaves memory as it was, but it is not the same as having
// done nothing. It counts as a change made at the moment of the last edit. Against a kept change
// dated a minute earlier it wins and X stays off; against one made 5 milliseconds later it loses
// and X is on.
TEST_F (UserDataStoreTest, AValueSetAndSetBackIsAChangeAtTheTimeOfItsLastEdit)
{
    const struct
    {
        const char* label;
        bool isTags;
        int keptLaterByMs; // another instance's change of X kept beside the file, this much after this store's edits
        const char* expected;
    } cases[] = {
        { "a heart set and cleared after an older kept heart", false, -60000, "" },
        { "a heart set and cleared before a newer kept heart", false, 5, "X" },
        { "a tag given and taken off after an older kept one", true, -60000, "" },
        { "a tag given and taken off before a newer kept one", true, 5, "X=Road" },
    };

    for (const auto& c : cases)
    {
        const auto folder = getFolder().getChildFile (c.label);
        ASSERT_TRUE (folder.createDirectory());
        const auto file = folder.getChildFile (c.isTags ? "User.tagging" : "User.favorites");
        // Called after the edits and before the flush, so that the flush finds the kept file and
        // has to weigh both sides.
        const auto keep = [&]
        {
            // A newer one is made later; an older one is dated back (a time ahead of the clock counts as now).
            juce::Thread::sleep (juce::jmax (0, c.keptLaterByMs));
            const auto time = juce::Time::currentTimeMillis() + juce::jmin (0, c.keptLaterByMs);
            writeKept (file, "<set name=\"X\" after=\"" + juce::String (c.isTags ? "Road" : "") + "\" time=\"" +
                                 juce::String (time) + "\"/>");
        };

        // Edits a few milliseconds apart, as a user makes them.
        if (c.isTags)
        {
            auto tags = makeTagStore (file);
            tags->load ({});
            tags->set ("X", { "Road" });
            juce::Thread::sleep (3);
            tags->set ("X", {});
            keep();
            tags->flush();
        }
        else
        {
            auto marks = makeFavourites (file);
            marks->load ({});
            marks->set ("X", true);
            juce::Thread::sleep (3);
            marks->set ("X", false);
            keep();
            marks->flush();
        }

        EXPECT_EQ (c.isTags ? taggingText (file) : itemNamesIn (file).joinIntoString (" "), c.expected) << c.label;
        EXPECT_TRUE (namesEndingWith (folder, ".kept").isEmpty()) << c.label;
    }
}

// The second call names Road again, although the user only added Warm. If that call gave its time
// to the whole list, Road would be newer than its removal by the other instance and come back.
// Road has to keep the time of the first call, which is older than the removal, so it stays off
// and Warm alone is written.
TEST_F (UserDataStoreTest, EachActionOnATagKeepsItsOwnTime)
{
    // This store gives Road, another instance takes Road off, and this store gives Warm: Road is off.
    const auto file = getFolder().getChildFile ("User.tagging");
    auto tags = makeTagStore (file);
    tags->load ({});

    tags->set ("Pad", { "Road" });
    juce::Thread::sleep (3);
    // A change with an earlier value and no later one stands for taking that tag off.
    writeKept (file,
               "<set name=\"Pad\" before=\"Road\" time=\"" + juce::String (juce::Time::currentTimeMillis()) + "\"/>");
    juce::Thread::sleep (3);
    tags->set ("Pad", { "Road", "Warm" });
    tags->flush();

    EXPECT_EQ (taggingText (file), "Pad=Warm");
}

// A's mark meets the lock and is put into a kept file at once, while A stays open and still shows
// it. B then writes and settles which change is newer. With B clearing last, X is off at the end;
// with B clearing before A's mark, the kept mark is the newer one and X is on.
TEST_F (UserDataStoreTest, AChangeThatCannotBeWrittenWaitsBesideTheFileSoTheNewerOneWins)
{
    const struct
    {
        const char* label;
        bool isWrittenOneNewer; // B clears after A's mark was kept, or before A marks
        bool expected;
    } cases[] = {
        { "the change written by another instance is the newer", true, false },
        { "the change kept here is the newer", false, true },
    };

    for (const auto& c : cases)
    {
        const auto folder = getFolder().getChildFile (c.label);
        ASSERT_TRUE (folder.createDirectory());
        const auto file = folder.getChildFile ("User.favorites");
        writeFavourites (file, "favorites", { "X" });
        auto a = makeFavourites (file);
        auto b = makeFavourites (file);
        a->load ({});
        b->load ({});
        int numFailures = 0;
        a->onWriteFailed = [&numFailures] (const WriteProblem&) { ++numFailures; };

        const auto bClears = [&b]
        {
            b->set ("X", false);
            b->flush();
        };

        // In this case the clearing is written before the lock is taken, so A, which loaded
        // earlier, still shows X when it marks X again.
        if (! c.isWrittenOneNewer)
            bClears();

        {
            const FileUpdateLock otherInstance (file);
            ASSERT_TRUE (otherInstance.isLocked());
            juce::Thread::sleep (3);
            a->set ("X", true);
            a->flush();
        }

        EXPECT_EQ (numFailures, 1) << c.label;
        EXPECT_EQ (namesEndingWith (folder, ".kept").size(), 1) << c.label << ": kept at once";
        EXPECT_TRUE (a->contains ("X")) << c.label << ": and shown";

        juce::Thread::sleep (3);

        if (c.isWrittenOneNewer)
            bClears();
        else
        {
            // An unrelated change, needed because B has to write something to take in the kept
            // file.
            b->set ("Y", true);
            b->flush();
        }

        EXPECT_EQ (itemNamesIn (file).contains ("X"), c.expected) << c.label;
        EXPECT_TRUE (namesEndingWith (folder, ".kept").isEmpty()) << c.label << ": applied once, by B";

        // A still holds the mark as its own change, but B has already dealt with the kept copy. A
        // must accept the file's state and forget its copy, or it would apply the change a second
        // time.
        a->load ({});
        EXPECT_EQ (a->contains ("X"), c.expected) << c.label << ": A shows what the file holds";
        // Closing would write any change A still believed to be unsaved, so the check after it
        // catches a late overwrite.
        a.reset();
        EXPECT_EQ (itemNamesIn (file).contains ("X"), c.expected) << c.label << ": after A closed";
    }
}

TEST_F (UserDataStoreTest, KeptChangesOfOthersThatMeetABusyLockAtTheStartAreWrittenLaterWithoutAWord)
{
    const auto file = getFolder().getChildFile ("User.favorites");
    writeKept (file, "<set name=\"X\" after=\"\"/>");
    auto favourites = makeFavourites (file);
    juce::StringArray told;
    favourites->onWriteFailed = [&told] (const WriteProblem& problem) { told.add (problem.describe()); };

    {
        // The user changed nothing: another instance's write is no failure of theirs.
        const FileUpdateLock otherInstance (file);
        ASSERT_TRUE (otherInstance.isLocked());
        favourites->load ({});
        // Pumps long enough for the scheduled write to be tried and to fail while the lock is
        // held.
        MessageLoop::pump (300);
    }

    EXPECT_EQ (told, juce::StringArray());
    EXPECT_EQ (namesEndingWith (getFolder(), ".kept").size(), 1) << "kept until written";

    // Nothing is set or flushed from here on: the store has to try again by itself once the lock
    // is free.
    EXPECT_TRUE (MessageLoop::pumpUntil ([&] { return itemNamesIn (file).contains ("X"); }, 5000));
    EXPECT_TRUE (namesEndingWith (getFolder(), ".kept").isEmpty());
    EXPECT_EQ (told, juce::StringArray());
}

// One file is in the natural order already and one is not. In both cases the two new names must
// end up in their places: "Banana" after "apple" and "item 3" between "item 2" and "item 10".
// Adding to the end, or trusting that the file is sorted, would fail one of them.
TEST_F (UserDataStoreTest, WritesItsNamesInNaturalOrderWhateverOrderTheFileHadAndShowsHiddenNamesAgain)
{
    const struct
    {
        const char* label;
        const char* onDisk;
    } cases[] = {
        { "in its own order", "<item name=\"apple\"/><item name=\"item 2\"/><item name=\"item 10\"/>" },
        { "in another order", "<item name=\"item 10\"/><item name=\"apple\"/><item name=\"item 2\"/>" },
    };

    for (const auto& c : cases)
    {
        const auto file = getFolder().getChildFile (juce::String (c.label) + ".favorites");
        ASSERT_TRUE (file.replaceWithText ("<UserAttributes name=\"favorites\">" + juce::String (c.onDisk) +
                                           "</UserAttributes>"));
        auto favourites = makeFavourites (file);

        // A list that lacks a name hides it, and one that has it again shows it, the file unchanged meanwhile.
        favourites->load ({ "apple", "item 10" });
        EXPECT_FALSE (favourites->contains ("item 2")) << c.label;
        // The file is the same as at the first load, so the store must not take an unchanged file
        // as a reason to leave its shown names alone.
        favourites->load ({ "apple", "item 2", "item 10" });
        EXPECT_TRUE (favourites->contains ("item 2")) << c.label;

        favourites->set ("item 3", true);
        favourites->set ("Banana", true);
        favourites->flush();
        EXPECT_EQ (itemNamesIn (file), juce::StringArray ("apple", "Banana", "item 2", "item 3", "item 10")) << c.label;
    }
}

// What a kept file may contain is limited to tags that could have been made in the product.
// Apostrophes are ordinary and pass once the XML is decoded, while a control character or a line
// break inside a tag makes the whole file invalid.
TEST_F (UserDataStoreTest, KeptTagsAreHeldToWhatTheProductCanMake)
{
    const struct
    {
        const char* label;
        const char* tags;
        const char* written; // "" when the kept file is set aside
    } cases[] = {
        { "tags presets carry", "80&apos;s|Drum&apos;n&apos;Bass", "Pad=80's|Drum'n'Bass" },
        { "a control character", "Ro&#1;ad", "" },
        { "a line break", "Ro&#10;ad", "" },
    };

    for (const auto& c : cases)
    {
        const auto folder = getFolder().getChildFile (c.label);
        ASSERT_TRUE (folder.createDirectory());
        const auto file = folder.getChildFile ("Factory.tagging");
        writeKept (file, "<set name=\"Pad\" after=\"" + juce::String (c.tags) + "\"/>");

        auto tags = makeTagStore (file);
        tags->load ({});
        tags->flush();

        EXPECT_EQ (taggingText (file), c.written) << c.label;
        // An accepted file leaves no damaged copy, and a refused one leaves exactly one.
        EXPECT_EQ (namesEndingWith (folder, ".damaged").size(), juce::String (c.written).isEmpty() ? 1 : 0) << c.label;
    }
}

//==============================================================================
TEST_F (UserDataStoreTest, AJobWritesFromItsOwnThreadAndWhatIsChangedMeanwhileWaitsForTheNextSave)
{
    const auto file = getFolder().getChildFile ("User.favorites");
    auto favourites = makeFavourites (file);
    favourites->load ({});
    std::mutex checksLock;
    juce::Array<juce::Thread::ThreadID> checkedOn;
    // Both events stay signalled until reset, so asking again later, as the polling below does,
    // still gets the answer.
    juce::WaitableEvent checking (true), changedMeanwhile (true);
    std::atomic<bool> isFirstCheck { true };
    // The store calls this from the thread that writes, so the list of threads is guarded. The
    // first call halts the write in the middle until the message thread has made its changes;
    // later calls pass straight through. The time limit keeps a failing test from hanging.
    favourites->isItemThere = [&] (const juce::String&)
    {
        {
            const std::lock_guard<std::mutex> lock (checksLock);
            checkedOn.addIfNotAlreadyThere (juce::Thread::getCurrentThreadId());
        }

        if (isFirstCheck.exchange (false))
        {
            checking.signal();
            changedMeanwhile.wait (5000);
        }

        return true;
    };
    int numTold = 0;
    favourites->onUpdate = [&numTold] { ++numTold; };

    // From here on the store leaves writing to a job, so changes gather in memory.
    favourites->setSavesSpaced (true);
    favourites->set ("A", true);
    favourites->set ("B", true);
    MessageLoop::pump (50);
    EXPECT_FALSE (file.exists()) << "the job writes, not the message thread";

    std::atomic<juce::Thread::ThreadID> jobThread { nullptr };
    WorkerThread job (
        [&favourites, &jobThread]
        {
            jobThread = juce::Thread::getCurrentThreadId();
            favourites->writeFromJob (false);
            return true;
        });
    job.startThread();

    // While the job's write checks its items, the message thread goes on changing the store.
    ASSERT_TRUE (MessageLoop::pumpUntil ([&checking] { return checking.wait (0); }));
    // The job has already taken its changes and is in the middle of its write, so these two must
    // not slip into it.
    favourites->set ("C", true);
    favourites->set ("A", false);
    changedMeanwhile.signal();
    ASSERT_TRUE (MessageLoop::pumpUntil ([&job] { return ! job.isThreadRunning(); }));
    MessageLoop::pump();

    // The file holds A and B as the job took them. Memory holds B and C, because the end of the
    // job's write must not overwrite the changes made during it, which still count as unsaved.
    EXPECT_EQ (itemNamesIn (file), juce::StringArray ("A", "B"));
    // The callback ran on the job's thread alone, so the message thread did not write on its own
    // in the meantime.
    EXPECT_EQ (checkedOn, juce::Array<juce::Thread::ThreadID> (jobThread.load()));
    EXPECT_EQ (sorted (favourites->getNames()), juce::StringArray ("B", "C")) << "the changes made meanwhile show";
    EXPECT_TRUE (favourites->hasUnsavedChanges());
    EXPECT_EQ (numTold, 1) << "the owner hears of the write on the message thread";

    // Ends the job's turn; the changes left over are then saved by the message loop as usual.
    favourites->setSavesSpaced (false);
    MessageLoop::pump();
    EXPECT_EQ (itemNamesIn (file), juce::StringArray ("B", "C"));
    EXPECT_FALSE (favourites->hasUnsavedChanges());
}

TEST_F (UserDataStoreTest, AJobsWriteThatFailsIsToldOnceOnTheMessageThreadAndItsChangesAreWrittenLater)
{
    // The drive behind the settings folder went away.
    const auto settings = getFolder().getChildFile ("settings");
    const auto file = settings.getChildFile ("User.favorites");
    // Makes the settings folder a link to a folder that does not exist, so that writing into it
    // fails as it would with a drive that is gone.
    ASSERT_TRUE (getFolder().getChildFile ("Unmounted/settings").createSymbolicLink (settings, true));
    auto favourites = makeFavourites (file);
    favourites->load ({});
    juce::Array<WriteProblem::Kind> told;
    favourites->onWriteFailed = [&told] (const WriteProblem& problem)
    {
        // The write fails on the job's thread, but the owner may touch its interface in this
        // callback, so it must arrive on the message thread.
        EXPECT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());
        told.add (problem.kind);
    };

    favourites->setSavesSpaced (true);
    favourites->set ("A", true);

    // The second round repeats the failing write with the same change, which must not be reported
    // again.
    for (int write = 0; write < 2; ++write)
    {
        WorkerThread job (
            [&favourites]
            {
                favourites->writeFromJob (false);
                return true;
            });
        job.startThread();
        ASSERT_TRUE (MessageLoop::pumpUntil ([&job] { return ! job.isThreadRunning(); }));
        MessageLoop::pump();
    }

    EXPECT_EQ (told, juce::Array<WriteProblem::Kind> (WriteProblem::Kind::noFolder)) << "told once";
    EXPECT_TRUE (favourites->get ("A")) << "shown as made";
    EXPECT_TRUE (favourites->hasUnsavedChanges());

    // The drive is back when the job ends.
    ASSERT_TRUE (settings.deleteFile());
    ASSERT_TRUE (settings.createDirectory());
    favourites->setSavesSpaced (false);
    MessageLoop::pump();
    EXPECT_EQ (itemNamesIn (file), juce::StringArray ("A"));
    EXPECT_FALSE (favourites->hasUnsavedChanges());
}

// The job takes its changes first and then waits for the lock, while the other store changes Kick
// later and may write earlier. When the job writes at last, its mark of Kick is the older one and
// must yield, but its change of Snare, which nobody else touched, must go in. In the third case
// the other store clears a heart the file never had, and even that must hold against the job's
// older mark.
TEST_F (UserDataStoreTest, AJobsOlderChangesDoNotUndoWhatAnotherStoreWroteAfterThemWhileTheJobsWriteWaited)
{
    const struct
    {
        const char* label;
        bool jobMarks; // what the job makes of Kick and Snare; the other store makes the opposite of Kick later
        juce::StringArray marked; // in the file at first
    } cases[] = {
        { "the job hearts, the other store takes Kick's heart off later", true, { "Kick" } },
        { "the job takes hearts off, the other store hearts Kick later", false, { "Snare" } },
        { "the job hearts, the other store takes off a heart the file lacks", true, {} },
    };

    for (const auto& c : cases)
    {
        const auto folder = getFolder().getChildFile (c.label);
        ASSERT_TRUE (folder.createDirectory());
        const auto file = folder.getChildFile ("User.favorites");
        writeFavourites (file, "favorites", c.marked);
        auto jobs = makeFavourites (file);
        auto other = makeFavourites (file);
        jobs->load ({});
        other->load ({});

        jobs->setSavesSpaced (true);
        jobs->set ("Kick", c.jobMarks);
        jobs->set ("Snare", c.jobMarks);

        {
            // Another instance holds the file while the job takes its changes, and its write waits for the lock.
            std::optional<FileUpdateLock> otherInstance (file);
            ASSERT_TRUE (otherInstance->isLocked()) << c.label;
            WorkerThread job (
                [&jobs]
                {
                    jobs->writeFromJob (false);
                    return true;
                });
            job.startThread();
            // Two means the holder above and the job's write waiting behind it, so the job has
            // taken its changes by now.
            ASSERT_TRUE (MessageLoop::pumpUntil ([&file] { return numLockHoldersAndWaiters (file) == 2; })) << c.label;

            // The other store's change, made after the job's, is written first, the moment the lock is free.
            juce::Thread::sleep (3);
            // Made after the pause, so its time is later than that of the job's changes.
            other->set ("Kick", ! c.jobMarks);
            otherInstance.reset();
            other->flush();
            ASSERT_TRUE (MessageLoop::pumpUntil ([&job] { return ! job.isThreadRunning(); })) << c.label;
        }

        // Should the job's write have had the lock first after all, the other store writes once it let go.
        const auto holdsTheLaterChange = [&]
        { return itemNamesIn (file).contains ("Kick") != c.jobMarks && ! other->hasUnsavedChanges(); };
        EXPECT_TRUE (MessageLoop::pumpUntil (holdsTheLaterChange)) << c.label << ": the later change stays";
        EXPECT_EQ (itemNamesIn (file).contains ("Snare"), c.jobMarks) << c.label << ": the job's own is written";
        // The job's store still had its own mark of Kick in memory; after a load it must show the
        // value that won.
        jobs->load ({});
        EXPECT_EQ (jobs->get ("Kick"), ! c.jobMarks) << c.label << ": the job's store shows what the file holds";

        jobs->setSavesSpaced (false);
        MessageLoop::pump();
        // Closes both stores before the last look, since a destructor writes what it believes to
        // be unsaved.
        jobs.reset();
        other.reset();
        EXPECT_EQ (itemNamesIn (file).contains ("Kick"), ! c.jobMarks) << c.label << ": nothing writes over it later";
    }
}

TEST_F (UserDataStoreTest, AChangeMeetingAJobOfThisProcessThatHoldsTheFileIsWrittenOnceItLetGoWithoutAWord)
{
    const auto file = getFolder().getChildFile ("User.favorites");
    auto favourites = makeFavourites (file);
    favourites->load ({});
    juce::Array<WriteProblem::Kind> told;
    favourites->onWriteFailed = [&told] (const WriteProblem& problem) { told.add (problem.kind); };

    {
        // Another editor's job writes the file; the message thread does not wait for it.
        LockHoldingJob otherEditorsJob (file);
        ASSERT_TRUE (otherEditorsJob.isHolding());
        favourites->set ("Kick", true);
        ASSERT_TRUE (MessageLoop::pumpUntil ([this] { return namesEndingWith (getFolder(), ".kept").size() == 1; }))
            << "kept beside the file, for whichever writer comes next";
        EXPECT_TRUE (favourites->get ("Kick")) << "shown as made";
        EXPECT_FALSE (itemNamesIn (file).contains ("Kick"));
    }

    // The lock is free now, and the store has to come back by itself and write the change without
    // a new edit.
    EXPECT_TRUE (MessageLoop::pumpUntil (
        [&] { return itemNamesIn (file).contains ("Kick") && ! favourites->hasUnsavedChanges(); }));
    EXPECT_EQ (told, juce::Array<WriteProblem::Kind>()) << "no failure of the user's";
}

// The store can be destroyed at the very moment its job finishes writing. The destructor has to
// wait for the write and collect its result, and the job, which runs on for a while, must not use
// the store after that. The second case also asks the job to stop, so it may end before it can
// hand anything back.
TEST_F (UserDataStoreTest, AStoreDestroyedAsItsJobsWriteEndsIsNotReachedFromTheJobsThreadAgain)
{
    const struct
    {
        const char* label;
        bool isJobStopped; // before it hands the write back
    } cases[] = {
        { "the job hands the write back", false },
        { "the job is asked to stop first", true },
    };

    for (const auto& c : cases)
    {
        const auto file = getFolder().getChildFile (juce::String (c.label) + ".favorites");
        auto favourites = makeFavourites (file);
        favourites->load ({});
        juce::WaitableEvent writing (true), go (true);
        // Halts the write until the test lets it go on, so the destructor is sure to meet a write
        // in progress.
        favourites->isItemThere = [&] (const juce::String&)
        {
            writing.signal();
            go.wait (5000);
            return true;
        };

        favourites->setSavesSpaced (true);
        favourites->set ("Kick", true);
        WorkerThread job (
            [&favourites]
            {
                favourites->writeFromJob (false);
                return true;
            });
        job.startThread();
        ASSERT_TRUE (MessageLoop::pumpUntil ([&writing] { return writing.wait (0); })) << c.label;

        // The owner goes while the job writes: it waits for the write's end and takes it back itself. The job's
        // thread, which needs the message thread to hand the write back, gets it only after the store is gone.
        go.signal();
        favourites.reset();

        if (c.isJobStopped)
            job.signalThreadShouldExit();

        ASSERT_TRUE (MessageLoop::pumpUntil ([&job] { return ! job.isThreadRunning(); })) << c.label;
        MessageLoop::pump();
        // The mark is in the file in both cases, so the write was completed and not given up along
        // with the store.
        EXPECT_EQ (itemNamesIn (file), juce::StringArray ("Kick")) << c.label;
    }
}

//==============================================================================
namespace
{
// The test sets these two variables before it starts the second process, which reads from them the
// file to open and the steps to make.
const char* const otherWriterFileVariable = "TARNOVEX_TEST_STORE_FILE";
const char* const otherWriterStepsVariable = "TARNOVEX_TEST_STORE_STEPS";

/** Makes the steps on the store: "+Kick" hearts Kick, "-Kick" takes its heart off, "Kick>Snare" moves it. */
void makeSteps (MarkStore& store, const juce::String& steps)
{
    for (const auto& step : juce::StringArray::fromTokens (steps, " ", {}))
    {
        // Steps a few milliseconds apart, as a user makes them.
        juce::Thread::sleep (3);

        // A step with an arrow is split into the old and the new name. Any other step has its sign
        // in the first character, so "+Kick" marks Kick and "-Kick" clears it. Steps are separated
        // by spaces, so names cannot contain one.
        if (step.containsChar ('>'))
            store.move (step.upToFirstOccurrenceOf (">", false, false), step.fromFirstOccurrenceOf (">", false, false));
        else
            store.set (step.substring (1), step[0] == '+');

        // Written as a click's change is, a moment later.
        ASSERT_TRUE (MessageLoop::pumpUntil ([&store] { return ! store.hasUnsavedChanges(); })) << step;
    }
}
} // namespace

// Time stamps alone cannot order changes when clocks differ. A heart written by a clock an hour
// ahead bears a time that an edit made here will not reach for an hour, yet the edit was made with
// that heart already in the file. What a store has found written must count as older than the edit
// that follows, whatever the stamps say. The cases run this both ways, with the other clock ahead
// and behind.
TEST_F (UserDataStoreTest, AChangeWrittenBeforeAnEditNeverBeatsItWhateverTheWritersClocksSay)
{
    const struct
    {
        const char* label;
        const char* otherClock;   // the other writer's, against this one's
        juce::StringArray marked; // in the file at first
        const char* otherFirst;   // the other writer's steps, before this store's
        const char* ours;         // this store's, each written before the next
        const char* otherAfter;   // the other writer's, after this store's
        juce::StringArray expected;
    } cases[] = {
        { "a heart written by a clock an hour ahead, taken off here", "+1h", {}, "+Kick", "-Kick +Hat", "", { "Hat" } },
        { "a rename written by a clock an hour ahead, the old name hearted again here",
          "+1h",
          { "Kick" },
          "Kick>Snare",
          "+Kick +Hat",
          "",
          { "Hat", "Kick", "Snare" } },
        { "a heart written here, taken off by a clock a minute behind",
          "-60s",
          {},
          "",
          "+Kick",
          "-Kick +Hat",
          { "Hat" } },
        { "a heart written here, taken off by a clock set an hour back",
          "-1h",
          { "Hat" },
          "",
          "+Kick",
          "-Kick +Snare",
          { "Hat", "Snare" } },
    };

    for (const auto& c : cases)
    {
        const auto folder = getFolder().getChildFile (c.label);
        ASSERT_TRUE (folder.createDirectory());
        const auto file = folder.getChildFile ("User.favorites");
        writeFavourites (file, "favorites", c.marked);

        // Runs the other writer to its end before it returns, so its changes are on disk when the
        // next part starts. The variables live only as long as this call, but the process has
        // taken them over when it starts.
        const auto runOther = [&] (const char* steps)
        {
            const ScopedEnvironment fileForOther { otherWriterFileVariable, file.getFullPathName().toRawUTF8() };
            const ScopedEnvironment stepsForOther { otherWriterStepsVariable, steps };
            juce::ChildProcess other;
            ASSERT_TRUE (startWithClockShifted (other, c.otherClock, "UserDataStoreOtherWriter.*")) << c.label;
            // Reading the output first lets the process write as much as it likes; waiting first
            // could leave it stuck with a full pipe.
            const auto output = other.readAllProcessOutput();
            ASSERT_TRUE (other.waitForProcessToFinish (30000)) << c.label;
            ASSERT_EQ (other.getExitCode(), 0u) << c.label << output;
        };

        if (juce::String (c.otherFirst).isNotEmpty())
            runOther (c.otherFirst);

        // Created after the other writer's first part, so the load already sees what that writer
        // wrote.
        auto ours = makeFavourites (file);
        ours->load ({});
        makeSteps (*ours, c.ours);

        if (juce::String (c.otherAfter).isNotEmpty())
            runOther (c.otherAfter);

        EXPECT_EQ (sorted (itemNamesIn (file)), c.expected) << c.label;
    }
}

/** The other writer of AChangeWrittenBeforeAnEditNeverBeatsItWhateverTheWritersClocksSay, in a process of its own;
    runs only when that test starts it. */
TEST (UserDataStoreOtherWriter, DISABLED_MakesItsSteps)
{
    // Points to null when the variable is not set, which the checks below catch if the test is
    // started by hand without them.
    const auto* file = std::getenv (otherWriterFileVariable);
    const auto* steps = std::getenv (otherWriterStepsVariable);
    ASSERT_NE (file, nullptr);
    ASSERT_NE (steps, nullptr);
    auto store = makeFavourites (juce::File (file));
    store->load ({});
    makeSteps (*store, steps);
    EXPECT_FALSE (store->hasUnsavedChanges());
}
