#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/ProgressAlert.h"

class BasePluginEditor;

/**
    The backup and restore of the user data as the settings menu offers them to a product that names a backup file
    extension: the file choosers (which remember their folder as "backupFolder"), the progress jobs (UserDataBackup
    and UserDataRestore on the job's worker thread), the restore's confirmation and the result messages.

    A restore raises the plug-in's restored-from-backup flag, with the message thread held off, right before it
    replaces the files, so that no tag, mark, author or description the plug-in still holds is written over the
    restored files until the plug-in is loaded again; a restore that fails and puts the old files back lowers it.

    Owns one dialog at a time (a job, the question or a message); a new one replaces the old, and deleting a running
    job cancels it and waits for it. Owned by the settings menu; message thread only.
*/
class UserDataJobs : private Vq7::AlertWindow::Caller
{
public:
    static inline const juce::String backupFolderKey { "backupFolder" };

    /** The editor owns the settings menu that owns this, and outlives it. */
    explicit UserDataJobs (BasePluginEditor& editor);
    ~UserDataJobs() override;

    //==============================================================================
    /** Asks where to save a backup (at the remembered folder, the desktop at first) and starts it. */
    void backupUserContent();

    /** Asks for a backup to restore (at the remembered folder, the desktop at first), then for confirmation. */
    void restoreUserContent();

    /** Writes a backup into the file behind a progress window and says how it went; remembers its folder. */
    void startBackup (const juce::File& target);

    /** Asks whether to replace the user data with the archive; OK starts the restore. Remembers its folder. */
    void askToRestore (const juce::File& archive);

    //==============================================================================
    /** The job, question or message that is showing, or null. */
    Vq7::AlertWindow* getDialog() const noexcept { return dialog.get(); }

    /** Deletes the dialog without an answer; a running job is cancelled and waited for. */
    void closeDialog();

    /** The target of the last backup or the archive of the last restore. */
    const juce::File& getBackupFile() const noexcept { return backupFile; }

    /** Whether the last restore replaced the user data. */
    bool isRestored() const noexcept { return restored; }

private:
    enum class Shown
    {
        nothing,
        backupJob,
        restoreQuestion,
        restoreJob,
        message
    };

    BasePluginEditor& editor;
    juce::File backupFile;
    bool backupWritten = false, restored = false;
    juce::String jobError; // why the last job failed
    std::unique_ptr<juce::FileChooser> chooser;
    Shown shown = Shown::nothing;
    std::unique_ptr<Vq7::AlertWindow> dialog; // last: it goes first, and a running job still uses the members above

    juce::String getPattern() const;
    juce::File getStartFolder() const;
    void rememberFolderOf (const juce::File& file);
    void startRestore();
    void startJob (Shown what, const Vq7::ProgressAlert::Job& job, const juce::String& title);

    /** Takes the window, which one of the AlertWindow show functions made, in place of the old dialog. */
    void show (Shown what, Vq7::AlertWindow* window);
    void showMessage (const juce::String& title, const juce::String& message);
    void alertWindowAnswer (Vq7::AlertWindow* window, Vq7::AlertWindow::Answer answer) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UserDataJobs)
};
