#pragma once

#include <optional>

#include "content/HandedOverItemWrites.h"
#include "content/ItemAttributes.h"

/**
    The saves and renames handed over (HandedOverItemWrites) that the process could not make before it ended, as
    another process held the folder: kept in files of their own beside the folder (KeptChangesFiles) until the next
    source of the folder, in this process or another, has read its first list. That source's writer then makes them
    through it, in the order they were asked for, with the folder's update lock held, as it makes work handed over
    (ContentSource::makeHandedOverSave): the list, the marks and the edits not written yet follow. What cannot be made
    then is told as changes made earlier (onKeptChangesRefused). A file of kept work is outside input: one with a name
    that no item can have is set aside whole (DamagedFile). Any thread.
*/
class KeptItemWork
{
public:
    /** Keeps a save for the next start; false, with errno, when it could not be. */
    [[nodiscard]] static bool keepSave (const juce::File& folder, const juce::String& itemName,
                                        const juce::String& meant, const std::optional<ItemAttributes>& editedFrom,
                                        const juce::String& content, juce::int64 takenMs);
    /** Keeps a rename for the next start; false, with errno, when it could not be. */
    [[nodiscard]] static bool keepRename (const juce::File& folder, const juce::String& oldName,
                                          const juce::String& newName);

    /** Whether work is kept beside the folder, as the folder's listing has it now. */
    static bool isAnyKept (const juce::File& folder);

    /** The write that makes the work kept beside the folder through the source it comes from, and deletes what it made
        or told; once that source is gone it makes nothing, and the work stays kept. */
    static HandedOverWrites::Write make (const HandedOverItemWrites::Origin& origin);

private:
    KeptItemWork() = delete;
};
