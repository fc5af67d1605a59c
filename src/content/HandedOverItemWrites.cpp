#include "content/HandedOverItemWrites.h"

#include <cerrno>
#include <cstring>

#include "content/ItemFiles.h"
#include "content/KeptItemEdits.h"
#include "core/FileRename.h"
#include "core/FileWrittenNotice.h"
#include "core/FolderListingCache.h"
#include "core/KeptChangesFiles.h"
#include "core/LetterCase.h"
#include "core/RegularFile.h"
#include "core/SafeFileName.h"

namespace
{
juce::Result failWithErrorNumber (int errorNumber)
{
    return juce::Result::fail (juce::String (std::strerror (errorNumber)) + ".");
}

/** Keeps the changes beside the folder while kept files there may hold edits they reach; the files written. */
bool keepChanges (const juce::File& folder, const KeptItemEdits& changes, juce::Array<juce::File>& kept)
{
    return ! KeptChangesFiles::hasAny (folder) || KeptChangesFiles::keep (folder, *changes.toXml(), &kept);
}
} // namespace

HandedOverWrites::Write HandedOverItemWrites::save (const juce::File& folder, const juce::String& extension,
                                                    const juce::String& itemName, const juce::String& otherSpelling,
                                                    ItemFileWrite write, juce::int64 takenMs)
{
    const auto make = [folder, extension, itemName, otherSpelling, write, takenMs]
    {
        const FolderListingCache::Scope oneListing;
        const auto typed = SafeFileName::getChild (folder, itemName + extension, true);
        const auto spelledSo = ItemFiles::findChildFileSpelledSo (folder, itemName, extension);
        const auto other = otherSpelling.isNotEmpty()
                               ? ItemFiles::findChildFileSpelledSo (folder, otherSpelling, extension)
                               : juce::File();
        const auto isOver = RegularFile::exists (spelledSo) || RegularFile::exists (other);

        // One name, one file: a file of the name in other letters that came meanwhile is not written beside.
        if (typed == juce::File() ||
            (! isOver && ItemFiles::findChildFile (folder, itemName + extension).existsAsFile()))
            return juce::Result::fail ("Another file of that name was added meanwhile.");

        // The older edits of the item end with the save, kept so before it, as a save of the instance does.
        KeptItemEdits ended;
        ended.keepEnd (itemName, takenMs);

        if (otherSpelling.isNotEmpty())
            ended.keepEnd (otherSpelling, takenMs);

        juce::Array<juce::File> endKept;

        if (! keepChanges (folder, ended, endKept))
            return failWithErrorNumber (errno);

        auto file = RegularFile::exists (spelledSo) ? spelledSo : typed;
        const auto isWritten = [&]
        {
            if (! RegularFile::exists (spelledSo) && RegularFile::exists (other) &&
                ! FileRename::withoutReplacing (other, typed))
                return false;

            return folder.createDirectory() && write (file);
        }();

        if (! isWritten)
        {
            const auto errorNumber = errno;
            KeptChangesFiles::remove (endKept);
            return failWithErrorNumber (errorNumber);
        }

        FileWrittenNotice::tell (folder, nullptr);
        return juce::Result::ok();
    };

    return { folder, "Saving \"" + itemName + "\"", make, nullptr };
}

HandedOverWrites::Write HandedOverItemWrites::rename (const juce::File& folder, const juce::String& extension,
                                                      const juce::String& oldName, const juce::String& newName,
                                                      std::function<void()> onRenamed)
{
    const auto make = [folder, extension, oldName, newName]
    {
        const FolderListingCache::Scope oneListing;
        const auto oldFile = ItemFiles::findChildFileSpelledSo (folder, oldName, extension);
        const auto newFile = SafeFileName::getChild (folder, newName + extension, true);

        if (! RegularFile::exists (oldFile))
            return juce::Result::fail ("It was renamed or deleted meanwhile.");

        // A change of letter case only moves the file onto its own new spelling.
        if (newFile == juce::File() || (! LetterCase::isSameIgnoringCase (oldName, newName) &&
                                        ItemFiles::findChildFile (folder, newName + extension).exists()))
            return juce::Result::fail ("Another file has the new name.");

        if (! FileRename::withoutReplacing (oldFile, newFile))
            return failWithErrorNumber (errno);

        // The edits not written yet follow the file; those of a file the new name had before are over.
        KeptItemEdits changes;
        const auto timeMs = juce::Time::currentTimeMillis();
        changes.keepEnd (newName, timeMs);
        changes.keepRename (oldName, newName, timeMs);
        juce::Array<juce::File> kept;

        if (! keepChanges (folder, changes, kept))
            juce::Logger::writeToLog ("The rename of \"" + oldName +
                                      "\" could not be kept for the changes kept beside \"" + folder.getFullPathName() +
                                      "\": " + juce::String (std::strerror (errno)));

        FileWrittenNotice::tell (folder, nullptr);
        return juce::Result::ok();
    };

    return { folder, "Renaming \"" + oldName + "\" to \"" + newName + "\"", make, std::move (onRenamed) };
}
