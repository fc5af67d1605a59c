/*
 * Restores archives over a user data folder and compares complete snapshots of the files before
 * and after. Good archives come from UserDataBackup or are built entry by entry, while bad ones
 * carry a single entry that has to be refused. Entries are checked first, then a callback
 * announces the replacement, and only then do the user's files change; the tests count the
 * callback to tell these phases apart. A refused, cancelled or failed run must leave the folder
 * exactly as it was.
 */
#include <gtest/gtest.h>
#include <map>

#include "core/DataFolders.h"
#include "editor/UserDataBackup.h"
#include "editor/UserDataRestore.h"
#include "support/JucePrinters.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"
#include "support/TestArchives.h"

namespace
{
/** Every file below the folder, relative path to content, found without following links. */
std::map<juce::String, juce::String> snapshot (const juce::File& folder)
{
    // An ordered map makes two snapshots comparable whatever order the directory is read in.
    // Folders are recorded too, so a stray empty folder counts as a difference.
    std::map<juce::String, juce::String> files;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories,
                                                            juce::File::FollowSymlinks::no))
        files[entry.getFile().getRelativePathFrom (folder)] =
            entry.isDirectory() ? juce::String ("(folder)") : entry.getFile().loadFileAsString();

    return files;
}
} // namespace

class UserDataRestoreTest : public TempFolderTest
{
protected:
    UserDataRestoreTest()
    {
        instanceFolder.createDirectory();
        // Runs after all members are initialised, so the count starts from 0. It tells the tests
        // whether a run got as far as replacing files.
        restore.onBeforeReplace = [this] { ++numHolds; };
    }

    void write (const juce::String& path, const juce::String& text) const
    {
        ASSERT_TRUE (userData.getChildFile (path).getParentDirectory().createDirectory());
        ASSERT_TRUE (userData.getChildFile (path).replaceWithText (text));
    }

    // Passes the fixture's own cancel flag, so a test that sets it affects each later run until it
    // is cleared.
    bool runRestore (const juce::File& archive) { return restore.run (archive, progress, cancel); }

    const ScopedEnvironment home { "XDG_DATA_HOME", getFolder().getChildFile ("home").getFullPathName().toRawUTF8() };
    // Resolved from the environment variable set by the member above, so the order of these two
    // must be kept.
    const juce::File userData = DataFolders::getUserDataFolder (DataFolders::getUserDataRoot(), "Tarnovex");
    const juce::File instanceFolder = getFolder().getChildFile ("instance");
    const UserDataBackup backup { userData, "Tarnovex.ini" };
    UserDataRestore restore { backup, instanceFolder.getChildFile ("RestoreUserData"), {} };
    juce::Atomic<float> progress;
    std::atomic<bool> cancel { false };
    int numHolds = 0;
};

TEST_F (UserDataRestoreTest, ARestoredBackupReplacesUserStoreAndTheFilesItHolds)
{
    write ("Tarnovex.ini", "state 1");
    write ("UserStore/Presets/Lead.txprs", "lead 1");
    write ("UserStore/Presets/Pad.txprs", "pad 1");
    write ("Extra/kept.txt", "kept 1");
    const auto archive = getFolder().getChildFile ("backup.zip");
    juce::String error;
    ASSERT_TRUE (backup.write (archive, progress, cancel, error)) << error;

    // Changes each kind of file after the backup: one edited, one added, one deleted, and one that
    // backups leave out.
    write ("Tarnovex.ini", "state 2");
    write ("UserStore/Presets/Lead.txprs", "lead 2");
    write ("UserStore/Presets/New.txprs", "new");
    ASSERT_TRUE (userData.getChildFile ("UserStore/Presets/Pad.txprs").deleteFile());
    write ("Extra/kept.txt", "kept 2");
    write ("Extra/mine.txt", "not in the backup");
    write ("Tarnovex.lastpaths", "x:/y");

    ASSERT_TRUE (runRestore (archive)) << restore.getError();

    // UserStore is replaced as a whole, so New.txprs disappears and Pad.txprs returns. Extra is
    // only merged: kept.txt goes back to "kept 1", while mine.txt, which the archive does not
    // hold, stays.
    const std::map<juce::String, juce::String> expected {
        { "Extra", "(folder)" },
        { "Extra/kept.txt", "kept 1" },
        { "Extra/mine.txt", "not in the backup" },
        { "Tarnovex.ini", "state 1" },
        { "Tarnovex.lastpaths", "x:/y" },
        { "UserStore", "(folder)" },
        { "UserStore/Presets", "(folder)" },
        { "UserStore/Presets/Lead.txprs", "lead 1" },
        { "UserStore/Presets/Pad.txprs", "pad 1" },
    };
    EXPECT_EQ (snapshot (userData), expected);
    EXPECT_EQ (numHolds, 1);
    EXPECT_FLOAT_EQ (progress.get(), 1.0f);
    EXPECT_FALSE (instanceFolder.getChildFile ("RestoreUserData").exists()) << "the staging folder goes";
}

TEST_F (UserDataRestoreTest, AHostileOrBrokenBackupChangesNothingAndSaysWhy)
{
    write ("Tarnovex.ini", "state");
    write ("UserStore/Presets/Lead.txprs", "lead");
    const auto before = snapshot (userData);
    // Goes into each archive ahead of the bad entry. Its text differs from the file on disk, so a
    // restore that applied entries one by one before refusing would show up in the snapshot.
    const auto good = TestArchiveEntry::text ("UserStore/Presets/Lead.txprs", "overwritten");

    struct Case
    {
        const char* label;
        TestArchiveEntry entry;
        const char* reason;
    };
    // The numbers starting with 0 are octal Unix file modes: 0120777 marks a symbolic link and
    // 0100644 a regular file. The huge entry has no data and only declares 3,000,000,000 bytes, so
    // it must be refused on its declared size. From the staging folder,
    // "UserStore/../../../escaped.txt" would end up directly in the test's temporary folder, where
    // the wider snapshot would reveal it.
    const Case cases[] = {
        { "link", { "UserStore/link", juce::MemoryBlock ("/etc", 4), 0120777u }, "link entry" },
        { "parent folder", TestArchiveEntry::text ("UserStore/../../../escaped.txt", "x"), "not part of a backup" },
        { "backslashes", TestArchiveEntry::text ("UserStore\\..\\..\\escaped.txt", "x"), "not part of a backup" },
        { "home folder", TestArchiveEntry::text ("~x/escaped.txt", "x"), "not part of a backup" },
        { "absolute", TestArchiveEntry::text (getFolder().getChildFile ("escaped.txt").getFullPathName(), "x"),
          "not part of a backup" },
        { "huge declared size", { "UserStore/big", {}, 0100644u, 3'000'000'000 }, "too large" },
        { "unexpected top-level file", TestArchiveEntry::text ("run.sh", "x"), "not part of a backup" },
    };

    for (const auto& c : cases)
    {
        const auto archive = writeTestArchive (getFolder().getChildFile ("hostile.zip"), { good, c.entry });
        // Taken after the archive is written, since the archive lies in the same folder and would
        // otherwise count as a change.
        const auto around = snapshot (getFolder());

        EXPECT_FALSE (runRestore (archive)) << c.label;
        // Exactly one refusal means that the good entry was not blamed as well. It is an ASSERT
        // because the next lines read element 0.
        ASSERT_EQ (restore.getRefusedEntries().size(), 1) << c.label;
        EXPECT_EQ (restore.getRefusedEntries()[0].first, c.entry.name) << c.label;
        EXPECT_EQ (restore.getRefusedEntries()[0].second, c.reason) << c.label;
        EXPECT_TRUE (restore.getError().isNotEmpty()) << c.label;
        EXPECT_EQ (snapshot (userData), before) << c.label;
        EXPECT_EQ (snapshot (getFolder()), around) << c.label << ": nothing written anywhere";
    }

    // No run got as far as the callback, so refusals come before anything is put on hold.
    EXPECT_EQ (numHolds, 0);

    const auto notAnArchive = getFolder().getChildFile ("notes.txt");
    ASSERT_TRUE (notAnArchive.replaceWithText ("hello"));
    EXPECT_FALSE (runRestore (notAnArchive));
    EXPECT_FALSE (runRestore (getFolder().getChildFile ("missing.zip")));

    // Stays set until the end of the test, so this has to be the last case. The archive holds just
    // the good entry, which leaves the flag as the reason for the failure.
    cancel = true;
    EXPECT_FALSE (runRestore (writeTestArchive (getFolder().getChildFile ("ok.zip"), { good })));
    EXPECT_TRUE (restore.getError().contains ("cancelled")) << restore.getError();
    EXPECT_EQ (snapshot (userData), before);
}

TEST_F (UserDataRestoreTest, AStepThatFailsWhileReplacingPutsTheOldFilesBack)
{
    write ("Tarnovex.ini", "state");
    write ("UserStore/Presets/Lead.txprs", "lead");
    // The archive needs a folder of this name for Extra/kept.txt. That entry is acceptable in
    // itself, so the run passes the checks and fails only while replacing.
    write ("Extra", "a file where the backup has a folder");
    const auto before = snapshot (userData);

    const auto archive = writeTestArchive (getFolder().getChildFile ("backup.zip"),
                                           { TestArchiveEntry::text ("Tarnovex.ini", "restored state"),
                                             TestArchiveEntry::text ("UserStore/Presets/Other.txprs", "other"),
                                             TestArchiveEntry::text ("Extra/kept.txt", "x") });

    EXPECT_FALSE (runRestore (archive));
    EXPECT_TRUE (restore.getError().isNotEmpty());
    // The restored state and Other.txprs must be gone again and Lead.txprs back, whichever of them
    // had already been replaced when the step failed.
    EXPECT_EQ (snapshot (userData), before);
}
