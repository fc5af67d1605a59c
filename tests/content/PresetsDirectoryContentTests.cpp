/*
 * Checks a list of presets kept as files in a folder by working on real files in a temporary
 * folder. A test typically writes files straight to disk, has the source read the folder with
 * rebuildItems, makes a change through the source and then compares both the list and the bytes on
 * disk. Files written after the last rebuildItems are unknown to the list, which is how the tests
 * play another program or instance. Tests of jobs run the change on a worker thread while the
 * test's own thread pumps the message loop.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "content/PresetsDirectoryContent.h"
#include "core/AtomicFileWriter.h"
#include "core/FolderListingCache.h"
#include "support/CapturedLog.h"
#include "support/InvalidUtf8.h"
#include "support/MessageLoop.h"
#include "support/OtherUser.h"
#include "support/TempFolder.h"
#include "support/TestPresetHost.h"
#include "support/WorkerThread.h"

namespace
{
// The text has neither a name nor a version attribute, so finding either one in a file shows what
// the code under test added. "Unknown Knob" matches no parameter of the host: once it is gone from
// a file, that file was written anew from the values that were read, not copied.
const char* const presetText = R"(<?xml version="1.0" encoding="UTF-8"?>
<Preset author="Ann" desc="Round" tags="Bass|Warm">
  <Parameters>
    <param name="Low Boost" value="4.5"/>
    <param name="Mid Low Mode" value="Attenuation"/>
    <param name="Unknown Knob" value="7"/>
  </Parameters>
</Preset>)";

// googletest builds a new fixture for each test, so lists, parameter values and files do not carry
// over from one test to the next.
struct PresetsDirectoryContentTest : public TempFolderTest
{
    PresetsDirectoryContentTest()
    {
        // The folder is created only after the source has been constructed for it. The read that
        // follows finds it empty, so a test starts with an empty list and has to call rebuildItems
        // to make the source see files it writes itself.
        presetsFolder.createDirectory();
        source.rebuildItems (true);
    }

    juce::File presetFile (const juce::String& name) const { return presetsFolder.getChildFile (name + ".txprs"); }

    // Reads the folder again before listing, so the result shows what is on disk now. The names
    // are sorted here with letter case counting, which keeps the expected arrays independent of
    // the order the source uses.
    juce::StringArray itemNames()
    {
        source.rebuildItems (true);
        auto names = source.getAllItemNames();
        names.sort (false);
        return names;
    }

    // Members are built in the order they are declared: the source takes both the host and the
    // folder, so it has to stay last.
    juce::File presetsFolder { getFolder().getChildFile ("Presets") };
    TestPresetHost host { getFolder().getChildFile ("settings") };
    PresetsDirectoryContent<Preset> source { host, "User", 0, presetsFolder, ".txprs" };
};

/** The user's presets, noting for each write or removal of a preset file whether the thread that did it held the
    message thread off meanwhile. A preset write runs duringWrite first, when set, and then writes, or fails as a full
    disk does. */
class WatchedWrites : public PresetsDirectoryContent<Preset>
{
public:
    using PresetsDirectoryContent::PresetsDirectoryContent;

    // Atomic because the worker thread counts while the test's thread resets and reads the values.
    std::atomic<int> numWrites { 0 }, numWhileHeld { 0 };
    // Runs on the thread that writes, so a function that blocks holds the save in the middle of
    // its work, with the target file not yet touched by it.
    std::function<void()> duringWrite;
    bool shouldFail = false;

protected:
    // The work is split in two: the base class prepares its write during this call, and the
    // returned function does the writing later. Counting and failing sit in the returned function,
    // so they tell about the thread and the moment of the write, not of the preparation.
    ItemFileWrite prepareState (const juce::String& content, const std::optional<ItemAttributes>& editedFrom,
                                const AttributesAsShown& shown) override
    {
        return
            [this, write = PresetsDirectoryContent::prepareState (content, editedFrom, shown)] (const juce::File& file)
        {
            note();

            if (duringWrite != nullptr)
                duringWrite();

            // Set just before the result is decided, so a caller that looks at errno after the
            // pretended failure finds "no space left on device". With shouldFail set, the && stops
            // before write is called and the file stays as it was.
            errno = ENOSPC;
            return ! shouldFail && write (file);
        };
    }

    FileWrite importFileAs (const juce::File& from, const juce::File& target, juce::String& error) override
    {
        note();
        return PresetsDirectoryContent::importFileAs (from, target, error);
    }

    bool removeItemFile (const juce::String& itemName) override
    {
        note();
        return PresetsDirectoryContent::removeItemFile (itemName);
    }

private:
    // The check is also true on the message thread itself, not only on a thread that has locked
    // it. A count of zero therefore means something only when the change runs on a worker thread.
    void note()
    {
        ++numWrites;
        numWhileHeld += juce::MessageManager::existsAndIsLockedByCurrentThread() ? 1 : 0;
    }
};

} // namespace

TEST_F (PresetsDirectoryContentTest, SavingWritesAFileWithoutNameAndAnItemWithItsLocation)
{
    // The value comes from the host's current state, so finding "3" in the file shows that the
    // save took that state.
    host.manager.setParameterText (0, "3");
    ASSERT_TRUE (source.saveItem ("Fat Bass"));

    const auto text = presetFile ("Fat Bass").loadFileAsString();
    EXPECT_TRUE (text.contains ("name=\"Low Boost\" value=\"3\"")) << text;
    // The file's own name is the preset's name. A name inside the file as well could contradict it
    // after a rename outside the program.
    EXPECT_FALSE (text.contains ("<Preset name=")) << text;

    auto* item = source.findItem ("Fat Bass");
    ASSERT_NE (item, nullptr);
    // The location is made of the folder's name and the item's name, without the extension and
    // without the source's name "User".
    EXPECT_EQ (item->attributes.location, "dir/Presets/Fat Bass");
}

TEST_F (PresetsDirectoryContentTest, ListsOnlyItsExtensionIgnoringCase)
{
    presetFile ("One").replaceWithText (presetText);
    // An extension in capitals counts and is cut from the name all the same: "Two.TXPRS" is listed
    // as "Two".
    presetsFolder.getChildFile ("Two.TXPRS").replaceWithText (presetText);
    presetsFolder.getChildFile ("Three.xml").replaceWithText (presetText);
    presetsFolder.getChildFile ("Sub").createDirectory();
    // A matching file one level down must stay out of the list, as only the folder itself is read.
    presetsFolder.getChildFile ("Sub/Four.txprs").replaceWithText (presetText);

    EXPECT_EQ (itemNames(), juce::StringArray ("One", "Two"));
    // The tags attribute "Bass|Warm" is split at the bar into two tags.
    EXPECT_EQ (source.findItem ("One")->attributes.tags, juce::StringArray ("Bass", "Warm"));
    EXPECT_EQ (source.findItem ("One")->attributes.author, "Ann");
}

TEST_F (PresetsDirectoryContentTest, LoadingAnItemHandsThePresetWithNameAndLocationToTheSlot)
{
    presetFile ("Warm Bass").replaceWithText (presetText);
    source.rebuildItems (true);

    // The item is asked for in other letters than its file has. The preset handed over carries the
    // file's spelling, "Warm Bass", not the one asked for.
    ASSERT_TRUE (source.loadItem ("warm bass"));
    ASSERT_TRUE (host.loaded.has_value());
    EXPECT_EQ (host.loaded->name, "Warm Bass");
    EXPECT_EQ (host.loaded->attributes.location, "dir/Presets/Warm Bass");
    EXPECT_EQ (host.manager.getParameterText (0), "4.5");
    EXPECT_EQ (host.manager.getParameterText (1), "Attenuation");
    // An unknown name gives false; the checks above have to come first, as they look at what the
    // successful load left in the host.
    EXPECT_FALSE (source.loadItem ("Missing"));
}

TEST_F (PresetsDirectoryContentTest, WritingAttributesKeepsValuesAndRefusesDamagedFiles)
{
    presetFile ("Warm Bass").replaceWithText (presetText);
    presetFile ("Broken").replaceWithText ("this is not a preset");
    source.rebuildItems (true);

    ASSERT_TRUE (source.setItemTags ("Warm Bass", { "Dark" }));
    ASSERT_TRUE (source.setItemAuthor ("Warm Bass", "Bob"));
    // Reads the file into a separate preset, so the checks below rest on what was written to disk
    // and not on attributes the list may hold in memory.
    const Preset written (presetFile ("Warm Bass"), host.manager, false);
    EXPECT_EQ (written.attributes.tags, juce::StringArray ("Dark"));
    EXPECT_EQ (written.attributes.author, "Bob");
    // The description was not edited and has to survive two rewrites, one for the tags and one for
    // the author.
    EXPECT_EQ (written.attributes.desc, "Round");
    // The text has three parameters and the host knows two of them, "Low Boost" and "Mid Low
    // Mode".
    EXPECT_EQ (written.getNumValues(), 2);
    EXPECT_FALSE (presetFile ("Warm Bass").loadFileAsString().contains ("<Preset name="));

    // Changing a tag means writing the whole preset again. A file that cannot be read has no
    // values to write back, so the edit is refused and the text stays as it is.
    EXPECT_FALSE (source.setItemTags ("Broken", { "Dark" }));
    EXPECT_EQ (presetFile ("Broken").loadFileAsString(), "this is not a preset");
}

TEST_F (PresetsDirectoryContentTest, InvalidUtf8IsRefusedWithAReasonAndTheSlotKept)
{
    // The preset text holds 4.5 for this parameter, so a load that applied even part of a refused
    // file would show as a value other than "2".
    host.manager.setParameterText (0, "2");

    for (const auto& c : invalidUtf8Cases)
    {
        const auto bytes = withInvalidUtf8 (presetText, c);
        // Written as raw bytes, since going through a string could change the very bytes under
        // test.
        ASSERT_TRUE (presetFile ("Bad").replaceWithData (bytes.getData(), bytes.getSize()));
        source.rebuildItems (true);

        Preset preset;
        juce::String error;
        EXPECT_FALSE (preset.readFile (presetFile ("Bad"), host.manager, false, error)) << c.label;
        // The message has to name the file and speak of a byte, so that a user can tell which
        // preset is damaged and in what way.
        EXPECT_TRUE (error.startsWith ("\"Bad.txprs\"") && error.containsIgnoreCase ("byte"))
            << c.label << ": " << error;

        EXPECT_FALSE (source.loadItem ("Bad")) << c.label;
        EXPECT_EQ (host.manager.getParameterText (0), "2") << c.label;
        EXPECT_FALSE (source.setItemTags ("Bad", { "Dark" })) << c.label;
        juce::MemoryBlock onDisk;
        EXPECT_TRUE (presetFile ("Bad").loadFileAsData (onDisk) && onDisk == bytes)
            << c.label << ": a refused file is never rewritten";
    }
}

TEST_F (PresetsDirectoryContentTest, LetterCaseNeverLosesOrDuplicatesAFile)
{
    presetFile ("Lead").replaceWithText (presetText);

    // The file appeared after the last scan: a save under another spelling must not write a second file.
    EXPECT_FALSE (source.saveItem ("lead"));
    // Holds on file systems of either kind: where letter case counts, "lead.txprs" would be a
    // second file; where it does not, the save would have overwritten the first.
    EXPECT_EQ (presetsFolder.getNumberOfChildFiles (juce::File::findFiles), 1);

    source.rebuildItems (true);
    // The new name matches an existing item when letter case is ignored, but that item is the one
    // being renamed, so this is no clash.
    ASSERT_TRUE (source.renameItem ("Lead", "LEAD"));
    EXPECT_TRUE (presetFile ("LEAD").existsAsFile());
    EXPECT_EQ (presetsFolder.getNumberOfChildFiles (juce::File::findFiles), 1);

    presetFile ("Other").replaceWithText (presetText);
    source.rebuildItems (true);
    // Here "lead" matches a different item, "LEAD", so the rename is refused and both files stay.
    EXPECT_FALSE (source.renameItem ("Other", "lead"));
    EXPECT_TRUE (presetFile ("Other").existsAsFile());
}

TEST_F (PresetsDirectoryContentTest, AnItemRenamedInTheListIsFoundByItsNewNameAndTakesItsPlaceWithTheNextRead)
{
    for (const auto* name : { "Alpha", "Mid", "Zulu" })
        presetFile (name).replaceWithText (presetText);

    source.rebuildItems (true);
    auto* item = source.findItem ("Alpha");
    ASSERT_NE (item, nullptr);
    // Renames through the item and not through the source, so the list is not put in order at
    // once. The lookups that follow must work although the list is out of order for a while.
    ASSERT_TRUE (item->rename ("Omega"));

    // The item stands where "Alpha" sorted until the folder is read again.
    for (const auto* name : { "Omega", "Mid", "Zulu" })
        EXPECT_NE (source.findItemSpelledSo (name), nullptr) << name;

    EXPECT_NE (source.findItem ("omega"), nullptr);

    // The old name must be gone at once, not only after the next read.
    EXPECT_EQ (source.findItemSpelledSo ("Alpha"), nullptr);
    // Directly after the rename the order is Omega, Mid, Zulu, so index 1 holds "Mid". It becomes
    // "Omega" only once the folder has been read again, which happens while the message loop runs.
    ASSERT_TRUE (MessageLoop::pumpUntil ([this] { return source.getAllItemNames()[1] == "Omega"; }))
        << source.getAllItemNames().joinIntoString (",");
    EXPECT_EQ (source.getAllItemNames(), juce::StringArray ("Mid", "Omega", "Zulu"));
}

TEST_F (PresetsDirectoryContentTest, SavingAnItemUnderAnotherLetterCaseReplacesItsFile)
{
    presetFile ("Foo").replaceWithText (presetText);
    // This read is what sets the case apart from a save over a file that is not yet listed: the
    // list knows "Foo", so saving "foo" replaces it, where the unlisted file makes the save fail.
    source.rebuildItems (true);
    host.manager.setParameterText (0, "2");

    ASSERT_TRUE (source.saveItem ("foo"));

    EXPECT_EQ (itemNames(), juce::StringArray ("foo"));
    // The pattern "*" also counts files with other extensions, so a leftover temporary file would
    // make this more than one.
    EXPECT_EQ (presetsFolder.getNumberOfChildFiles (juce::File::findFiles, "*"), 1) << "no second or temporary file";
    EXPECT_TRUE (presetFile ("foo").loadFileAsString().contains ("name=\"Low Boost\" value=\"2\""));
}

TEST_F (PresetsDirectoryContentTest, ImportRewritesAForeignPresetUnderAFreeName)
{
    presetFile ("Bass").replaceWithText (presetText);
    source.rebuildItems (true);
    // The imported preset is written with the slot's version. The source text has none, so finding
    // version="1.0" proves that the file was written anew.
    host.slot.version = "1.0";

    const auto outside = getFolder().getChildFile ("Bass.txprs");
    outside.replaceWithText (presetText);

    const auto original = outside.loadFileAsString();

    const auto name = source.importFile (outside);
    EXPECT_EQ (name, "Bass (1)");
    // Neither the preset that already had the name nor the file being imported may change; only
    // the numbered file is new.
    EXPECT_EQ (presetFile ("Bass").loadFileAsString(), original);
    EXPECT_EQ (outside.loadFileAsString(), original);

    const auto imported = presetFile ("Bass (1)").loadFileAsString();
    EXPECT_TRUE (imported.contains ("version=\"1.0\"")) << imported;
    // A parameter the host does not know is dropped on import.
    EXPECT_FALSE (imported.contains ("Unknown Knob")) << imported;
}

TEST_F (PresetsDirectoryContentTest, AnImportWhoseNameWasTakenSinceTheLastScanTakesANumberedNameAndKeepsTheOtherFile)
{
    const auto outside = getFolder().getChildFile ("Pad.txprs");
    outside.replaceWithText (presetText);

    struct TakenCase
    {
        const char* label;
        juce::StringArray files, folders; // what another instance put into the folder since the list was read
        const char* expectedName;
    };

    const TakenCase cases[] = {
        { "the same name", { "Pad.txprs" }, {}, "Pad (1)" },
        { "the name in other letters", { "PAD.TXPRS" }, {}, "Pad (1)" },
        { "the name and its first number, one a folder", { "Pad.txprs" }, { "Pad (1).txprs" }, "Pad (2)" },
    };

    for (const auto& c : cases)
    {
        // Empties the folder and the list for the next case. The files below are written after
        // this read, so the list still takes "Pad" for free and only a look at the disk shows that
        // it is taken.
        ASSERT_TRUE (presetsFolder.deleteRecursively() && presetsFolder.createDirectory());
        source.rebuildItems (true);

        for (const auto& name : c.files)
            ASSERT_TRUE (presetsFolder.getChildFile (name).replaceWithText ("<Preset author=\"other\"/>"));

        for (const auto& name : c.folders)
            ASSERT_TRUE (presetsFolder.getChildFile (name).createDirectory());

        EXPECT_EQ (source.importFile (outside), c.expectedName) << c.label;
        // The authors tell the files apart: "Ann" is the imported preset, "other" the one that was
        // there first.
        EXPECT_TRUE (presetFile (c.expectedName).loadFileAsString().contains ("author=\"Ann\"")) << c.label;

        for (const auto& name : c.files)
            EXPECT_EQ (presetsFolder.getChildFile (name).loadFileAsString(), "<Preset author=\"other\"/>") << c.label;

        // The files and folders put there plus the one import. The last case gives 1 + 1 + 1 = 3.
        EXPECT_EQ (presetsFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"),
                   c.files.size() + c.folders.size() + 1)
            << c.label << ": no temporary file left";
    }
}

TEST_F (PresetsDirectoryContentTest, AnImportNeverReplacesAFileThatTookItsNameWhileItWasWritten)
{
    const auto outside = getFolder().getChildFile ("Pad.txprs");
    outside.replaceWithText (presetText);

    // This thread's listing of the folder is taken before another program writes the file without the folder's lock.
    const FolderListingCache::Scope oneListing;
    // Asking for the names fills the listing while the folder is still empty. The file written
    // next is missing from it, so the import picks "Pad" as a free name and the clash can only be
    // noticed when the finished file is to take its place.
    ASSERT_EQ (FolderListingCache::getNames (presetsFolder), juce::StringArray());
    presetFile ("Pad").replaceWithText ("<Preset/>");

    // The import fails rather than trying "Pad (1)". An empty name is the sign of failure, and the
    // reason is fetched separately.
    EXPECT_EQ (source.importFile (outside), "");
    EXPECT_EQ (presetFile ("Pad").loadFileAsString(), "<Preset/>");
    EXPECT_TRUE (source.getImportFailureReason().contains ("\"Pad.txprs\"")) << source.getImportFailureReason();
    EXPECT_EQ (presetsFolder.getNumberOfChildFiles (juce::File::findFiles, "*"), 1) << "no temporary file left";
}

TEST_F (PresetsDirectoryContentTest, OnlyAFileThatLoadsAsAPresetIsImportedAndAnyOtherSaysWhyInTheReadersWords)
{
    const auto incoming = getFolder().getChildFile ("Incoming");
    // The files to import lie outside the presets folder, so that folder must stay empty through
    // all the failing cases.
    incoming.createDirectory();
    juce::MemoryBlock noise (300);
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    juce::Random random (7);

    for (size_t i = 0; i < noise.getSize(); ++i)
        noise[i] = (char) random.nextInt (256);

    struct ReadCase
    {
        const char* fileName;
        std::function<bool (const juce::File&)> make;
    };

    // Besides unreadable content, the cases include a folder with the right extension and a file
    // that does not exist. The function for the missing file returns true without creating it, to
    // pass the check that the case was set up.
    const ReadCase cases[] = {
        { "Empty.txprs", [] (const juce::File& f) { return f.create().wasOk(); } },
        { "Noise.txprs",
          [&noise] (const juce::File& f) { return f.replaceWithData (noise.getData(), noise.getSize()); } },
        { "Text.txprs", [] (const juce::File& f) { return f.replaceWithText ("Low Boost = 4.5"); } },
        { "Other.txprs", [] (const juce::File& f) { return f.replaceWithText ("<Bank><Preset/></Bank>"); } },
        { "Folder.txprs", [] (const juce::File& f) { return f.createDirectory().wasOk(); } },
        { "Gone.txprs", [] (const juce::File&) { return true; } },
    };

    for (const auto& c : cases)
    {
        const auto file = incoming.getChildFile (c.fileName);
        ASSERT_TRUE (c.make (file)) << c.fileName;

        // What a load of the file says.
        Preset preset;
        juce::String loadError;
        // Takes the reader's own message first, so the import is compared with it and the wording
        // can change without a change here.
        ASSERT_FALSE (preset.readFile (file, host.manager, false, loadError)) << c.fileName;

        EXPECT_EQ (source.importFile (file), "") << c.fileName;
        EXPECT_EQ (source.getImportFailureReason(), loadError) << c.fileName;
        EXPECT_TRUE (loadError.startsWith ("\"" + juce::String (c.fileName) + "\" ")) << loadError;
        EXPECT_EQ (presetsFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 0) << c.fileName;
    }

    // A proper preset goes through afterwards, so the refusals above were not caused by the folder
    // or by an earlier failure.
    ASSERT_TRUE (incoming.getChildFile ("Good.txprs").replaceWithText (presetText));
    EXPECT_EQ (source.importFile (incoming.getChildFile ("Good.txprs")), "Good");
}

TEST_F (PresetsDirectoryContentTest, AnImportOfAFileItMayNotReadSaysSo)
{
    // Permission bits do not keep root from reading, so the refusal can only be seen while acting
    // as another user, which in turn takes root to arrange.
    if (! ScopedOtherUser::isAvailable())
        GTEST_SKIP() << "needs root to act as another user";

    const auto outside = getFolder().getChildFile ("Locked.txprs");
    ASSERT_TRUE (outside.replaceWithText (presetText));
    ScopedOtherUser::giveAway (getFolder());
    // Mode 0 takes the right to read from the owner too. It is set before the switch of user
    // below, while the process may still do it.
    ASSERT_EQ (::chmod (outside.getFullPathName().toRawUTF8(), 0), 0);

    const ScopedOtherUser ordinaryUser;
    EXPECT_EQ (source.importFile (outside), "");
    EXPECT_EQ (source.getImportFailureReason(), "\"Locked.txprs\" could not be read.");
    EXPECT_EQ (presetsFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 0);
}

TEST_F (PresetsDirectoryContentTest, WhatKilledWritersLeftInTheFolderGoesWithTheNextChange)
{
    const auto outside = getFolder().getChildFile ("Pad.txprs");
    outside.replaceWithText (presetText);

    // Each way of changing the folder is tried from the same start. Rename and delete work on
    // "Bass", which is therefore written anew and listed before each change.
    const std::pair<const char*, std::function<bool()>> changes[] = {
        { "save", [this] { return source.saveItem ("New"); } },
        { "import", [this, outside] { return source.importFile (outside).isNotEmpty(); } },
        { "rename", [this] { return source.renameItem ("Bass", "Lead"); } },
        { "delete", [this] { return source.deleteItem ("Bass"); } },
        { "job of several changes",
          [this, outside]
          {
              // With the lock held, several changes form one job, and the clearing away must
              // happen for such a job as well.
              const ContentSource::ScopedItemsLock lock (source);
              return source.importFile (outside).isNotEmpty() && source.saveItem ("New");
          } },
    };

    for (const auto& [what, change] : changes)
    {
        SCOPED_TRACE (what);
        ASSERT_TRUE (presetsFolder.deleteRecursively() && presetsFolder.createDirectory());
        presetFile ("Bass").replaceWithText (presetText);

        // A preset written by an import that was killed, and a preset moved in from another drive by a move that
        // was; the newest may still be another process's write at work.
        const auto killedImport = AtomicFileWriter::makeTemporarySibling (presetFile ("Imported"));
        const auto killedMove = AtomicFileWriter::makeTemporarySibling (presetFile ("Moved"));
        // Differs from the other two only in its age: they are set back by an hour below, while
        // this one keeps the current time. Deleting it could destroy a write that another process
        // has not finished.
        const auto atWork = AtomicFileWriter::makeTemporarySibling (presetFile ("Saving"));

        for (const auto& file : { killedImport, killedMove, atWork })
            ASSERT_TRUE (file.replaceWithText ("half"));

        for (const auto& file : { killedImport, killedMove })
            ASSERT_TRUE (file.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (1)));

        // Lists "Bass" for the rename and the delete.
        source.rebuildItems (true);
        ASSERT_TRUE (change());

        EXPECT_FALSE (killedImport.exists());
        EXPECT_FALSE (killedMove.exists());
        EXPECT_TRUE (atWork.exists());
    }
}

TEST_F (PresetsDirectoryContentTest, AJobsImportsAreFoundWhileItRunsAndStandInOrderAmongTheOthersWhenItEnds)
{
    // Names that differ from others only in letter case, also beyond ASCII, and numbers that sort naturally.
    for (const auto* name : { "bass", "\xc3\xa9mile", "Pad 10", "zulu" })
        presetFile (juce::String::fromUTF8 (name)).replaceWithText (presetText);

    source.rebuildItems (true);
    // Counts the calls that announce a replaced list.
    auto numReplaced = 0;
    source.onItemsReplaced = [&numReplaced] { ++numReplaced; };
    const auto incoming = getFolder().getChildFile ("Incoming");
    ASSERT_TRUE (incoming.createDirectory());
    juce::StringArray imported;

    {
        const ContentSource::ScopedItemsLock lock (source);

        // "BASS" and "Bass" clash with "bass", and "Pad 10" with the preset of that name, so these
        // imports get other names than their files have.
        for (const auto* name : { "Zeta", "BASS", "\xc3\x89mile", "Pad 9", "alpha", "Pad 10", "Bass" })
        {
            const auto file = incoming.getChildFile (juce::String::fromUTF8 (name) + ".txprs");
            ASSERT_TRUE (file.replaceWithText (presetText));
            // Keeps the name the import returned, since that is the one the item is listed under
            // after a clash.
            imported.add (source.importFile (file));
            ASSERT_TRUE (imported[imported.size() - 1].isNotEmpty()) << name;
        }

        // Among the others and among themselves, by their own spelling and by another.
        for (const auto& name : source.getAllItemNames())
        {
            ASSERT_NE (source.findItemSpelledSo (name), nullptr) << name;
            EXPECT_EQ (source.findItemSpelledSo (name)->name, name);
        }

        // findItem ignores letter case, while findItemSpelledSo wants the exact spelling: "ZETA"
        // finds "Zeta" with the first, "zeta" finds nothing with the second.
        ASSERT_NE (source.findItem ("ZETA"), nullptr);
        EXPECT_EQ (source.findItem ("ZETA")->name, "Zeta");
        EXPECT_EQ (source.findItemSpelledSo ("zeta"), nullptr);
        // Set back as the last step under the lock, so the count checked below comes from the end
        // of the job and not from the imports.
        numReplaced = 0;
    }

    // Four presets were there and seven were imported, none replacing another.
    EXPECT_EQ (source.getAllItemNames().size(), 11);
    EXPECT_GT (numReplaced, 0);

    // In the order a read of the folder gives them.
    PresetsDirectoryContent<Preset> reader { host, "Reader", 0, presetsFolder, ".txprs" };
    // A second source that reads the folder from scratch gives the order to compare with, so the
    // sorting rule is not repeated here.
    reader.rebuildItems (true);
    EXPECT_EQ (source.getAllItemNames(), reader.getAllItemNames());

    for (const auto& name : imported)
        EXPECT_NE (source.findItemSpelledSo (name), nullptr) << name;
}

TEST_F (PresetsDirectoryContentTest, KeptEditsOfPresetsThatWentAreLoggedInOneCountedLineForEachFileThatKeptThem)
{
    // Two cases, because the wording changes with the count: "was" and "its" for one file, "were"
    // and "their" for two.
    const struct
    {
        juce::StringArray gone;
        juce::String logged;
    } cases[] = {
        { { "Gone" },
          "1 file of \"" + presetsFolder.getFullPathName() +
              "\" was renamed or deleted meanwhile: its changes are not written." },
        { { "Gone", "Went" },
          "2 files of \"" + presetsFolder.getFullPathName() +
              "\" were renamed or deleted meanwhile: their changes are not written." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.gone.size());

        // Kept by an instance that closed, for presets deleted since; the second file is kept after the first went,
        // under the same name, and is read all the same.
        juce::XmlElement kept ("KeptChanges");
        // Rebuilds by hand what an instance leaves for edits it could not write: the folder's
        // name, then for each preset an Item whose Edit holds the field with its text before and
        // after.
        kept.setAttribute ("file", "Presets");

        for (const auto& name : c.gone)
        {
            auto* item = kept.createNewChildElement ("Item");
            item->setAttribute ("name", name);
            auto* edit = item->createNewChildElement ("Edit");
            edit->setAttribute ("field", "author");
            edit->createNewChildElement ("Before")->setAttribute ("text", "Ann");
            edit->createNewChildElement ("After")->setAttribute ("text", "Bob");
        }

        // Kept files lie beside the presets folder, not in it, and carry the folder's name.
        const auto keptFile = presetsFolder.getSiblingFile (".Presets.1.kept");
        ASSERT_TRUE (kept.writeTo (keptFile));

        // Starts before the read, so that no line logged during it is missed.
        const CapturedLog log;
        source.rebuildItems (true);
        // The kept file is dealt with while the message loop runs, and its removal is the sign
        // that this is done. Only then is the log complete enough to compare.
        ASSERT_TRUE (MessageLoop::pumpUntil ([&keptFile] { return ! keptFile.exists(); }, 10000));
        EXPECT_EQ (log.text.trim(), c.logged);
    }
}

TEST_F (PresetsDirectoryContentTest, AJobWritesAndDeletesPresetFilesWithTheMessageThreadFreeAndListsWhatItDid)
{
    presetFile ("Warm Bass").replaceWithText (presetText);
    const auto outside = getFolder().getChildFile ("Pad.txprs");
    outside.replaceWithText (presetText);
    // Works on the same folder as the fixture's source but has its own list, so the checks below
    // ask this one.
    WatchedWrites watched { host, "Watched", 0, presetsFolder, ".txprs" };
    watched.rebuildItems (true);
    juce::Atomic<float> progress;
    std::atomic<bool> stop { false };

    // A host that builds the editor waits for the message thread as long as a job holds it off: a write, which the
    // disk may make as slow as it likes, must not.
    const struct
    {
        const char* job;
        std::function<bool()> run;
        std::function<bool()> isListed;
    } cases[] = {
        { "save", [&] { return watched.saveItem ("Saved"); }, [&] { return watched.findItem ("Saved") != nullptr; } },
        { "save over", [&] { return watched.saveItem ("Saved"); },
          [&] { return watched.findItem ("Saved") != nullptr; } },
        { "import", [&] { return watched.importFile (outside) == "Pad"; },
          [&] { return watched.findItem ("Pad") != nullptr; } },
        { "delete", [&] { return watched.deleteItem ("Warm Bass"); },
          [&] { return watched.findItem ("Warm Bass") == nullptr; } },
        { "rewrite",
          [&]
          {
              watched.rewriteAllItems (progress, stop);
              return true;
          },
          [&] { return watched.getItems().size() == 2; } },
    };

    for (const auto& c : cases)
    {
        // Counted anew for each case, so a failure points to the job that caused it.
        watched.numWrites = 0;
        watched.numWhileHeld = 0;
        WorkerThread worker (c.run);
        worker.startThread();
        // The test's thread keeps handling messages while the job runs, so that anything the job
        // needs from the message thread can go ahead.
        ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return ! worker.isThreadRunning(); })) << c.job;

        EXPECT_TRUE (worker.result) << c.job;
        // Without this check a job that wrote in some way not watched would pass the next one with
        // a count of zero.
        EXPECT_GT (watched.numWrites.load(), 0) << c.job;
        EXPECT_EQ (watched.numWhileHeld.load(), 0) << c.job << ": written with the message thread held off";
        EXPECT_TRUE (c.isListed()) << c.job << ": the list does not show what was done";
    }

    EXPECT_EQ (presetsFolder.getNumberOfChildFiles (juce::File::findFiles, "*.txprs"), 2);
}

TEST_F (PresetsDirectoryContentTest, ExportCopiesIntoAFolderNamedAfterTheSourceReplacingOldCopies)
{
    presetFile ("Warm Bass").replaceWithText (presetText);
    source.rebuildItems (true);
    const auto destination = getFolder().getChildFile ("Export");
    destination.getChildFile ("User").createDirectory();
    // An older copy of the same name, to show that an export replaces it instead of choosing a
    // numbered name.
    destination.getChildFile ("User/Warm Bass.txprs").replaceWithText ("old");

    const auto written = source.exportItemByName ("Warm Bass", destination);
    EXPECT_EQ (written, destination.getChildFile ("User/Warm Bass.txprs"));
    EXPECT_EQ (written.loadFileAsString(), presetFile ("Warm Bass").loadFileAsString());
    // A name with a path in it is no item of the source, and following it would leave the "User"
    // folder. The empty file stands for a failed export.
    EXPECT_EQ (source.exportItemByName ("../Warm Bass", destination), juce::File());
}

TEST_F (PresetsDirectoryContentTest, SnapshotRestoresTheCurrentState)
{
    host.manager.setParameterText (0, "2");
    host.currentName = "Mine";
    presetFile ("Warm Bass").replaceWithText (presetText);
    source.rebuildItems (true);

    juce::Atomic<float> progress;
    std::atomic<bool> stop { false };
    // The preset being rewritten holds 4.5 for parameter 0, but the host must show "2" again
    // afterwards. The missing "Unknown Knob" below proves that the rewrite did take place.
    source.rewriteAllItems (progress, stop);

    EXPECT_EQ (host.manager.getParameterText (0), "2");
    EXPECT_FALSE (presetFile ("Warm Bass").loadFileAsString().contains ("Unknown Knob"));
}

TEST_F (PresetsDirectoryContentTest, RewriteLeavesAFileThatDoesNotReadAsItWas)
{
    host.manager.setParameterText (0, "2");
    presetFile ("Warm Bass").replaceWithText (presetText);
    presetFile ("Broken").replaceWithText ("this is not a preset");
    source.rebuildItems (true);

    juce::Atomic<float> progress;
    std::atomic<bool> stop { false };
    source.rewriteAllItems (progress, stop);

    // A rewrite that went on after a failed read would save the host's state, here with the value
    // 2, under the name of the damaged preset.
    EXPECT_EQ (presetFile ("Broken").loadFileAsString(), "this is not a preset")
        << "never overwritten with the current state";
    EXPECT_FALSE (presetFile ("Warm Bass").loadFileAsString().contains ("Unknown Knob")) << "the others are rewritten";
}

TEST_F (PresetsDirectoryContentTest, ASaveOverEndsOnlyTheEditsMadeBeforeItTookWhatItWritesAndKeepsThatEndFirst)
{
    const auto author = [this] (const juce::String& name)
    { return juce::parseXML (presetFile (name))->getStringAttribute ("author"); };

    // Whether a kept file beside the folder ends the preset's older edits.
    const auto isEndKept = [this]
    {
        for (const auto& file :
             presetsFolder.getParentDirectory().findChildFiles (juce::File::findFiles, false, ".Presets.*.kept"))
            if (const auto xml = juce::parseXML (file))
                for (const auto* end : xml->getChildWithTagNameIterator ("End"))
                    if (end->getStringAttribute ("name") == "Mine")
                        return true;

        return false;
    };

    // In both cases the file starts with author "Ann" and a kept edit from "Ann" to "Old". A save
    // that works makes that edit obsolete, so only the later "Bob" may be applied; a save that
    // fails has changed nothing, so "Old" is still due.
    const struct
    {
        const char* label;
        bool shouldFail;
        const char* expected; // once the kept edits are written
    } cases[] = {
        { "the write works: an edit made while it writes is the later one", false, "Bob" },
        { "the write fails: the older kept edit stays", true, "Old" },
    };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (presetsFolder.deleteRecursively() && presetsFolder.createDirectory());
        presetFile ("Mine").replaceWithText (presetText);

        // An instance that closed an hour ago kept an edit it could not write.
        juce::XmlElement kept ("KeptChanges");
        kept.setAttribute ("file", "Presets");
        auto* edit = kept.createNewChildElement ("Item");
        edit->setAttribute ("name", "Mine");
        edit = edit->createNewChildElement ("Edit");
        edit->setAttribute ("field", "author");
        // 3600000 ms is one hour, which places the edit clearly before the save.
        edit->setAttribute ("time", juce::String (juce::Time::currentTimeMillis() - 3600000));
        edit->createNewChildElement ("Before")->setAttribute ("text", "Ann");
        edit->createNewChildElement ("After")->setAttribute ("text", "Old");
        ASSERT_TRUE (kept.writeTo (presetsFolder.getSiblingFile (".Presets.1.kept")));

        WatchedWrites saving { host, "User", 0, presetsFolder, ".txprs" };
        // A host and a source of its own on the same folder play a second running instance.
        TestPresetHost otherHost { getFolder().getChildFile ("settings") };
        PresetsDirectoryContent<Preset> other { otherHost, "User", 0, presetsFolder, ".txprs" };
        saving.rebuildItems (true);
        other.rebuildItems (true);
        saving.shouldFail = c.shouldFail;

        // The save runs as a job's; the other instance's edit comes while it writes, and is kept.
        std::atomic<bool> isWriting { false };
        // Together with isWriting this forms a handshake: the worker reports that it has reached
        // the write and then waits, which gives the test a fixed moment to look and to edit. The
        // wait ends after ten seconds even without a signal, so a failed check does not block the
        // worker for good.
        juce::WaitableEvent proceed;
        auto isEndKeptWhileWriting = false;
        saving.duringWrite = [&]
        {
            isWriting = true;
            proceed.wait (10000);
        };

        WorkerThread worker ([&] { return saving.saveItem ("Mine"); });
        worker.startThread();
        ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return isWriting.load(); })) << c.label;
        // Read while the preset file is still the old one, since the end of the older edits has to
        // be on disk before the new content is.
        isEndKeptWhileWriting = isEndKept();

        // Made after the save took its content but before that content reaches the file, so the
        // edit has to count as later than the save although the file is written after it.
        if (! c.shouldFail)
            EXPECT_TRUE (other.setItemAuthor ("Mine", "Bob")) << c.label;

        proceed.signal();
        ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return ! worker.isThreadRunning(); })) << c.label;
        // The worker's result is what saveItem returned, so it must be the opposite of shouldFail.
        EXPECT_NE (worker.result.load(), c.shouldFail) << c.label;
        EXPECT_TRUE (isEndKeptWhileWriting) << c.label << ": a kill during the write would bring the older edit back";
        // After a save that worked, the end is still needed, as the older edit lies in another
        // kept file and has not been cleared yet. After a failed save it has to go, or "Old" would
        // be lost.
        EXPECT_EQ (isEndKept(), ! c.shouldFail) << c.label << ": the end of a save that failed stays";

        // The kept files vanish once their edits are written or dropped, so the author is compared
        // only after the last one has gone.
        EXPECT_TRUE (MessageLoop::pumpUntil (
            [this]
            {
                return presetsFolder.getParentDirectory()
                    .findChildFiles (juce::File::findFiles, false, ".Presets.*.kept")
                    .isEmpty();
            }))
            << c.label;
        EXPECT_EQ (author ("Mine"), juce::String (c.expected)) << c.label;
    }
}
