#pragma once

#include <atomic>
#include <utility>

#include <juce_core/juce_core.h>

/** Saves a plug-in's user data into one ZIP archive: every file in the sub-folders of the user data folder (at any
    depth) under its "/"-separated path relative to that folder, and of the files directly in the folder only the
    default state file. Links are neither followed nor stored, nor are pipes and devices, and names that a restore
    would refuse are left out, so every backup can be restored. The previous archive at the target stays until the
    new one is complete. Holds only the two settings; the job runs on a progress window's worker thread.
*/
class UserDataBackup
{
public:
    /** defaultStateFileName: the product name + ".ini", the one file of the folder itself that is saved. */
    UserDataBackup (const juce::File& userDataFolder, const juce::String& defaultStateFileName);

    /** The product name, " - Backup - ", the local time as "%Y-%m-%d %H.%M" and the extension. */
    static juce::String getDefaultFileName (const juce::String& productName, const juce::String& extension,
                                            juce::Time time);

    //==============================================================================
    /** True for a name that a backup writes: the default state file's name, or a relative path of safe file names
        (SafeFileName) inside a sub-folder.
    */
    bool isBackupEntryName (const juce::String& name) const;

    /** Any thread. The files a backup holds, each with its stored name, in listing order. */
    juce::Array<std::pair<juce::File, juce::String>> listFiles() const;

    /** Worker thread. Writes the archive over target; progress goes from 0 to 1. False, with the previous file at
        target untouched and a sentence in error, when cancel is raised, there is nothing to back up or anything
        fails.
    */
    [[nodiscard]] bool write (const juce::File& target, juce::Atomic<float>& progress, const std::atomic<bool>& cancel,
                              juce::String& error) const;

    const juce::File& getUserDataFolder() const noexcept { return userDataFolder; }
    const juce::String& getDefaultStateFileName() const noexcept { return defaultStateFileName; }

private:
    const juce::File userDataFolder;
    const juce::String defaultStateFileName;
};
