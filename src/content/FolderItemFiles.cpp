#include "content/FolderItemFiles.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "content/ItemFiles.h"
#include "core/FileRename.h"
#include "core/FolderListingCache.h"
#include "core/KeptChangesFiles.h"
#include "core/LetterCase.h"
#include "core/RegularFile.h"
#include "core/SafeFileName.h"

namespace
{
using Step = FolderItemFiles::Step;

Step refuse (const juce::String& reason)
{
    return { Step::Outcome::refused, reason, 0, {}, {} };
}

Step fail (int errorNumber, const juce::File& file, const juce::File& strayName = {})
{
    return { Step::Outcome::failed, {}, errorNumber, file, strayName };
}
} // namespace

juce::String FolderItemFiles::Step::describe() const
{
    if (outcome != Outcome::failed)
        return reason;

    return juce::String (std::strerror (errorNumber)) + ".";
}

FolderItemFiles::FolderItemFiles (const juce::File& folderToUse, const juce::String& extensionToUse,
                                  Follower followerToUse)
    : folder (folderToUse), extension (extensionToUse), follower (std::move (followerToUse))
{
}

FolderItemFiles::Step FolderItemFiles::rename (const juce::String& oldName, const juce::String& newName,
                                               juce::int64 timeMs) const
{
    const auto newFile = ItemFiles::isValidItemName (newName)
                             ? SafeFileName::getChild (folder, newName + extension, true)
                             : juce::File();
    const auto oldFile = ItemFiles::findChildFileSpelledSo (folder, oldName, extension);

    if (oldName == newName || newFile == juce::File())
        return refuse ("The new name cannot be a file's.");

    if (! RegularFile::exists (oldFile))
        return refuse ("It was renamed or deleted meanwhile.");

    // A change of letter case only moves the file onto its own new spelling.
    if (! LetterCase::isSameIgnoringCase (oldName, newName) &&
        ItemFiles::findChildFile (folder, newName + extension).exists())
        return refuse ("Another file has the new name.");

    juce::File strayName;

    if (! FileRename::withoutReplacing (oldFile, newFile, &strayName))
    {
        const auto errorNumber = errno;
        FolderListingCache::forget (folder);
        return fail (errorNumber, newFile, strayName);
    }

    FolderListingCache::fileRemoved (oldFile);
    FolderListingCache::fileAdded (newFile);

    // The edits not written yet follow the file; those of a file the new name had before are over.
    KeptItemEdits changes;
    changes.keepEnd (newName, timeMs);
    changes.keepRename (oldName, newName, timeMs);
    follower.keep (changes);

    if (follower.follow != nullptr)
        follower.follow (changes);

    return { Step::Outcome::made, {}, 0, newFile, {} };
}

FolderItemFiles::Step FolderItemFiles::write (const juce::String& itemName, bool isNew, const ItemFileWrite& writeFile,
                                              juce::int64 timeMs) const
{
    const auto file = ! isNew                                ? ItemFiles::findChildFileSpelledSo (folder, itemName, extension)
                      : ItemFiles::isValidItemName (itemName) ? SafeFileName::getChild (folder, itemName + extension, true)
                                                              : juce::File();

    // A new item takes no name that a file has in any letter case; one whose file went meanwhile is not brought back.
    if (isNew && (file == juce::File() || ItemFiles::findChildFile (folder, itemName + extension).exists()))
        return refuse ("Another file of that name was added meanwhile.");

    if (! isNew && ! RegularFile::exists (file))
        return refuse ("It was renamed or deleted meanwhile.");

    // The older edits of the item, wherever they wait, end with the write: kept beside the folder before it, so that
    // a kill right after it never brings them back over what it wrote, and deleted again when it fails.
    KeptItemEdits ended;
    ended.keepEnd (itemName, timeMs);
    const auto endKept = follower.keep (ended);

    if (! endKept.has_value())
        return fail (errno, file);

    if ((isNew && ! folder.createDirectory()) || ! writeFile (file))
    {
        const auto errorNumber = errno;
        KeptChangesFiles::remove (*endKept);
        return fail (errorNumber, file);
    }

    if (isNew)
        FolderListingCache::fileAdded (file);

    if (follower.follow != nullptr)
        follower.follow (ended);

    return { Step::Outcome::made, {}, 0, file, {} };
}

FolderItemFiles::Follower FolderItemFiles::withoutSource (const juce::File& folder)
{
    const auto keep = [folder] (const KeptItemEdits& changes) -> std::optional<juce::Array<juce::File>>
    {
        juce::Array<juce::File> kept;

        // Only kept files another instance's series reads later may hold older edits of those names.
        if (KeptChangesFiles::hasAny (folder) && ! KeptChangesFiles::keep (folder, *changes.toXml(), &kept))
        {
            juce::Logger::writeToLog ("The renames and deletes of items of \"" + folder.getFullPathName() +
                                      "\" could not be kept for their changes kept elsewhere: " +
                                      juce::String (std::strerror (errno)));
            return std::nullopt;
        }

        return kept;
    };

    return { keep, nullptr };
}
