#include "content/HandedOverItemWrites.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "browser/SavedAtClose.h"
#include "content/DirectoryContent.h"
#include "content/ItemFiles.h"
#include "content/KeptItemWork.h"
#include "core/EditOrder.h"
#include "core/FileWrittenNotice.h"
#include "core/FolderListingCache.h"
#include "core/KeptChangesFiles.h"
#include "core/WorkerMessageLock.h"

namespace
{
using Origin = HandedOverItemWrites::Origin;

/** Makes the write through its source, with the message thread held off, while the source lives; none once it is
    gone. */
std::optional<juce::Result> makeThroughSource (const Origin& origin,
                                               const std::function<juce::Result (DirectoryContent&)>& make)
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

/** Makes the write through its source while it lives, else without it, in one listing of the folder. */
juce::Result makeWithOrWithoutSource (const Origin& origin, const std::function<juce::Result (DirectoryContent&)>& make,
                                      const std::function<juce::Result()>& makeWithoutSource)
{
    if (const auto made = makeThroughSource (origin, make))
        return *made;

    const FolderListingCache::Scope oneListing;
    return makeWithoutSource();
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

/** A save made without its source, where the folder holds what it may replace, or under a free name. */
juce::Result saveWithoutSource (const Origin& origin, const SaveTarget::Place& place,
                                const HandedOverItemWrites::Save& save, const FolderItemFiles::ItemFileWrite& write)
{
    const auto& itemName = place.itemName;
    const auto& meant = save.target.itemName;
    const auto isThere = [&origin] (const juce::String& name)
    { return ItemFiles::isRegularFileSpelledSo (origin.folder, name, origin.extension); };

    // A save that changes the letter case of the name it meant renames that file first, as a save made at once.
    if (place.outcome == SaveTarget::Place::Outcome::confirmed && ! save.target.isNothing() && meant != itemName &&
        ! isThere (itemName) && isThere (meant))
        if (const auto renamed = renameWithoutSource (origin, meant, itemName, save.takenMs); renamed.failed())
            return renamed;

    const auto step = filesWithoutSource (origin).write (itemName, ! isThere (itemName), write, save.takenMs);

    if (! step.isMade())
        return juce::Result::fail (step.describe());

    FileWrittenNotice::tell (origin.folder, nullptr);
    return juce::Result::ok();
}

/** Keeps the work beside the folder as it is handed over: the files kept, or none (logged) when it could not be kept
    now; then it is kept only should the writer end before it is made. */
juce::Array<juce::File> keepAtHandOver (const juce::String& what,
                                        const std::function<bool (juce::Array<juce::File>*)>& keep)
{
    juce::Array<juce::File> files;

    if (! keep (&files))
        juce::Logger::writeToLog (what + " could not be kept beside its folder as it was handed over: " +
                                  juce::String (std::strerror (errno)));

    return files;
}

/** With the folder's lock held: makes work kept as it was handed over, unless another reader of the kept work (a
    next start) took it meanwhile, and then deletes what was kept; what fails stays kept for the next start. */
juce::Result makeKept (const juce::Array<juce::File>& kept, const std::function<juce::Result()>& make)
{
    if (! kept.isEmpty() &&
        std::none_of (kept.begin(), kept.end(), [] (const juce::File& f) { return f.existsAsFile(); }))
        return juce::Result::ok();

    const auto made = make();

    if (made.wasOk())
        KeptChangesFiles::remove (kept);
    else if (! kept.isEmpty())
        return juce::Result::fail (made.getErrorMessage() +
                                   " It stays kept beside the folder, for the next start to try again or tell.");

    return made;
}

/** The write's keep: nothing more for what was kept as it was handed over. */
std::function<bool()> keepAtEnd (const juce::Array<juce::File>& kept, std::function<bool()> keep)
{
    if (! kept.isEmpty())
        return [] { return true; };

    return keep;
}
} // namespace

HandedOverWrites::Write HandedOverItemWrites::save (const Origin& origin, const Save& save,
                                                    FolderItemFiles::ItemFileWrite write)
{
    const auto what = "Saving \"" + save.itemName + "\"";
    const auto keep = [folder = origin.folder, save] (juce::Array<juce::File>* written)
    { return KeptItemWork::keepSave (folder, save, written); };
    const auto kept = keepAtHandOver (what, keep);

    const auto make = [origin, save, write, kept]
    {
        return makeKept (kept,
                         [&]
                         {
                             return makeWithOrWithoutSource (
                                 origin,
                                 [&] (DirectoryContent& source) { return makeSave (origin, &source, save, nullptr); },
                                 [&] { return makeSave (origin, nullptr, save, write); });
                         });
    };

    return { origin.folder, what, make, nullptr, keepAtEnd (kept, [keep] { return keep (nullptr); }) };
}

HandedOverWrites::Write HandedOverItemWrites::rename (const Origin& origin, const juce::String& oldName,
                                                      const juce::String& newName, std::function<void()> onRenamed)
{
    const auto what = "Renaming \"" + oldName + "\" to \"" + newName + "\"";
    const auto keep = [folder = origin.folder, oldName, newName] (juce::Array<juce::File>* written)
    { return KeptItemWork::keepRename (folder, oldName, newName, written); };
    const auto kept = keepAtHandOver (what, keep);
    const auto isMadeHere = std::make_shared<std::atomic<bool>> (false);

    const auto make = [origin, oldName, newName, kept, isMadeHere]
    {
        return makeKept (
            kept,
            [&]
            {
                const auto made = makeWithOrWithoutSource (
                    origin, [&] (DirectoryContent& source) { return source.makeHandedOverRename (oldName, newName); },
                    [&] { return renameWithoutSource (origin, oldName, newName, EditOrder::next()); });
                isMadeHere->store (made.wasOk());
                return made;
            });
    };

    // Only a rename this writer made is the slot's to follow: another process's next start tells nothing here.
    std::function<void()> onMade;

    if (onRenamed != nullptr)
        onMade = [isMadeHere, onRenamed = std::move (onRenamed)]
        {
            if (isMadeHere->load())
                onRenamed();
        };

    return { origin.folder, what, make, onMade, keepAtEnd (kept, [keep] { return keep (nullptr); }) };
}

juce::Result HandedOverItemWrites::makeSave (const Origin& origin, DirectoryContent* source, const Save& save,
                                             const FolderItemFiles::ItemFileWrite& write)
{
    // A free name is none the list shows either: the list takes the new item under it.
    const auto isListed = [source] (const juce::String& name)
    { return source != nullptr && source->findItem (name) != nullptr; };
    const auto place = save.target.findPlace (origin.folder, origin.extension, save.itemName, origin.digest, isListed);
    const auto made = source != nullptr
                          ? source->makeHandedOverSave (place.itemName, save.editedFrom, save.content, save.takenMs)
                          : saveWithoutSource (origin, place, save, write);

    if (made.wasOk() && place.outcome != SaveTarget::Place::Outcome::confirmed)
        SavedAtClose::add ({ save.itemName, place.itemName, place.outcome == SaveTarget::Place::Outcome::gone });

    return made;
}
