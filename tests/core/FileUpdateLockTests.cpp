#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/FileUpdateLock.h"
#include "support/TempFolder.h"

class FileUpdateLockTest : public TempFolderTest
{
protected:
    juce::File target = getFolder().getChildFile ("settings/User.filter");
};

TEST_F (FileUpdateLockTest, OneHolderAtATimeInOneProcessAndTheLockFileStaysHidden)
{
    {
        const FileUpdateLock first (target);
        ASSERT_TRUE (first.isLocked());
        EXPECT_FALSE (FileUpdateLock (target, 20).isLocked());
        EXPECT_TRUE (FileUpdateLock (getFolder().getChildFile ("settings/Other.filter"), 20).isLocked());
    }

    EXPECT_TRUE (FileUpdateLock (target, 20).isLocked());
    EXPECT_EQ (FileUpdateLock::getLockFile (target).getFileName(), ".User.filter.lock");
    EXPECT_FALSE (target.exists());
}

TEST_F (FileUpdateLockTest, AnotherProcessWaitsUntilTheHolderReleases)
{
    auto lock = std::make_unique<FileUpdateLock> (target);
    ASSERT_TRUE (lock->isLocked());

    const auto child = ::fork();
    ASSERT_GE (child, 0);

    if (child == 0)
    {
        // Exit code 0: timed out while held; 1: got it while held (wrong); 2: got it after the release.
        const FileUpdateLock whileHeld (target, 50);

        if (whileHeld.isLocked())
            ::_exit (1);

        const FileUpdateLock afterRelease (target, 5000);
        ::_exit (afterRelease.isLocked() ? 2 : 3);
    }

    juce::Thread::sleep (300);
    lock.reset();

    int status = 0;
    ASSERT_EQ (::waitpid (child, &status, 0), child);
    ASSERT_TRUE (WIFEXITED (status));
    EXPECT_EQ (WEXITSTATUS (status), 2);
}

TEST_F (FileUpdateLockTest, AFolderThatCannotHoldTheLockFileGivesNoLock)
{
    const auto notAFolder = getFolder().getChildFile ("plain");
    ASSERT_TRUE (notAFolder.replaceWithText ("x"));
    EXPECT_FALSE (FileUpdateLock (notAFolder.getChildFile ("User.filter"), 20).isLocked());
}
