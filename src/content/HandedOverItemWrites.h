#pragma once

#include <atomic>
#include <memory>
#include <optional>

#include "content/FolderItemFiles.h"
#include "content/ItemAttributes.h"
#include "core/HandedOverWrites.h"

class ContentSource;

/**
    The saves and renames of a folder's items that a source hands over to the process's writer (HandedOverWrites)
    when whoever asked for them can wait for the folder no longer. Each is made, with the folder's update lock held,
    through the source while it lives, as the source makes it at once (ContentSource::makeHandedOverSave): the list, the
    marks and the edits not written yet follow. Once the source is gone, the same file steps (FolderItemFiles) are made
    from what was handed over alone, the favourite mark follows in the source's favourites file, and the process's
    other sources of the folder hear of it (FileWrittenNotice). What cannot be made says why, in the writer's log. Any
    thread.
*/
class HandedOverItemWrites
{
public:
    /** The source that hands work over, while it lives: it sets none as it starts to go. Read with the message thread
        held off. */
    using SourceWhileAlive = std::shared_ptr<std::atomic<ContentSource*>>;

    /** What a write needs of its source, also once that is gone. */
    struct Origin
    {
        SourceWhileAlive source;
        juce::File folder;
        juce::String extension; // with its dot
        juce::File favouritesFile;
    };

    /** Writes the item named so, of the content taken at takenMs: over its file, or over the one of its name in other
        letters (meant, when the save meant that one), which first takes the name as typed with its favourite mark, or
        as a new file. write: the content made ready, for when the source is gone. */
    static HandedOverWrites::Write save (const Origin& origin, const juce::String& itemName, const juce::String& meant,
                                         const std::optional<ItemAttributes>& editedFrom, const juce::String& content,
                                         FolderItemFiles::ItemFileWrite write, juce::int64 takenMs);

    /** Gives the item's file the new name, also one that differs only in letter case, with its marks; refused when
        the file is gone or another has the new name. onRenamed: message thread, once made. */
    static HandedOverWrites::Write rename (const Origin& origin, const juce::String& oldName,
                                           const juce::String& newName, std::function<void()> onRenamed);

private:
    HandedOverItemWrites() = delete;
};
