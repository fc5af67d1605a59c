#include "content/HandedOverItemWrites.h"

#include "content/ContentSource.h"
#include "content/ItemFiles.h"
#include "content/KeptItemWork.h"
#include "core/FileWrittenNotice.h"
#include "core/FolderListingCache.h"
#include "core/RegularFile.h"
#include "core/WorkerMessageLock.h"

namespace
{
using Origin = HandedOverItemWrites::Origin;

/** Makes the write through its source, with the message thread held off, while the source lives; none once it is
    gone. */
std::optional<juce::Result> makeThroughSource (const Origin& origin,
                                               const std::function<juce::Result (ContentSource&)>& make)
{
    std::optional<juce::Result> made;

    WorkerMessageLock::run (
        [&]
        {
            if (auto* source = origin.source->load())
                made = make (*source);

            return true;
        });

    return made;
}

/** The item files of a source that is gone. */
FolderItemFiles filesWithoutSource (const Origin& origin)
{
    return { origin.folder, origin.extension, FolderItemFiles::withoutSource (origin.folder) };
}

/** A rename made without its source: the file, then its favourite mark. */
juce::Result renameWithoutSource (const Origin& origin, const juce::String& oldName, const juce::String& newName,
                                  juce::int64 timeMs)
{
    if (const auto step = filesWithoutSource (origin).rename (oldName, newName, timeMs); ! step.isMade())
        return juce::Result::fail (step.describe());

    ContentSource::moveFavourite (origin.favouritesFile, oldName, newName,
                                  [folder = origin.folder, extension = origin.extension] (const juce::String& name)
                                  { return ItemFiles::isRegularFileSpelledSo (folder, name, extension); });
    FileWrittenNotice::tell (origin.folder, nullptr);
    return juce::Result::ok();
}
} // namespace

HandedOverWrites::Write HandedOverItemWrites::save (const Origin& origin, const juce::String& itemName,
                                                    const juce::String& meant,
                                                    const std::optional<ItemAttributes>& editedFrom,
                                                    const juce::String& content, FolderItemFiles::ItemFileWrite write,
                                                    juce::int64 takenMs)
{
    const auto make = [origin, itemName, meant, editedFrom, content, write, takenMs]
    {
        if (const auto made = makeThroughSource (origin, [&] (ContentSource& source) {
                return source.makeHandedOverSave (itemName, editedFrom, content, takenMs);
            }))
            return *made;

        const FolderListingCache::Scope oneListing;
        const auto isThere = [&origin] (const juce::String& name)
        { return ItemFiles::isRegularFileSpelledSo (origin.folder, name, origin.extension); };

        // A save that changes the letter case of the name it meant renames that file first, as a save made at once.
        if (meant != itemName && ! isThere (itemName) && isThere (meant))
            if (const auto renamed = renameWithoutSource (origin, meant, itemName, takenMs); renamed.failed())
                return renamed;

        const auto step = filesWithoutSource (origin).write (itemName, ! isThere (itemName), write, takenMs);

        if (! step.isMade())
            return juce::Result::fail (step.describe());

        FileWrittenNotice::tell (origin.folder, nullptr);
        return juce::Result::ok();
    };

    const auto keep = [folder = origin.folder, itemName, meant, editedFrom, content, takenMs]
    { return KeptItemWork::keepSave (folder, itemName, meant, editedFrom, content, takenMs); };

    return { origin.folder, "Saving \"" + itemName + "\"", make, nullptr, keep };
}

HandedOverWrites::Write HandedOverItemWrites::rename (const Origin& origin, const juce::String& oldName,
                                                      const juce::String& newName, std::function<void()> onRenamed)
{
    const auto make = [origin, oldName, newName]
    {
        if (const auto made = makeThroughSource (
                origin, [&] (ContentSource& source) { return source.makeHandedOverRename (oldName, newName); }))
            return *made;

        const FolderListingCache::Scope oneListing;
        return renameWithoutSource (origin, oldName, newName, juce::Time::currentTimeMillis());
    };

    const auto keep = [folder = origin.folder, oldName, newName]
    { return KeptItemWork::keepRename (folder, oldName, newName); };

    return { origin.folder, "Renaming \"" + oldName + "\" to \"" + newName + "\"", make, std::move (onRenamed),
             keep };
}
