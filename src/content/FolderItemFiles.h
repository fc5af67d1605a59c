#pragma once

#include <functional>
#include <optional>

#include "content/KeptItemEdits.h"

/**
    The file steps of a save and a rename of a folder's item, made with the folder's update lock held: one path for
    what the folder's source makes at once (DirectoryContent) and for what it handed over to the process's writer and
    is made after the source went (HandedOverItemWrites). The edits of the items not written yet follow each step, as
    the caller's Follower keeps and holds them: a save ends the item's older edits, kept so before it writes, and a
    rename moves them to the new name and ends those of a file the new name had. Any thread.
*/
class FolderItemFiles
{
public:
    /** Writes an item file; false, with errno, when it could not. */
    using ItemFileWrite = std::function<bool (const juce::File& file)>;

    /** Where the edits not written yet of the folder's items wait. */
    struct Follower
    {
        /** Keeps the renames and ends of changes beside the folder where a later reader may apply edits they reach;
            the files written, to be deleted again should the step fail. None: the step is not to be made (a stopped
            job, or an end that could not be kept). */
        std::function<std::optional<juce::Array<juce::File>> (const KeptItemEdits& changes)> keep;
        /** Once the step is made: the edits waiting in memory follow changes. May be empty. */
        std::function<void (const KeptItemEdits& changes)> follow;
    };

    /** How a step ended. */
    struct Step
    {
        enum class Outcome
        {
            made,
            refused, // the file is gone, or another has the name (reason says which); nothing was touched
            failed   // the file system refused it (errorNumber); a rename that could not step back left strayName
        };

        Outcome outcome = Outcome::made;
        juce::String reason;
        int errorNumber = 0;
        juce::File file, strayName;

        bool isMade() const noexcept { return outcome == Outcome::made; }
        /** Why it was not made, as one sentence. */
        juce::String describe() const;
    };

    FolderItemFiles (const juce::File& folder, const juce::String& extension, Follower follower);

    /** Gives the item's file the new name, also one that differs only in letter case; refused when the file spelled
        so is gone, the name cannot be a file's, or another file has the new name in any letter case. The edits of the
        item made at or before timeMs go with it. */
    Step rename (const juce::String& oldName, const juce::String& newName, juce::int64 timeMs) const;

    /** Writes the item's file: a new one (isNew), refused when any file has the name in any letter case, or over the
        one spelled so, refused when it is gone. The edits of the item made at or before timeMs end with it. */
    Step write (const juce::String& itemName, bool isNew, const ItemFileWrite& writeFile, juce::int64 timeMs) const;

    /** A Follower for a folder whose source is gone: the changes are kept beside the folder while kept edits wait
        there, and a step whose end could not be kept is not made. */
    static Follower withoutSource (const juce::File& folder);

private:
    const juce::File folder;
    const juce::String extension; // with its dot
    const Follower follower;
};
