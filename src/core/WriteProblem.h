#pragma once

#include <juce_core/juce_core.h>

/** Why a change to one of the user's shared files could not be written now, and which file or folder it concerns:
    what the user is told when the change is kept for a later write. A plain value; any thread.
*/
struct WriteProblem
{
    enum class Kind
    {
        none,       // nothing went wrong
        busy,       // another instance kept the file's update lock past the wait
        cannotOpen, // a file the write needs (the lock file, or the file itself) cannot be opened
        readOnly,   // the folder cannot be written
        diskFull,   // the disk that holds the folder has no room left
        refused     // any other refusal of the file system
    };

    Kind kind = Kind::none;
    juce::File file;            // busy and cannotOpen: that file; the others: the folder
    juce::String systemMessage; // the system's own words for a refusal, where they add something

    bool isProblem() const noexcept { return kind != Kind::none; }

    /** One sentence for the user, naming the file or folder ("The disk is full:" and the folder on a line of its
        own). Empty for none. */
    juce::String describe() const;

    /** Another instance kept the file's update lock for longer than the wait. */
    static WriteProblem busy (const juce::File& file);

    /** The file is there but may not be read (its permissions). */
    static WriteProblem unreadable (const juce::File& file);

    /** Whether files can be made in the folder, judged with the identity files are opened with. */
    static bool isWritableFolder (const juce::File& folder);

    /** What the error number of a failed open, write or rename of the file stands for: a full disk, a folder that
        cannot be written, a file that cannot be opened (with the system's words), or any other refusal. */
    static WriteProblem fromErrorNumber (int errorNumber, const juce::File& file);
};
