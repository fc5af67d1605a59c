/*
 * Restores in two phases that share the staging folder. First unpack() checks and extracts the
 * archive there, then replaceUserData() swaps the staged files with the present ones. Each move of
 * the swap is noted in a SwapLog once it has succeeded, so a failure or cancel part-way can be
 * undone from the log. Progress gives each phase one half of the range. Failures go through
 * fail(), which keeps the sentence that getError() returns.
 */
#include "editor/UserDataRestore.h"

#include "core/ArchiveReader.h"
#include "core/FileRename.h"
#include "core/SafeFileName.h"

namespace
{
const juce::String userStoreName { "UserStore" };

/** Every file below the folder, relative to it with "/", found without following links. */
juce::StringArray listFilesBelow (const juce::File& folder)
{
    // The paths serve twice, below the staging folder and below the user data folder, so they must
    // be relative to the root.
    juce::StringArray paths;

    for (const auto& entry :
         juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles, juce::File::FollowSymlinks::no))
        if (! entry.getFile().isSymbolicLink())
            paths.add (entry.getFile().getRelativePathFrom (folder).replaceCharacter ('\\', '/'));

    return paths;
}

/** Moves a file or folder, making the target's folders first; never over a file that has the target's name. */
bool moveTo (const juce::File& from, const juce::File& to)
{
    // Creating a folder that already exists counts as success, so this fails only when the folders
    // can't be made or the rename is refused.
    return to.getParentDirectory().createDirectory().wasOk() && FileRename::withoutReplacing (from, to);
}

/** What the swap moved aside and what it moved in, to undo it step by step in reverse. */
struct SwapLog
{
    // A pair is added only after its move succeeded, so rolling back touches nothing that stayed
    // in place.
    juce::Array<std::pair<juce::File, juce::File>> movedAside; // original place, place aside
    juce::Array<juce::File> movedIn;

    void rollBack (const juce::File& userStore)
    {
        // The new files have to go first: moveTo() never replaces, so an old file could not return
        // to a name that is still taken.
        for (int i = movedIn.size(); --i >= 0;)
            movedIn.getReference (i).deleteFile();

        // The new UserStore holds only files that came in; the old one goes back in its place.
        for (const auto& [original, aside] : movedAside)
            if (original == userStore)
                userStore.deleteRecursively();

        for (int i = movedAside.size(); --i >= 0;)
            moveTo (movedAside.getReference (i).second, movedAside.getReference (i).first);
    }
};
} // namespace

UserDataRestore::UserDataRestore (const UserDataBackup& backupToUse, const juce::File& staging,
                                  const Limits& limitsToUse)
    : backup (backupToUse), stagingFolder (staging), limits (limitsToUse)
{
}

// The staging folder is deleted whatever the outcome, and replaceUserData() is not entered unless
// the whole archive was unpacked.
bool UserDataRestore::run (const juce::File& archive, juce::Atomic<float>& progress, const std::atomic<bool>& cancel)
{
    error.clear();
    refused.clear();
    progress = 0.0f;

    const auto unpacked = unpack (archive, progress, cancel);
    const auto replaced = unpacked && replaceUserData (progress, cancel);
    stagingFolder.deleteRecursively();

    if (replaced)
        progress = 1.0f;

    return replaced;
}

bool UserDataRestore::unpack (const juce::File& archive, juce::Atomic<float>& progress, const std::atomic<bool>& cancel)
{
    // Files left by an earlier run would otherwise be listed with the new ones and moved into the
    // user data.
    stagingFolder.deleteRecursively();

    if (! stagingFolder.createDirectory())
        return fail ("Couldn't create the folder " + stagingFolder.getFullPathName() + ".");

    ArchiveReader reader (archive, { limits.maxEntries, limits.maxEntryBytes, limits.maxTotalBytes });

    if (! reader.isOpen())
        return fail ("The file is not a readable backup (" + reader.getOpenError() + ").");

    const auto numEntries = reader.getNumEntries();

    for (int i = 0; i < numEntries; ++i)
    {
        if (cancel.load())
            return fail ("The restore was cancelled.");

        // Unpacking fills the first half: with 4 entries the first shows 0.0625 and the last
        // 0.4375.
        progress = (float) ((i + 0.5) / numEntries * 0.5);
        const auto name = reader.getEntryName (i);

        // Other zippers store folders as entries of their own; they carry nothing.
        if (reader.isFolderEntry (i) && SafeFileName::isValidRelativePath (name.dropLastCharacters (1)))
            continue;

        // An empty reason means the entry is accepted so far. The name is tested before the
        // reader's own check, and nothing is extracted once a reason is set.
        auto reason = backup.isBackupEntryName (name) ? reader.checkEntry (i) : juce::String ("not part of a backup");
        const auto target = SafeFileName::getDescendant (stagingFolder, name);

        if (reason.isEmpty() && target == juce::File())
            reason = "not part of a backup";

        // The outcome is read from reason, not from the return value. The cancel flag goes along
        // because the loop itself looks at it only between entries.
        if (reason.isEmpty())
            juce::ignoreUnused (reader.extractEntry (i, target, &cancel, reason));

        if (reason.isNotEmpty())
        {
            refused.add ({ name, reason });
            return fail ("The backup holds an entry that cannot be restored: \"" + name + "\" (" + reason + ").");
        }
    }

    return true;
}

bool UserDataRestore::replaceUserData (juce::Atomic<float>& progress, const std::atomic<bool>& cancel)
{
    // A cancel seen here returns before onBeforeReplace has run, so the plug-in is not told of a
    // replacement that won't happen.
    if (cancel.load())
        return fail ("The restore was cancelled.");

    const auto userData = backup.getUserDataFolder();
    // An unused name keeps the old files apart from any folder left by an earlier run.
    const auto aside = userData.getNonexistentChildFile (".RestoreUserData-previous", {}, false);
    const auto userStore = userData.getChildFile (userStoreName);
    const auto staged = listFilesBelow (stagingFolder);
    SwapLog log;

    const auto undo = [&] (const juce::String& sentence)
    {
        // The roll-back must come before the deletion, since the old files are inside the aside
        // folder until then.
        log.rollBack (userStore);
        aside.deleteRecursively();
        return fail (sentence);
    };

    if (onBeforeReplace != nullptr)
        onBeforeReplace();

    // The old UserStore and default state go as a whole: files the archive lacks must not survive in them.
    for (const auto& whole : { userStore, userData.getChildFile (backup.getDefaultStateFileName()) })
    {
        if (! whole.exists())
            continue;

        const auto place = aside.getChildFile (whole.getFileName());

        if (! moveTo (whole, place))
            return undo ("Couldn't move " + whole.getFullPathName() + " aside.");

        log.movedAside.add ({ whole, place });
    }

    for (int i = 0; i < staged.size(); ++i)
    {
        if (cancel.load())
            return undo ("The restore was cancelled.");

        progress = (float) (0.5 + (i + 0.5) / staged.size() * 0.5);
        const auto& path = staged[i];
        const auto target = userData.getChildFile (path);

        // A link whose target is missing doesn't exist by exists(), yet its name is taken and
        // would block the move, hence the second test.
        if (target.exists() || target.isSymbolicLink())
        {
            // The "others" folder keeps these single files apart from the UserStore and default
            // state, which lie directly in the aside folder.
            const auto place = aside.getChildFile ("others").getChildFile (path);

            if (! moveTo (target, place))
                return undo ("Couldn't move " + target.getFullPathName() + " aside.");

            log.movedAside.add ({ target, place });
        }

        if (! moveTo (stagingFolder.getChildFile (path), target))
            return undo ("Couldn't write " + target.getFullPathName() + ".");

        log.movedIn.add (target);
    }

    aside.deleteRecursively();
    return true;
}

bool UserDataRestore::fail (const juce::String& sentence)
{
    error = sentence;
    return false;
}
