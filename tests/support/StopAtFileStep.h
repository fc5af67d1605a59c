#pragma once

#include <functional>

#include <juce_core/juce_core.h>

/**
    Kills another process of the product exactly at one of its file steps, as a host that dies there would leave the
    disk. The test starts this test binary again on one of its DISABLED_ tests (the child), which calls stopAfter
    just before the step; the step is made, the child tells the test through a file and waits, and the test kills it
    with SIGKILL there.

    The steps are the C library's calls this binary defines over the system's, passing each call on unchanged: a
    file's name given by rename(), renameat2() or link() (a file written whole under a name of its own and then given
    its name, AtomicFileWriter and FileRename), and remove() (juce::File::deleteFile).
*/
namespace StopAtFileStep
{
enum class Step
{
    named,  // a file was given the path's name
    removed // the file of the path was deleted
};

/** In the test: starts the child test (its full name), handing it the case and the test's user data, waits until
    it stopped where the case says and kills it there. Empty when it did; else why not, with what the child wrote. */
juce::String killChildWhereItStops (const juce::String& childTest, const juce::String& caseName);

/** In the child: the case the test handed over; empty when the test did not start this process. */
juce::String getCase();

/** In the child, before a plug-in is made: its user data are the test's (each process of the test binary has data of
    its own). */
void shareTestsUserData();

/** In the child, any thread: the first step of that kind on a path that matches stops this process for good, right
    after it was made. */
void stopAfter (Step step, std::function<bool (const juce::String& path)> matches);
} // namespace StopAtFileStep
