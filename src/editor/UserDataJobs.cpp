/*
 * Leads the user through a backup or a restore as a chain of windows: a file chooser, for a
 * restore a question, a progress window that runs the job, and a closing message. Only one dialog
 * is held at a time, and shown records which step it stands for; alertWindowAnswer() picks the
 * next step from it. The jobs leave their outcome in backupWritten, restored and jobError, which
 * are read once the progress window has answered.
 */
#include "editor/UserDataJobs.h"

#include "core/BasePlugin.h"
#include "core/WorkerMessageLock.h"
#include "editor/BasePluginEditor.h"
#include "editor/UserDataBackup.h"
#include "editor/UserDataRestore.h"

UserDataJobs::UserDataJobs (BasePluginEditor& ownerEditor) : editor (ownerEditor) {}

UserDataJobs::~UserDataJobs()
{
    // The jobs write to members of this object, so their window has to go before those members do.
    closeDialog();
}

//==============================================================================
void UserDataJobs::backupUserContent()
{
    const auto defaultName = UserDataBackup::getDefaultFileName (
        editor.getPlugin().getName(), editor.getBackupFileExtension(), juce::Time::getCurrentTime());

    // Held as a member because launchAsync() returns at once and the chooser must live until its
    // callback has run.
    chooser = std::make_unique<juce::FileChooser> ("Select location to save the backup file",
                                                   getStartFolder().getChildFile (defaultName), getPattern());
    chooser->launchAsync (
        juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
            juce::FileBrowserComponent::warnAboutOverwriting,
        [this, safeEditor = juce::Component::SafePointer<BasePluginEditor> (&editor)] (const juce::FileChooser& chosen)
        {
            // The editor may be gone by the time the chooser closes, so that is tested before
            // anything else is used; an empty file means that the user cancelled.
            if (safeEditor != nullptr && chosen.getResult() != juce::File())
                startBackup (chosen.getResult());
        });
}

void UserDataJobs::restoreUserContent()
{
    chooser = std::make_unique<juce::FileChooser> ("Select backup file to restore", getStartFolder(), getPattern());
    chooser->launchAsync (
        juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
        [this, safeEditor = juce::Component::SafePointer<BasePluginEditor> (&editor)] (const juce::FileChooser& chosen)
        {
            if (safeEditor != nullptr && chosen.getResult() != juce::File())
                askToRestore (chosen.getResult());
        });
}

void UserDataJobs::startBackup (const juce::File& target)
{
    // Kept in a member since the job reads it after this method has returned.
    backupFile = target;
    rememberFolderOf (target);

    auto& plugin = editor.getPlugin();
    const auto job = [this, &plugin] (juce::Atomic<float>& progress, std::atomic<bool>& cancel)
    {
        const UserDataBackup backup (juce::File (plugin.getUserFolder ("UserData")),
                                     plugin.getDefaultStateFile().getFileName());
        // Cleared first, so that the text of an earlier job cannot appear in this one's message.
        jobError.clear();
        backupWritten = backup.write (backupFile, progress, cancel, jobError);
    };

    startJob (Shown::backupJob, job, "Backup in progress");
}

void UserDataJobs::askToRestore (const juce::File& archive)
{
    // Nothing is restored yet: the file waits here until alertWindowAnswer() receives the OK and
    // calls startRestore().
    backupFile = archive;
    rememberFolderOf (archive);
    show (Shown::restoreQuestion,
          Vq7::AlertWindow::showOkCancel (this, "Confirm restore",
                                          "Restoring from a backup will overwrite your current user data.\n\nThis "
                                          "action cannot be undone.\n\nDo you want to continue?",
                                          &editor));
}

void UserDataJobs::startRestore()
{
    auto& plugin = editor.getPlugin();
    const auto job = [this, &plugin] (juce::Atomic<float>& progress, std::atomic<bool>& cancel)
    {
        const UserDataBackup backup (juce::File (plugin.getUserFolder ("UserData")),
                                     plugin.getDefaultStateFile().getFileName());
        UserDataRestore restore (backup, plugin.getInstanceFolder().getChildFile ("RestoreUserData"), {});

        // Stays false when the job ends before anything is replaced, or when an earlier restore
        // had already set the plug-in's flag. In both cases a failure below leaves that flag as it
        // is. The callback captures this local by reference, which holds because run() is called
        // while it is in scope.
        auto raisedHere = false;

        // A write that the message thread has begun ends before the flag goes up; none starts afterwards.
        restore.onBeforeReplace = [&plugin, &raisedHere]
        {
            const WorkerMessageLock messageThreadHeldOff;
            raisedHere = ! plugin.isRestoredFromBackup();
            plugin.setRestoredFromBackup (true);
        };

        restored = restore.run (backupFile, progress, cancel);
        jobError = restore.getError();

        // The old files are back in place, so the plug-in may write to them again; an earlier restore's flag stays.
        if (! restored && raisedHere)
            plugin.setRestoredFromBackup (false);
    };

    // Reset before the job is started; done afterwards, it could wipe out the job's own result.
    restored = false;
    startJob (Shown::restoreJob, job, "Restore in progress");
}

//==============================================================================
void UserDataJobs::closeDialog()
{
    shown = Shown::nothing;
    dialog.reset();
}

juce::String UserDataJobs::getPattern() const
{
    return "*" + editor.getBackupFileExtension();
}

juce::File UserDataJobs::getStartFolder() const
{
    return editor.getPlugin().getRememberedFolders().getLastPath (
        backupFolderKey, juce::File::getSpecialLocation (juce::File::userDesktopDirectory));
}

void UserDataJobs::rememberFolderOf (const juce::File& file)
{
    // The result is dropped on purpose: failing to remember the folder is no reason to stop a
    // backup or a restore.
    juce::ignoreUnused (editor.getPlugin().getRememberedFolders().setLastPath (
        backupFolderKey, file.getParentDirectory().getFullPathName()));
}

void UserDataJobs::startJob (Shown what, const Vq7::ProgressAlert::Job& job, const juce::String& title)
{
    // The old dialog goes first: a job it runs must not run beside the new one.
    closeDialog();
    dialog = std::make_unique<Vq7::ProgressAlert> (job, nullptr, static_cast<Vq7::AlertWindow::Caller*> (this), title,
                                                   &editor);
    // Set last, because closeDialog() resets it.
    shown = what;
}

// Takes ownership of the window. Unlike in startJob(), the new window already exists when the old
// one is closed here.
void UserDataJobs::show (Shown what, Vq7::AlertWindow* window)
{
    closeDialog();
    dialog.reset (window);
    shown = what;
}

void UserDataJobs::showMessage (const juce::String& title, const juce::String& message)
{
    show (Shown::message, Vq7::AlertWindow::showMessage (this, title, message, &editor));
}

void UserDataJobs::alertWindowAnswer (Vq7::AlertWindow* window, Vq7::AlertWindow::Answer answer)
{
    // Ignores a late answer from a window that has since been replaced. The null test is needed as
    // well, since a null window would equal an empty dialog.
    if (window == nullptr || window != dialog.get())
        return;

    // The step is taken out and the old window deleted before the switch, because the cases below
    // may open a new dialog and set shown again. The window pointer must not be used from here on.
    const auto answered = std::exchange (shown, Shown::nothing);
    dialog.reset();

    switch (answered)
    {
        case Shown::backupJob:
            if (backupWritten)
                showMessage ("Backup successful", "A backup of your user data has been created successfully.");
            else
                showMessage ("Backup failed", "The backup could not be written. " + jobError);
            break;

        case Shown::restoreQuestion:
            // Any other answer ends the restore here, with the user data untouched.
            if (answer == Vq7::AlertWindow::okButton)
                startRestore();
            break;

        case Shown::restoreJob:
            if (restored)
            {
                // After a success the job leaves the plug-in's restored flag raised, so the
                // instance stays marked until it is reloaded, as the text asks.
                show (Shown::message, Vq7::AlertWindow::showWithoutButtons (this, "Restore completed",
                                                                            "Reload the plugin (remove and reinsert) "
                                                                            "to apply changes."));
                Vq7::AlertWindow::showWindow (dialog.get(), &editor);
            }
            else
            {
                showMessage ("Restore failed", "The backup could not be restored. Your current user data has not "
                                               "been changed.\n\n" +
                                                   jobError);
            }
            break;

        // A closing message has no next step, and its window is already gone.
        case Shown::message:
        case Shown::nothing:
            break;
    }
}
