#pragma once

#include <juce_core/juce_core.h>

/** Holds the exclusive right to read, change and rewrite one file that several plug-in instances share, in one
    process or in several. The lock is an advisory lock on a hidden sibling ("." + the file's name + ".lock"),
    which stays in place, so whoever waits always waits on the same file; it is released when this is destroyed.
    A holder reads the file again under the lock, applies only its own changes and replaces the file atomically.

    Waits at most the given time and never blocks beyond it, so a stuck holder in another process cannot freeze a
    host; on timeout, or when the lock file cannot be created (a read-only folder), isLocked() is false and the
    caller writes nothing. Any thread; one holder per thread and file.
*/
class FileUpdateLock
{
public:
    explicit FileUpdateLock (const juce::File& target, int timeoutMs = 2000);
    ~FileUpdateLock();

    bool isLocked() const noexcept { return descriptor >= 0; }

    /** The sibling that carries the lock. */
    static juce::File getLockFile (const juce::File& target);

private:
    int descriptor = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileUpdateLock)
};
