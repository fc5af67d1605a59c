/*
 * Collects the user data files worth saving and passes them to an ArchiveWriter.
 * isBackupEntryName() is the rule for which stored names belong in a backup, and listFiles()
 * applies it to everything found in the folder. write() hands the target on only in its last step,
 * so every earlier return leaves an existing archive as it was.
 */
#include "editor/UserDataBackup.h"

#include "core/ArchiveWriter.h"
#include "core/RegularFile.h"
#include "core/SafeFileName.h"

UserDataBackup::UserDataBackup (const juce::File& folder, const juce::String& stateFileName)
    : userDataFolder (folder), defaultStateFileName (stateFileName)
{
}

juce::String UserDataBackup::getDefaultFileName (const juce::String& productName, const juce::String& extension,
                                                 juce::Time time)
{
    // The time is written with a dot because Windows allows no colon in file names.
    return productName + " - Backup - " + time.formatted ("%Y-%m-%d %H.%M") + extension;
}

bool UserDataBackup::isBackupEntryName (const juce::String& name) const
{
    if (name == defaultStateFileName)
        return true;

    // The slash requirement keeps out other files lying directly in the folder: "Presets/a.txt"
    // can pass, "a.txt" cannot.
    return name.containsChar ('/') && SafeFileName::isValidRelativePath (name);
}

juce::Array<std::pair<juce::File, juce::String>> UserDataBackup::listFiles() const
{
    juce::Array<std::pair<juce::File, juce::String>> files;

    if (! userDataFolder.isDirectory())
        return files;

    for (const auto& entry : juce::RangedDirectoryIterator (userDataFolder, true, "*", juce::File::findFiles,
                                                            juce::File::FollowSymlinks::no))
    {
        const auto file = entry.getFile();
        // Windows paths come with backslashes; the name check and the archive both expect "/".
        const auto storedName = file.getRelativePathFrom (userDataFolder).replaceCharacter ('\\', '/');

        // The iterator does not enter linked folders but still reports links to files, hence the
        // separate link test.
        if (! file.isSymbolicLink() && RegularFile::exists (file) && isBackupEntryName (storedName))
            files.add ({ file, storedName });
    }

    return files;
}

bool UserDataBackup::write (const juce::File& target, juce::Atomic<float>& progress, const std::atomic<bool>& cancel,
                            juce::String& error) const
{
    progress = 0.0f;

    if (cancel.load())
    {
        error = "The backup was cancelled.";
        return false;
    }

    const auto files = listFiles();

    // An archive without entries could never be restored.
    if (files.isEmpty())
    {
        error = "There is nothing to back up yet: the user data hold no presets, tags or settings.";
        return false;
    }

    ArchiveWriter archive;

    for (const auto& [file, storedName] : files)
    {
        if (cancel.load())
        {
            error = "The backup was cancelled.";
            return false;
        }

        archive.addFile (file, storedName, 5);
    }

    return archive.writeTo (target, progress, cancel, error);
}
