/*
 * Checks what UserDataBackup puts into its archive, what it leaves out, and what it does to an
 * existing backup when it fails. The fixture points the XDG data home into a temporary folder, so
 * the user data folder resolved from it is a disposable one. Tests write files there, run the
 * backup with a shared progress value, cancel flag and error text, and then read the archive back
 * or look at the target's folder.
 */
#include <gtest/gtest.h>

#include "core/ArchiveReader.h"
#include "core/DataFolders.h"
#include "editor/UserDataBackup.h"
#include "support/JucePrinters.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

namespace
{
// Returns the names sorted, so that tests do not depend on the order in which the entries were
// written.
juce::StringArray entryNamesOf (const juce::File& archive)
{
    ArchiveReader reader (archive, {});
    juce::StringArray names;

    for (int i = 0; i < reader.getNumEntries(); ++i)
        names.add (reader.getEntryName (i));

    names.sort (false);
    return names;
}
} // namespace

/** A temporary home whose user data folder is the plug-in's real one under the XDG data home. */
class UserDataBackupTest : public TempFolderTest
{
protected:
    void write (const juce::String& path, const juce::String& text) const
    {
        ASSERT_TRUE (userData.getChildFile (path).getParentDirectory().createDirectory());
        ASSERT_TRUE (userData.getChildFile (path).replaceWithText (text));
    }

    // Must stay declared before userData: members are initialised in declaration order, and
    // userData is resolved from this variable.
    const ScopedEnvironment home { "XDG_DATA_HOME", getFolder().getChildFile ("home").getFullPathName().toRawUTF8() };
    const juce::File userData = DataFolders::getUserDataFolder (DataFolders::getUserDataRoot(), "Tarnovex");
    const UserDataBackup backup { userData, "Tarnovex.ini" };
    // The backups folder is not created here, so the first test also relies on write() making the
    // missing parent folder.
    const juce::File target = getFolder().getChildFile ("backups/Tarnovex.zip");
    juce::Atomic<float> progress;
    std::atomic<bool> cancel { false };
    juce::String error;
};

TEST_F (UserDataBackupTest, HoldsTheSubFoldersAndTheDefaultStateOnly)
{
    write ("Tarnovex.ini", "<PluginState/>");
    // The remembered paths, the half-written temporary file and the empty folder below must all be
    // missing from the archive.
    write ("Tarnovex.lastpaths", "backupFolder:/x");
    write ("UserStore/Presets/Lead.txprs", "<Preset/>");
    write ("UserStore/Presets/.Lead.txprs.1234.tmp", "half");
    ASSERT_TRUE (userData.getChildFile ("UserStore/Empty").createDirectory());
    const auto outside = getFolder().getChildFile ("outside");
    write ("../outside/secret.txt", "secret");
    ASSERT_TRUE (outside.createSymbolicLink (userData.getChildFile ("UserStore/Linked"), true));
    ASSERT_TRUE (
        outside.getChildFile ("secret.txt").createSymbolicLink (userData.getChildFile ("UserStore/secret.txt"), true));

    ASSERT_TRUE (backup.write (target, progress, cancel, error)) << error;

    EXPECT_EQ (entryNamesOf (target), juce::StringArray ("Tarnovex.ini", "UserStore/Presets/Lead.txprs"));
    EXPECT_FLOAT_EQ (progress.get(), 1.0f);

    // Either of the two entries may come first, so the preset is found by elimination: index 1 if
    // entry 0 is the state file, otherwise index 0.
    ArchiveReader reader (target, {});
    juce::String text, reason;
    ASSERT_TRUE (reader.readEntryAsText (reader.getEntryName (0) == "Tarnovex.ini" ? 1 : 0, text, reason)) << reason;
    EXPECT_EQ (text, "<Preset/>");
}

TEST_F (UserDataBackupTest, AFailedOrCancelledBackupKeepsThePreviousOneAndSaysSo)
{
    write ("UserStore/Presets/Lead.txprs", "<Preset/>");
    ASSERT_TRUE (target.getParentDirectory().createDirectory());
    ASSERT_TRUE (target.replaceWithText ("previous backup"));

    // The flag is already set when the backup starts, so write() has to notice it before it
    // replaces the target.
    cancel = true;
    EXPECT_FALSE (backup.write (target, progress, cancel, error));
    EXPECT_TRUE (error.contains ("cancelled")) << error;

    cancel = false;
    // Cleared so that the check below cannot pass on the message left by the cancelled run.
    error.clear();
    const auto blocked = getFolder().getChildFile ("a file/Tarnovex.zip");
    // A plain file stands where the archive's parent folder would have to be, so that folder
    // cannot be created.
    ASSERT_TRUE (blocked.getParentDirectory().replaceWithText ("not a folder"));
    EXPECT_FALSE (backup.write (blocked, progress, cancel, error));
    EXPECT_TRUE (error.isNotEmpty());

    EXPECT_EQ (target.loadFileAsString(), "previous backup");
    // A temporary file left beside the target would raise this count to 2.
    EXPECT_EQ (target.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), 1) << "no partial file";
}

TEST_F (UserDataBackupTest, NothingToBackUpWritesNothingAndSaysSo)
{
    write ("Tarnovex.lastpaths", "backupFolder:/x");
    // An empty folder and a file that backups leave out do not count as content, so the run fails
    // instead of producing an empty archive.
    ASSERT_TRUE (userData.getChildFile ("UserStore/Presets").createDirectory());

    EXPECT_FALSE (backup.write (target, progress, cancel, error));
    EXPECT_TRUE (error.contains ("nothing to back up")) << error;
    EXPECT_FALSE (target.exists());
}

TEST (UserDataBackup, DefaultFileNameCarriesProductDateAndExtension)
{
    // juce::Time counts months from 0, so 2 is March and appears as 03. The minute 5 is padded to
    // 05.
    const juce::Time time (2025, 2, 9, 14, 5);
    EXPECT_EQ (UserDataBackup::getDefaultFileName ("Tarnovex", ".txbak", time),
               "Tarnovex - Backup - 2025-03-09 14.05.txbak");
}
