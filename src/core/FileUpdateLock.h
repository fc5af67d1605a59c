#pragma once

#include <juce_core/juce_core.h>

#include "core/WriteProblem.h"

/** Holds the exclusive right to read, change and rewrite one file that several plug-in instances share, in one
    process or in several. The lock is an advisory lock on a hidden sibling ("." + the file's name + ".lock"),
    which stays in place, so whoever waits always waits on the same file; it is released when this is destroyed.
    A holder reads the file again under the lock, applies only its own changes and replaces the file atomically.

    The lock needs only read access to its file, so a lock file that another user left behind (a host once run as
    root) or a folder of that name locks as well as our own file does. Waits at most the given time and never blocks
    beyond it, so a stuck holder in another process cannot freeze a host; on timeout, or when the lock file can be
    neither created nor opened, isLocked() is false, getProblem() says why, and the caller writes nothing. On the
    message thread a wait that ran out holds for the rest of the message (one user action): later attempts on the
    same file in it try once without waiting, so an action that touches the file for several items waits once.

    Nothing waits while the message thread is held off: a thread that holds it off (juce::MessageManagerLock) tries
    once. A job asking it to wait while it holds the message thread off (WorkerMessageLock) is a programming error
    that asserts: a job takes its locks first, which a host's thread that builds the editor cannot. The message
    thread does not wait for a lock that a job of this process holds (another thread, which takes the message
    thread between its steps): it gives up at once, and the problem says so. Any thread; one holder per thread and file (a second lock of the same file
    on one thread waits for the first).
*/
class FileUpdateLock
{
public:
    static constexpr int defaultTimeoutMs = 2000;

    explicit FileUpdateLock (const juce::File& target, int timeoutMs = defaultTimeoutMs);
    ~FileUpdateLock();

    bool isLocked() const noexcept { return descriptor >= 0; }

    /** Why the lock is not held: busy (another instance kept it past the wait, or still held it after this action's
        earlier wait ran out, or a job of this process holds it), the folder is missing or read-only, or the lock
        file cannot be opened (named, with the system's words). None while locked. */
    const WriteProblem& getProblem() const noexcept { return problem; }

    /** Any thread. The thread of a job of this process (neither the caller nor the message thread) that holds the
        file's lock; none when no such job holds it. Whoever must not act against the job waits until this is none. */
    static juce::Thread::ThreadID findJobHolder (const juce::File& target);

    /** The sibling that carries the lock. */
    static juce::File getLockFile (const juce::File& target);

private:
    int descriptor = -1;
    juce::String lockPath; // while locked
    WriteProblem problem;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileUpdateLock)
};
