/*
 * Runs backup and restore jobs through the settings menu of a live sampler plug-in, answering
 * their dialogs as a user would. Jobs and favourites finish on the message loop, so the helpers
 * pump it until a dialog title or the content of a file shows that a step is done. The tests
 * follow a complete restore, failing jobs and a declined restore, and check both the files and
 * whether the plug-in regards itself as restored.
 */
#include <gtest/gtest.h>

#include "content/ContentItem.h"
#include "content/ContentSource.h"
#include "core/parameters/Preset.h"
#include "editor/UserDataJobs.h"
#include "support/MessageLoop.h"
#include "support/SamplerPlugin.h"

namespace
{
class UserDataJobsTest : public SamplerPluginTest
{
protected:
    void SetUp() override { processor = createSampler(); }

    // This and the accessors below look everything up through processor on each call, so none of
    // them may be used once it has been reset.
    SamplerPlugin& plugin() const { return sampler (*processor); }
    UserDataJobs& jobs() const { return plugin().editor().getSettingsMenu().getUserDataJobs(); }
    ContentSource& userSource() const { return *plugin().getUserContentSource (0); }
    juce::File presetsFolder() const { return plugin().getUserContentDirectory (0); }
    juce::File favouritesFile() const { return presetsFolder().getChildFile ("settings/User.favorites"); }

    /** Writes a preset file into the user folder and lets the source list it. */
    void addPreset (const juce::String& name)
    {
        Preset preset;
        plugin().storeContent (&preset, 0);
        EXPECT_TRUE (
            preset.saveToFile (presetsFolder().getChildFile (name + ".spprs"), plugin().getParameterManager()));
        userSource().rebuildItems (true);
    }

    /** Marks "Kit" and waits until the source has written its favourites file. */
    void markFavourite (bool isFavourite)
    {
        // findItem() is dereferenced unchecked: a preset named "Kit" must have been added before.
        userSource().setItemFavourite (*userSource().findItem ("Kit"), isFavourite);
        // A missing file loads as an empty string, so waiting for the mark to go also succeeds
        // when there is no favourites file.
        ASSERT_TRUE (MessageLoop::pumpUntil (
            [&] { return favouritesFile().loadFileAsString().contains ("Kit") == isFavourite; }));
    }

    /** Waits until the jobs show a dialog with that title. */
    ::testing::AssertionResult showsDialog (const juce::String& title) const
    {
        // Both conditions are tested on each turn because the dialog may still be absent or belong
        // to an earlier step. After a timeout the message names the dialog that is showing
        // instead.
        if (MessageLoop::pumpUntil (
                [&] { return jobs().getDialog() != nullptr && jobs().getDialog()->getTitle() == title; }))
            return ::testing::AssertionSuccess();

        return ::testing::AssertionFailure()
               << "showing " << (jobs().getDialog() != nullptr ? jobs().getDialog()->getTitle() : "nothing");
    }

    void answer (Vq7::AlertWindow::Answer answer) const
    {
        ASSERT_NE (jobs().getDialog(), nullptr);
        jobs().getDialog()->closeWithAnswer (answer);
    }

    const juce::File archive { getFolder().getChildFile ("Backups/Mine.spbackup") };
    std::unique_ptr<PluginAudioProcessor> processor;
};
} // namespace

TEST_F (UserDataJobsTest, ARestoreBringsTheBackupBackAndNothingTheSessionStillHoldsIsWrittenOverIt)
{
    addPreset ("Kit");
    markFavourite (true);

    jobs().startBackup (archive);
    ASSERT_TRUE (showsDialog ("Backup successful"));
    answer (Vq7::AlertWindow::okButton);
    EXPECT_EQ (plugin().getRememberedFolders().getLastPath ("backupFolder", {}), archive.getParentDirectory());

    // From here the session differs from the backup in two ways, a removed mark and an additional
    // preset. The restore has to undo both.
    markFavourite (false);
    addPreset ("Extra");

    jobs().askToRestore (archive);
    ASSERT_TRUE (showsDialog ("Confirm restore"));
    answer (Vq7::AlertWindow::okButton);
    ASSERT_TRUE (showsDialog ("Restore completed"));
    // With no buttons there is nothing to answer, so the test leaves this dialog open.
    EXPECT_EQ (jobs().getDialog()->getNumButtons(), 0);
    EXPECT_TRUE (plugin().isRestoredFromBackup());
    EXPECT_TRUE (favouritesFile().loadFileAsString().contains ("Kit"));
    EXPECT_FALSE (presetsFolder().getChildFile ("Extra.spprs").exists());

    // What this session changes now, or still holds, would be older than the restored files.
    const auto favourites = favouritesFile();
    // Both paths are copied now because they are read again after the processor, through which
    // they are found, is gone.
    const auto defaultState = plugin().getDefaultStateFile();
    userSource().setItemFavourite (*userSource().findItem ("Kit"), false);
    // Favourites are written some time after the change, so the loop gets 100 ms in which a wrong
    // write would show up.
    MessageLoop::pump (100);
    EXPECT_FALSE (plugin().saveDefaultState());
    // Destroying the plug-in is the last chance for it to save what it still holds, so the files
    // are checked after this.
    processor.reset();

    EXPECT_TRUE (favourites.loadFileAsString().contains ("Kit")) << "the restored favourites survive the reload";
    EXPECT_FALSE (defaultState.exists());
}

TEST_F (UserDataJobsTest, FailedJobsSaySoAndLeaveTheUserDataAlone)
{
    addPreset ("Kit");

    ASSERT_TRUE (getFolder().getChildFile ("Blocker").replaceWithText ("a file, not a folder"));
    jobs().startBackup (getFolder().getChildFile ("Blocker/Mine.spbackup"));
    EXPECT_TRUE (showsDialog ("Backup failed"));

    // create() also makes the missing Backups folder, which replaceWithText() needs.
    ASSERT_TRUE (archive.create().wasOk() && archive.replaceWithText ("not an archive"));
    jobs().askToRestore (archive);
    answer (Vq7::AlertWindow::okButton);
    EXPECT_TRUE (showsDialog ("Restore failed"));
    EXPECT_FALSE (plugin().isRestoredFromBackup());
    EXPECT_TRUE (presetsFolder().getChildFile ("Kit.spprs").exists());
    // Waits for the favourites file to be written, which shows that a failed restore does not stop
    // the session from saving as a completed one does.
    markFavourite (true);
}

TEST_F (UserDataJobsTest, ADeclinedRestoreChangesNothing)
{
    addPreset ("Kit");
    jobs().startBackup (archive);
    ASSERT_TRUE (showsDialog ("Backup successful"));
    addPreset ("Extra");

    jobs().askToRestore (archive);
    answer (Vq7::AlertWindow::cancelButton);

    EXPECT_EQ (jobs().getDialog(), nullptr);
    // This preset was added after the backup, so a restore that ran in spite of the answer would
    // have removed it.
    EXPECT_TRUE (presetsFolder().getChildFile ("Extra.spprs").exists());
    EXPECT_FALSE (plugin().isRestoredFromBackup());
}
