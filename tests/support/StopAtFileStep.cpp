#include "support/StopAtFileStep.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sys/syscall.h>
#include <unistd.h>

#include "support/MessageLoop.h"
#include "support/ScopedEnvironment.h"

namespace
{
// What the test hands the child: the case, and the file whose making tells the test that the child stopped.
const char* const stopCaseVariable = "TARNOVEX_TEST_STOP_CASE";
const char* const stoppedFileVariable = "TARNOVEX_TEST_STOPPED_FILE";
const char* const userDataVariable = "TARNOVEX_TEST_STOP_USER_DATA";

// A child that was never killed ends once its test went, rather than waiting on without it.
constexpr unsigned int orphanLookIntervalUs = 100000;

struct ArmedStop
{
    StopAtFileStep::Step step;
    std::function<bool (const juce::String&)> matches;
};

std::atomic<bool> isStopArmed { false };

std::mutex& armedStopLock()
{
    static std::mutex lock;
    return lock;
}

ArmedStop& armedStop()
{
    static ArmedStop stop;
    return stop;
}

/** After a step that was made: stops for good when it is the one armed. Leaves errno as the step set it. */
void stopIfArmed (StopAtFileStep::Step step, const char* path)
{
    if (! isStopArmed.load())
        return;

    const auto reason = errno;

    {
        const std::lock_guard<std::mutex> guard (armedStopLock());
        auto& stop = armedStop();

        if (! isStopArmed.load() || stop.step != step || ! stop.matches (juce::String::fromUTF8 (path)))
        {
            errno = reason;
            return;
        }

        isStopArmed = false;
    }

    const auto parent = ::getppid();

    if (const auto* stopped = std::getenv (stoppedFileVariable))
        ::close (::open (stopped, O_CREAT | O_WRONLY | O_CLOEXEC, 0644));

    while (::getppid() == parent)
        ::usleep (orphanLookIntervalUs);

    ::_exit (EXIT_FAILURE);
}
} // namespace

//======================================================================================================================
// The C library's calls, each made through the system's own and then looked at.
extern "C"
{
    int rename (const char* from, const char* to) noexcept
    {
        const auto result = ::renameat (AT_FDCWD, from, AT_FDCWD, to);

        if (result == 0)
            stopIfArmed (StopAtFileStep::Step::named, to);

        return result;
    }

    int renameat2 (int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags) noexcept
    {
        const auto result = (int) ::syscall (SYS_renameat2, fromFolder, from, toFolder, to, flags);

        if (result == 0)
            stopIfArmed (StopAtFileStep::Step::named, to);

        return result;
    }

    int link (const char* from, const char* to) noexcept
    {
        const auto result = ::linkat (AT_FDCWD, from, AT_FDCWD, to, 0);

        if (result == 0)
            stopIfArmed (StopAtFileStep::Step::named, to);

        return result;
    }

    int remove (const char* path) noexcept
    {
        auto result = ::unlink (path);

        if (result != 0 && errno == EISDIR)
            result = ::rmdir (path);

        if (result == 0)
            stopIfArmed (StopAtFileStep::Step::removed, path);

        return result;
    }
}

//======================================================================================================================
juce::String StopAtFileStep::killChildWhereItStops (const juce::String& childTest, const juce::String& caseName)
{
    const auto stopped = juce::File::createTempFile ("stopped");
    const ScopedEnvironment stopCase { stopCaseVariable, caseName.toRawUTF8() };
    const ScopedEnvironment stoppedFile { stoppedFileVariable, stopped.getFullPathName().toRawUTF8() };
    const ScopedEnvironment userData { userDataVariable, std::getenv ("XDG_DATA_HOME") };
    juce::ChildProcess child;

    if (! child.start (
            juce::StringArray { juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
                                "--gtest_filter=" + childTest, "--gtest_also_run_disabled_tests" }))
        return "the other process did not start";

    // A child that fails ends on its own; one whose step never comes is killed after the time.
    MessageLoop::pumpUntil ([&] { return stopped.exists() || ! child.isRunning(); }, 120000);
    const auto hasStopped = stopped.exists();
    child.kill();
    const auto output = child.readAllProcessOutput();
    child.waitForProcessToFinish (10000);
    stopped.deleteFile();
    return hasStopped ? juce::String() : "the other process did not stop where it was to: " + output;
}

juce::String StopAtFileStep::getCase()
{
    const auto* stopCase = std::getenv (stopCaseVariable);
    return stopCase != nullptr ? juce::String::fromUTF8 (stopCase) : juce::String();
}

void StopAtFileStep::shareTestsUserData()
{
    if (const auto* userData = std::getenv (userDataVariable))
        ::setenv ("XDG_DATA_HOME", userData, 1);
}

void StopAtFileStep::stopAfter (Step step, std::function<bool (const juce::String& path)> matches)
{
    const std::lock_guard<std::mutex> guard (armedStopLock());
    armedStop() = { step, std::move (matches) };
    isStopArmed = true;
}
