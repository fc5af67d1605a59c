/*
 * Checks where data, logs and per-instance temporary folders go, and that a temporary folder is
 * used only while it is private to the user. The path tests set an environment variable or pass a
 * made-up path and compare the result. The folder tests work in a real temporary folder, where
 * creation has to end with the right owner and mode or fail with an error text. Deletion is
 * checked against full, empty, linked and missing folders.
 */
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/DataFolders.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

TEST (DataFolders, UserDataRootFollowsXdgDataHomeOnlyWhenAbsolute)
{
    const auto fallback = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share");

    struct Case
    {
        // A null pointer stands for a variable that is not set at all, which is a different case
        // from one set to an empty text.
        const char* value;
        juce::File expected;
    };

    const Case cases[] = {
        { "/srv/data", juce::File ("/srv/data") },
        { "relative/data", fallback },
        { "", fallback },
        { nullptr, fallback },
    };

    for (const auto& c : cases)
    {
        const ScopedEnvironment environment ("XDG_DATA_HOME", c.value);
        EXPECT_EQ (DataFolders::getUserDataRoot(), c.expected) << (c.value != nullptr ? c.value : "(unset)");
    }

    EXPECT_EQ (DataFolders::getUserDataFolder (juce::File ("/srv/data"), "Tarnovex"),
               juce::File ("/srv/data/Vq7 Group/Tarnovex"));
}

TEST (DataFolders, ApplicationDataIsTheBundlesResourcesFolder)
{
    // The path goes two levels up from the binary, past x86_64-linux to Contents, and then down
    // into Resources. The paths need not exist on the disk.
    EXPECT_EQ (DataFolders::getApplicationDataFolder (
                   juce::File ("/opt/vst3/Tarnovex.vst3/Contents/x86_64-linux/Tarnovex.so")),
               juce::File ("/opt/vst3/Tarnovex.vst3/Contents/Resources"));
}

TEST_F (TempFolderTest, BuildCommitFolderReplacesTheFolderOnlyWhenItExists)
{
    EXPECT_EQ (DataFolders::applyBuildCommitFolder (getFolder(), "abc123"), getFolder()) << "no such sub-folder";
    EXPECT_EQ (DataFolders::applyBuildCommitFolder (getFolder(), ""), getFolder());

    // The name now exists but is no folder, so a check for mere existence would wrongly accept it.
    getFolder().getChildFile ("abc123").replaceWithText ("a file, not a folder");
    EXPECT_EQ (DataFolders::applyBuildCommitFolder (getFolder(), "abc123"), getFolder());

    // The file has to go first, because a folder cannot be created under a name that is taken.
    getFolder().getChildFile ("abc123").deleteFile();
    ASSERT_TRUE (getFolder().getChildFile ("abc123").createDirectory().wasOk());
    EXPECT_EQ (DataFolders::applyBuildCommitFolder (getFolder(), "abc123"), getFolder().getChildFile ("abc123"));
}

TEST_F (TempFolderTest, InstanceFoldersAreFreshAndPrivate)
{
    juce::File first, second;
    juce::String error;
    ASSERT_TRUE (DataFolders::createInstanceFolder (getFolder(), "Tarnovex", first, error)) << error;
    ASSERT_TRUE (DataFolders::createInstanceFolder (getFolder(), "Tarnovex", second, error)) << error;

    EXPECT_NE (first, second);
    EXPECT_TRUE (first.isDirectory());
    // The effective user id is part of the name, so user 1000 gets "Vq7 Group-1000" and users who
    // share one temporary folder do not meet in it.
    const auto userFolder = getFolder().getChildFile ("Vq7 Group-" + juce::String ((juce::uint64)::geteuid()));
    EXPECT_EQ (first.getParentDirectory(), userFolder.getChildFile ("Tarnovex"));

    for (const auto& folder : { first, userFolder })
    {
        // This declares a variable, not a type: the word struct is needed because stat is also a
        // function, and the empty braces set its fields to zero.
        struct stat info
        {
        };
        // lstat() looks at a link itself, so a link to a private folder would not pass for one.
        ASSERT_EQ (::lstat (folder.getFullPathName().toRawUTF8(), &info), 0);
        EXPECT_EQ (info.st_mode & 0777, 0700u) << folder.getFullPathName();
        EXPECT_EQ (info.st_uid, ::geteuid()) << folder.getFullPathName();
    }
}

TEST_F (TempFolderTest, AUserFolderThatIsNotPrivateIsNeverUsed)
{
    const auto userFolder = DataFolders::getPrivateTempFolder (getFolder());
    // The link's target is itself private and owned by this user, so in that case being a link is
    // the only reason left to refuse.
    const auto elsewhere = getFolder().getChildFile ("elsewhere");
    ASSERT_TRUE (elsewhere.createDirectory());
    ::chmod (elsewhere.getFullPathName().toRawUTF8(), 0700);

    struct Case
    {
        const char* label;
        bool isLink;
        std::function<void()> plant;
    };
    // Each case spoils one property of a folder that would otherwise be accepted. The last one
    // runs only as root, so the new owner is user 0 + 1 = 1, and the group id of -1 leaves the
    // group as it is.
    const Case cases[] = {
        { "open to others", false, [&] { ::chmod (userFolder.getFullPathName().toRawUTF8(), 0777); } },
        { "a link", true, [&] { ASSERT_TRUE (elsewhere.createSymbolicLink (userFolder, true)); } },
        { "another user's", false,
          [&] { ::chown (userFolder.getFullPathName().toRawUTF8(), ::geteuid() + 1, (gid_t) -1); } },
    };

    for (const auto& [label, isLink, plant] : cases)
    {
        // Only root can hand a folder to another user.
        if (std::string (label) == "another user's" && ::geteuid() != 0)
            continue;

        // Deleting the link by itself leaves its target in place for the check that nothing was
        // created in there.
        if (userFolder.isSymbolicLink())
            userFolder.deleteFile();

        userFolder.deleteRecursively();

        if (! isLink)
        {
            ASSERT_TRUE (userFolder.createDirectory());
            ::chmod (userFolder.getFullPathName().toRawUTF8(), 0700);
        }

        // An ASSERT inside a case's lambda returns from the lambda only. The checks below still
        // run, and fail if the folder was left acceptable.
        plant();

        juce::File folder;
        juce::String error;
        EXPECT_FALSE (DataFolders::createInstanceFolder (getFolder(), "Tarnovex", folder, error)) << label;
        EXPECT_TRUE (error.contains ("not private")) << label << ": " << error;
        EXPECT_EQ (elsewhere.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0) << label;
    }

    // Without root the last case is skipped before its clean-up, so the link from the second case
    // is still there. As root it is already gone.
    if (userFolder.isSymbolicLink())
        userFolder.deleteFile();
}

TEST_F (TempFolderTest, FolderCreationFailuresAreReported)
{
    // A plain file as the parent stops folder creation even for root, whom missing permissions
    // would not stop.
    const auto blocker = getFolder().getChildFile ("blocker");
    ASSERT_TRUE (blocker.replaceWithText ("a file where a folder should go"));

    juce::File folder;
    juce::String error;
    EXPECT_FALSE (DataFolders::createInstanceFolder (blocker, "Tarnovex", folder, error));
    EXPECT_TRUE (error.isNotEmpty());
    EXPECT_EQ (folder, juce::File());

    // Emptied so that the next text can only come from ensureFolder.
    error.clear();
    EXPECT_FALSE (DataFolders::ensureFolder (blocker.getChildFile ("sub"), error));
    EXPECT_TRUE (error.isNotEmpty());
    EXPECT_TRUE (DataFolders::ensureFolder (getFolder().getChildFile ("a/b"), error)) << error;
}

TEST (DataFolders, LogRootFollowsXdgStateHomeOnlyWhenAbsolute)
{
    const auto fallback = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/state");

    const std::pair<const char*, juce::File> cases[] = {
        { "/srv/state", juce::File ("/srv/state") },
        { "relative/state", fallback },
        { nullptr, fallback },
    };

    for (const auto& [value, expected] : cases)
    {
        const ScopedEnvironment environment ("XDG_STATE_HOME", value);
        EXPECT_EQ (DataFolders::getLogRoot(), expected) << (value != nullptr ? value : "(unset)");
    }
}

TEST_F (TempFolderTest, DeletingAnInstanceFolderTakesItsContentsButNeverFollowsALink)
{
    const auto outside = getFolder().getChildFile ("outside");
    ASSERT_TRUE (outside.createDirectory().wasOk());
    ASSERT_TRUE (outside.getChildFile ("keep.txt").replaceWithText ("kept"));

    const auto empty = getFolder().getChildFile ("empty");
    ASSERT_TRUE (empty.createDirectory().wasOk());

    const auto filled = getFolder().getChildFile ("filled");
    ASSERT_TRUE (filled.getChildFile ("nested/deeper").createDirectory().wasOk());
    ASSERT_TRUE (filled.getChildFile ("nested/deeper/file.txt").replaceWithText ("x"));
    ASSERT_TRUE (filled.getChildFile ("top.txt").replaceWithText ("y"));

    const auto link = getFolder().getChildFile ("link");
    ASSERT_TRUE (outside.createSymbolicLink (link, true));

    for (const auto& folder : { empty, filled, link })
    {
        DataFolders::deleteInstanceFolder (folder);
        // exists() follows links and is false for a dangling one, so the link itself has to be
        // asked about separately.
        EXPECT_FALSE (folder.exists() || folder.isSymbolicLink()) << folder.getFileName();
    }

    EXPECT_EQ (outside.getChildFile ("keep.txt").loadFileAsString(), "kept") << "a link's target stays";
    // There is nothing to compare: a folder that is already gone must simply be accepted.
    DataFolders::deleteInstanceFolder (getFolder().getChildFile ("missing"));
}
