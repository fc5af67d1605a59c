#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "core/FileUpdateLock.h"
#include "support/MessageLoop.h"
#include "support/OtherUser.h"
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

        // Exit code 2 is the pass: not had while held, had after the release. The attempts run on a thread of their
        // own: a forked child shares the parent's message-thread identity, but not its message loop.
        int exitCode = 0;
        std::thread other (
            [this, &exitCode]
            {
                if (FileUpdateLock (target, 50).isLocked())
                    exitCode = 1;
                else
                    exitCode = FileUpdateLock (target, 5000).isLocked() ? 2 : 3;
            });
        other.join();
        ::_exit (exitCode);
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

TEST_F (FileUpdateLockTest, ALockFileOfAnotherUserOrAFolderLocksAndOneThatCannotBeOpenedIsNamed)
{
    const auto lockFile = FileUpdateLock::getLockFile (target);

    // The lock file another user left: a host once run as root makes it, with that user's rights.
    const auto makeLockFile = [&lockFile] (mode_t mode)
    {
        return [&lockFile, mode]
        {
            ASSERT_TRUE (lockFile.create());
            ASSERT_EQ (::chmod (lockFile.getFullPathName().toRawUTF8(), mode), 0);
        };
    };

    const struct
    {
        const char* label;
        std::function<void()> makeLock;
        bool asOtherUser, isLocked;
    } cases[] = {
        { "a folder in its place", [&lockFile] { ASSERT_TRUE (lockFile.createDirectory()); }, false, true },
        { "another user's file", makeLockFile (0644), true, true },
        { "another user's file that may not be read", makeLockFile (0600), true, false },
    };

    for (const auto& c : cases)
    {
        if (c.asOtherUser && ! ScopedOtherUser::isAvailable())
            continue;

        ASSERT_TRUE (target.getParentDirectory().createDirectory());
        ScopedOtherUser::giveAway (getFolder());
        c.makeLock();

        {
            std::optional<ScopedOtherUser> otherUser;

            if (c.asOtherUser)
                otherUser.emplace();

            const FileUpdateLock lock (target, 20);
            EXPECT_EQ (lock.isLocked(), c.isLocked) << c.label;

            if (c.isLocked)
            {
                EXPECT_FALSE (FileUpdateLock (target, 20).isLocked()) << c.label << ": it still excludes";
            }
            else
            {
                EXPECT_EQ (lock.getProblem().describe(),
                           "The file \"" + lockFile.getFullPathName() + "\" cannot be opened (Permission denied).")
                    << c.label;
            }
        }

        ASSERT_TRUE (target.getParentDirectory().deleteRecursively());
    }
}

TEST_F (FileUpdateLockTest, ABusyLockSaysWhoseFileItIsAndWhatHappened)
{
    const struct
    {
        const char* label;
        bool heldByJob;        // a thread of this process holds it, as a job does; else another instance does
        bool afterAWaitRanOut; // the same message waited for it in vain before
        juce::String reason;
        bool waits;
    } cases[] = {
        { "another instance kept it for the whole wait", false, false,
          "Another instance of the plug-in kept \"User.filter\" locked for more than 300 milliseconds.", true },
        { "a retry in the same message", false, true,
          "Another instance of the plug-in still held \"User.filter\" locked, after this action had already waited "
          "20 milliseconds for it.",
          false },
        { "a job of this process holds it", true, false,
          "A job of the plug-in that is still running (an import, a deletion or a rewrite) held \"User.filter\" "
          "locked.",
          false },
    };

    for (const auto& c : cases)
    {
        juce::WaitableEvent taken, released;
        std::optional<FileUpdateLock> otherInstance;
        std::thread job;

        if (c.heldByJob)
        {
            job = std::thread (
                [this, &taken, &released]
                {
                    const FileUpdateLock lock (target);
                    taken.signal();
                    released.wait (10000);
                });
            ASSERT_TRUE (taken.wait (5000)) << c.label;
        }
        else
        {
            otherInstance.emplace (target);
        }

        if (c.afterAWaitRanOut)
        {
            EXPECT_FALSE (FileUpdateLock (target, 20).isLocked()) << c.label;
        }

        // The test thread is the message thread, where one user action runs in one message.
        const auto start = juce::Time::getMillisecondCounterHiRes();
        const FileUpdateLock waiter (target, 300);
        const auto waitedMs = juce::Time::getMillisecondCounterHiRes() - start;

        EXPECT_FALSE (waiter.isLocked()) << c.label;
        EXPECT_EQ (waiter.getProblem().describe(), c.reason) << c.label;
        EXPECT_EQ (waitedMs > 200.0, c.waits) << c.label << ": " << waitedMs << " ms";

        released.signal();

        if (job.joinable())
            job.join();

        // The next message is another action.
        otherInstance.reset();
        MessageLoop::pump();
    }
}

TEST_F (FileUpdateLockTest, AJobLocksWhileTheMessageThreadsWaitsRunOutAndAreForgotten)
{
    // The message thread notes each wait that ran out and forgets it with the next message, while a job takes and lets
    // go of another file's lock as fast as it can: the job never looks at what the message thread notes.
    const auto jobTarget = getFolder().getChildFile ("settings/Other.filter");
    const FileUpdateLock otherInstance (target);
    ASSERT_TRUE (otherInstance.isLocked());

    std::atomic<bool> done { false };
    std::atomic<int> numJobLocks { 0 }, numRefused { 0 };
    std::thread job (
        [&]
        {
            while (! done.load())
                (FileUpdateLock (jobTarget, 0).isLocked() ? numJobLocks : numRefused)++;
        });

    int numTimedOut = 0;

    for (int i = 0; i < 200; ++i)
    {
        numTimedOut += FileUpdateLock (target, 1).isLocked() ? 0 : 1;
        MessageLoop::pump (1);
    }

    done = true;
    job.join();

    EXPECT_EQ (numTimedOut, 200);
    EXPECT_GT (numJobLocks.load(), 0);
    EXPECT_EQ (numRefused.load(), 0);
}

TEST (BusyLockWait, IsToldInMillisecondsOrInSecondsToATenth)
{
    // A job's lock gets what is left of its time, a little short of the whole seconds it was given.
    const std::pair<int, const char*> waits[] = {
        { 300, "300 milliseconds" }, { 999, "999 milliseconds" }, { 1000, "1 second" },
        { 1998, "2 seconds" },       { 2000, "2 seconds" },       { 2540, "2.5 seconds" },
    };

    for (const auto& [milliseconds, words] : waits)
        EXPECT_EQ (WriteProblem::busy (juce::File ("/data/User.filter"), milliseconds).describe(),
                   juce::String ("Another instance of the plug-in kept \"User.filter\" locked for more than ") + words +
                       ".")
            << milliseconds;
}
