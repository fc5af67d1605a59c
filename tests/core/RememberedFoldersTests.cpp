/*
 * Checks how the last used folder for each key is kept in a small text file of "key:path" lines.
 * The fixture points a RememberedFolders at a file that does not exist yet; tests either write
 * that file and call read(), or change entries and look at the text that was saved. Lookups take a
 * fallback, which is returned when a key has no usable path.
 */
#include <gtest/gtest.h>

#include "core/RememberedFolders.h"
#include "support/TempFolder.h"

namespace
{
class RememberedFoldersTest : public TempFolderTest
{
protected:
    // Only names the file. Reading is a separate step, so a test can write its contents first.
    void SetUp() override { folders.setFile (file); }

    juce::File file = getFolder().getChildFile ("Tarnovex.lastpaths");
    RememberedFolders folders;
};
} // namespace

TEST_F (RememberedFoldersTest, ReadsKeysAndPathsLineByLine)
{
    // Covers a repeated key in other case, a path with a second colon, a line without a colon, and
    // a last line without a line end.
    ASSERT_TRUE (file.replaceWithText ("backupFolder:/home/u/backups\r\n"
                                       "contentExport:/mnt/c:/odd\r\n"
                                       "addUserSamples\r\n"
                                       "BACKUPFOLDER:/home/u/newer"));
    folders.read();

    const juce::File fallback ("/fallback");
    EXPECT_EQ (folders.getLastPath ("backupFolder", fallback), juce::File ("/home/u/newer"))
        << "a later line replaces an earlier one, keys ignoring case";
    EXPECT_EQ (folders.getLastPath ("contentExport", fallback), juce::File ("/mnt/c:/odd"))
        << "everything after the first colon is the path";
    EXPECT_EQ (folders.getLastPath ("addUserSamples", fallback), fallback) << "a line without colon has no path";
    EXPECT_EQ (folders.getLastPath ("unknown", fallback), fallback);
    // The repeated backupFolder counts once and the line without a colon still counts, which makes
    // backupFolder, contentExport and addUserSamples.
    EXPECT_EQ (folders.getEntries().size(), 3);
}

TEST_F (RememberedFoldersTest, RelativePathsFromTheFileCountAsNone)
{
    // Neither path starts at the root. They must not be resolved against the working directory or
    // the home folder, so the lookups give the fallback.
    ASSERT_TRUE (file.replaceWithText ("backupFolder:../../etc\r\ncontentExport:~/x"));
    folders.read();

    const juce::File fallback ("/fallback");
    EXPECT_EQ (folders.getLastPath ("backupFolder", fallback), fallback);
    EXPECT_EQ (folders.getLastPath ("contentExport", fallback), fallback);
}

TEST_F (RememberedFoldersTest, ChangesAreSavedInTheFileFormatAndReadBack)
{
    EXPECT_TRUE (folders.setLastPath ("backupFolder", "/home/u/back\\slash"));
    EXPECT_TRUE (folders.setLastPath ("contentExport", "/home/u/export"));
    EXPECT_EQ (file.loadFileAsString(), "backupFolder:/home/u/back\\slash\r\ncontentExport:/home/u/export")
        << "backslashes are ordinary file-name characters here and stay";

    // An empty path removes the entry and its line, rather than saving a key with nothing after
    // the colon.
    EXPECT_TRUE (folders.setLastPath ("backupFolder", ""));
    EXPECT_EQ (file.loadFileAsString(), "contentExport:/home/u/export");

    // With the file gone, any write by the next call would bring it back and be seen. The call
    // still returns true, as there was nothing to do.
    ASSERT_TRUE (file.deleteFile());
    EXPECT_TRUE (folders.forgetLastPath ("notThere"));
    EXPECT_FALSE (file.exists()) << "forgetting an absent key writes nothing";

    RememberedFolders other;
    other.setFile (file);
    // Writes the entry still held in memory to the deleted file; the second object then finds it
    // under a key in other case.
    EXPECT_TRUE (folders.save());
    other.read();
    EXPECT_EQ (other.getLastPath ("contentexport", {}), juce::File ("/home/u/export"));
}

TEST_F (RememberedFoldersTest, AFileThatCannotBeWrittenIsReported)
{
    // An ordinary file stands where the parent folder would be, so the folder cannot be created
    // and the save fails.
    const auto blocker = getFolder().getChildFile ("blocker");
    ASSERT_TRUE (blocker.replaceWithText ("a file where a folder should go"));
    folders.setFile (blocker.getChildFile ("Tarnovex.lastpaths"));

    EXPECT_FALSE (folders.setLastPath ("backupFolder", "/home/u"));
    EXPECT_EQ (folders.getLastPath ("backupFolder", {}), juce::File ("/home/u")) << "kept in memory";
}
