#pragma once

#include <atomic>
#include <memory>
#include <optional>

#include "content/FolderItemFiles.h"
#include "content/ItemAttributes.h"
#include "content/SaveTarget.h"
#include "core/HandedOverWrites.h"

class DirectoryContent;

/**
    The saves and renames of a folder's items that a source hands over to the process's writer (HandedOverWrites)
    when whoever asked for them can wait for the folder no longer. Each is kept beside the folder as it is handed over
    (KeptItemWork), so that a process killed before the writer made it loses nothing: the next start makes it. The
    writer makes each, with the folder's update lock held, through the source while it lives, as the source makes it
    at once (ContentSource::makeHandedOverSave): the list, the marks and the edits not written yet follow. Once the
    source is gone, the same file steps (FolderItemFiles) are made from what was handed over alone, the favourite mark
    follows in the source's favourites file, and the process's other sources of the folder hear of it
    (FileWrittenNotice). Made, its kept file goes; what cannot be made says why, in the writer's log, and stays kept
    for the next start to make or tell; what another process's next start took meanwhile is not made again. A save
    replaces only what the user confirmed replacing (SaveTarget), and is made under a free name, told (SavedAtClose),
    where something else has the name by then. Any thread.
*/
class HandedOverItemWrites
{
public:
    /** The source that hands work over, while it lives: it sets none as it starts to go. Read with the message thread
        held off. */
    using SourceWhileAlive = std::shared_ptr<std::atomic<DirectoryContent*>>;

    /** What a write needs of its source, also once that is gone. */
    struct Origin
    {
        SourceWhileAlive source;
        juce::File folder;
        juce::String extension; // with its dot
        juce::File favouritesFile;
        SaveTarget::Digest digest; // of the folder's item files
    };

    /** A save as the user confirmed it. */
    struct Save
    {
        juce::String itemName; // as typed
        SaveTarget target;     // what it may replace
        std::optional<ItemAttributes> editedFrom;
        juce::String content; // takeContent's
        juce::int64 takenMs = 0;
    };

    /** Message thread, as the save is handed over. Writes it, of the content taken at takenMs, over the file it
        confirmed replacing, first giving that one the name as typed with its favourite mark where it is spelled
        otherwise, or as a new file; under a free name where the folder no longer holds what it may replace there.
        write: the content made ready, for when the source is gone. */
    static HandedOverWrites::Write save (const Origin& origin, const Save& save, FolderItemFiles::ItemFileWrite write);

    /** Message thread, as the rename is handed over. Gives the item's file the new name, also one that differs only in
        letter case, with its marks; refused when the file is gone or another has the new name. onRenamed: message
        thread, once this writer made it. */
    static HandedOverWrites::Write rename (const Origin& origin, const juce::String& oldName,
                                           const juce::String& newName, std::function<void()> onRenamed);

    /** With the folder's lock held and, while the source lives, the message thread held off: makes the save through
        source as it makes one at once, or, without it (none), from write, where SaveTarget::findPlace puts it; one
        made under a free name is told (SavedAtClose). A failed Result says why nothing was made. */
    static juce::Result makeSave (const Origin& origin, DirectoryContent* source, const Save& save,
                                  const FolderItemFiles::ItemFileWrite& write);

private:
    HandedOverItemWrites() = delete;
};
