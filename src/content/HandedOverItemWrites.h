#pragma once

#include <functional>

#include "core/HandedOverWrites.h"

/**
    The saves and renames of a folder's item files that a source hands over to the process's writer
    (HandedOverWrites) when whoever asked for them can wait for the folder no longer: each is made, with the folder's
    update lock held, from what it was given alone. As the source's own do, a save ends the item's older edits kept
    beside the folder (KeptChangesFiles) before it writes, and takes that back when the write fails, and a rename
    moves them; both tell the process's other sources of the folder (FileWrittenNotice), which read it again. What
    cannot be made says why, in the writer's log. Any thread.
*/
class HandedOverItemWrites
{
public:
    /** Writes an item file; false, with errno, when it could not. */
    using ItemFileWrite = std::function<bool (const juce::File& file)>;

    /** Writes the item named so: over its file, or over the one of its name in other letters (otherSpelling, when the
        save meant that one), which takes the name as typed, or as a new file. The kept edits of the item made before
        takenMs end. */
    static HandedOverWrites::Write save (const juce::File& folder, const juce::String& extension,
                                         const juce::String& itemName, const juce::String& otherSpelling,
                                         ItemFileWrite write, juce::int64 takenMs);

    /** Gives the item's file the new name, also one that differs only in letter case; refused when the file is gone or
        another has the new name. onRenamed: message thread, once made. */
    static HandedOverWrites::Write rename (const juce::File& folder, const juce::String& extension,
                                           const juce::String& oldName, const juce::String& newName,
                                           std::function<void()> onRenamed);

private:
    HandedOverItemWrites() = delete;
};
