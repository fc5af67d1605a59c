#pragma once

#include <atomic>
#include <functional>
#include <utility>

#include <juce_core/juce_core.h>

#include "editor/UserDataBackup.h"

/** Replaces a plug-in's user data with the content of a backup archive (UserDataBackup), all or nothing.

    The archive is read by its own checked loop (ArchiveReader): it may hold only the entries a backup writes
    (plain files under safe relative paths inside sub-folders, and the default state file), no links, nothing
    above the size and count limits; the first entry that breaks a rule fails the whole restore before the user
    data are touched. The entries are unpacked into a staging folder first. Then the "UserStore" folder, the
    default state file and every file that the archive replaces are moved aside, the staged files moved in, and
    the old files deleted only when all of that worked; on any failure or cancel the moved-aside files come back.

    Holds only its settings; the job runs on a progress window's worker thread.
*/
class UserDataRestore
{
public:
    struct Limits
    {
        int maxEntries = 20000;
        juce::int64 maxEntryBytes = 256 * 1024 * 1024;
        juce::int64 maxTotalBytes = juce::int64 (2) * 1024 * 1024 * 1024;
    };

    /** stagingFolder: a folder of the plug-in instance ("RestoreUserData" in its temporary folder), deleted and
        made anew by each run.
    */
    UserDataRestore (const UserDataBackup& backup, const juce::File& stagingFolder, const Limits& limits);

    /** Worker thread. Called once the archive has been checked and unpacked, right before the user data are
        changed; the plug-in then holds its own user-data writes until it is loaded again.
    */
    std::function<void()> onBeforeReplace;

    /** Worker thread. Restores the archive; progress goes from 0 to 1. True when the user data were replaced;
        false, with the user data as they were, when the archive breaks a rule, cancel is raised or a step fails.
    */
    [[nodiscard]] bool run (const juce::File& archive, juce::Atomic<float>& progress, const std::atomic<bool>& cancel);

    /** Why the last run failed: one sentence, empty after a success. */
    const juce::String& getError() const noexcept { return error; }

    /** The entries that broke a rule in the last run, each with its reason. */
    const juce::Array<std::pair<juce::String, juce::String>>& getRefusedEntries() const noexcept { return refused; }

private:
    const UserDataBackup& backup;
    const juce::File stagingFolder;
    const Limits limits;
    juce::String error;
    juce::Array<std::pair<juce::String, juce::String>> refused;

    bool unpack (const juce::File& archive, juce::Atomic<float>& progress, const std::atomic<bool>& cancel);
    bool replaceUserData (juce::Atomic<float>& progress, const std::atomic<bool>& cancel);
    bool fail (const juce::String& sentence);
};
