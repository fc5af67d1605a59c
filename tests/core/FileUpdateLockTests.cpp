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
    // The child is forked before the lock is taken: a forked child would otherwise share the locked open file.
    int pipeEnds[2];
    ASSERT_EQ (::pipe (pipeEnds), 0);

    const auto child = ::fork();
    ASSERT_GE (child, 0);

    if (child == 0)
    {
        char byte = 0;
        ::close (pipeEnds[1]);

        if (::read (pipeEnds[0], &byte, 1) != 1)
            ::_exit (4);

        // Exit code 2 is the pass: not had while held, had after the release.
        if (FileUpdateLock (target, 50).isLocked())
            ::_exit (1);

        ::_exit (FileUpdateLock (target, 5000).isLocked() ? 2 : 3);
    }

    ::close (pipeEnds[0]);

    {
        const FileUpdateLock lock (target);
        ASSERT_TRUE (lock.isLocked());
        ASSERT_EQ (::write (pipeEnds[1], "x", 1), 1);
        juce::Thread::sleep (300);
    }

    ::close (pipeEnds[1]);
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
