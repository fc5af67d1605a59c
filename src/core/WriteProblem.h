#pragma once

#include <juce_core/juce_core.h>

/** Why a change to one of the user's shared files could not be written now, and which file or folder it concerns:
    what the user is told when the change is kept for a later write. A plain value; any thread.
*/
struct WriteProblem
{
    enum class Kind
    {
        none,         // nothing went wrong
        busy,         // another instance kept the file's update lock for the whole wait (waitedMs)
        stillBusy,    // another instance still held the lock that this action had already waited for (waitedMs)
        busyWithJob,  // a job of the plug-in running in this process (an import, a deletion...) holds the lock
        cannotOpen,   // a file the write needs (the lock file, or the file itself) cannot be opened
        readOnlyFile, // the file itself is made read-only, in a folder that can be written
        noFolder,     // the folder does not exist and cannot be made (an unmounted drive behind a link...)
        readOnly,     // the folder cannot be written
        diskFull,     // the disk that holds the folder has no room left
        refused       // any other refusal of the file system
    };

    Kind kind = Kind::none;
    juce::File file;            // the busy kinds, cannotOpen and readOnlyFile: that file; the others: the folder
    juce::String systemMessage; // the system's own words for a refusal, where they add something
    int waitedMs = 0;           // busy: how long the lock was waited for (0: tried once); stillBusy: the earlier wait

    bool isProblem() const noexcept { return kind != Kind::none; }
    /** Another holder has the lock for now: a later try may well write. */
    bool isBusy() const noexcept { return kind == Kind::busy || kind == Kind::stillBusy || kind == Kind::busyWithJob; }

    /** One sentence for the user, naming the file or folder ("The disk is full:" and the folder on a line of its
        own). Empty for none. */
    juce::String describe() const;

    /** Another holder kept the file's update lock for the whole of waitedMs (0: the lock was tried once). */
    static WriteProblem busy (const juce::File& file, int waitedMs);
    /** Another holder still kept it after this action had already waited waitedMs for it. */
    static WriteProblem stillBusy (const juce::File& file, int waitedMs);
    /** A job of this process holds it. */
    static WriteProblem busyWithJob (const juce::File& file);

    /** The file is there but may not be read (its permissions). */
    static WriteProblem unreadable (const juce::File& file);
    /** The file is there and may be read, but is made read-only. */
    static WriteProblem readOnlyFile (const juce::File& file);

    /** What keeps files from being made in the folder: it is missing, or cannot be written; else a refusal. */
    static WriteProblem ofFolder (const juce::File& folder);

    /** Whether files can be made in the folder, judged with the identity files are opened with. */
    static bool isWritableFolder (const juce::File& folder);

    /** What the error number of a failed open, write or rename of the file stands for: a folder that is missing,
        a full disk, a folder that cannot be written, a file that cannot be opened (with the system's words), or
        any other refusal. */
    static WriteProblem fromErrorNumber (int errorNumber, const juce::File& file);
};
