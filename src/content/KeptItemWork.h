#pragma once

#include "content/HandedOverItemWrites.h"

/**
    The saves and renames handed over (HandedOverItemWrites), kept in files of their own beside the folder
    (KeptChangesFiles) as they are handed over, until the process's writer made them, or, where the process could not
    before it ended (another process held the folder, or it was killed), until the next source of the folder, in this
    process or another, has read its first list. That source's writer then makes them through it, in the order they
    were asked for, with the folder's update lock held, as it makes work handed over (HandedOverItemWrites::makeSave):
    the list, the marks and the edits not written yet follow, and a save replaces only what the user confirmed
    replacing. Each file goes once its work is made or told. What cannot be made then is told as changes made earlier
    (onKeptChangesRefused). A file of kept work is outside input: one with a name that no item can have, or a save
    whose content does not read whole as an item, is set aside whole (DamagedFile). One kept by an earlier version
    does not say what its save may replace: it replaces nothing. Any thread.
*/
class KeptItemWork
{
public:
    /** Keeps a save for the writer or the next start, the files written into written when given; false, with errno,
        when it could not be kept. */
    [[nodiscard]] static bool keepSave (const juce::File& folder, const HandedOverItemWrites::Save& save,
                                        juce::Array<juce::File>* written = nullptr);
    /** Keeps a rename so. */
    [[nodiscard]] static bool keepRename (const juce::File& folder, const juce::String& oldName,
                                          const juce::String& newName, juce::Array<juce::File>* written = nullptr);

    /** Whether work is kept beside the folder, as the folder's listing has it now. */
    static bool isAnyKept (const juce::File& folder);

    /** The write that makes the work kept beside the folder through the source it comes from, and deletes what it made
        or told; once that source is gone it makes nothing, and the work stays kept. */
    static HandedOverWrites::Write make (const HandedOverItemWrites::Origin& origin);

private:
    KeptItemWork() = delete;
};
