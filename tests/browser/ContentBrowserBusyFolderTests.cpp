#include <functional>
#include <gtest/gtest.h>

#include "core/FileUpdateLock.h"
#include "core/parameters/ParameterManager.h"
#include "support/BrowserTestSetup.h"
#include "support/JucePrinters.h"
#include "support/LockHoldingJob.h"
#include "support/StoreFiles.h"
#include "support/TestArchives.h"
#include "ui/ExportReportWindow.h"
#include "ui/InputTextWindow.h"
#include "ui/ProgressAlert.h"

// Jobs over several presets while another instance holds the user folder's lock: the job waits once, never while it
// holds the editor's message thread off, and says why nothing was done. Work asked for while a job of this process
// (another editor's) holds the folder waits for that job and is done after it.

namespace
{
const juce::String busyReason ("Another instance of the plug-in kept \"Presets\" locked for more than 2 seconds.");

class BrowserBusyFolder : public TarnovexBrowserTest
{
protected:
    void SetUp() override
    {
        TarnovexBrowserTest::SetUp();
        ASSERT_TRUE (dropped.createDirectory());

        for (const auto* name : { "Bass", "Lead", "Pad" })
        {
            ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), name, "Warm", "Ann"));
            ASSERT_TRUE (PresetFiles::write (dropped, name, "Soft", "Cy"));
        }

        writeTestArchive (archive, { TestArchiveEntry::text ("Bass.txprs", "<Preset/>"),
                                     TestArchiveEntry::text ("Lead.txprs", "<Preset/>"),
                                     TestArchiveEntry::text ("Pad.txprs", "<Preset/>") });
    }

    /** The reasons of the import report's rows. */
    juce::StringArray reportedReasons() const
    {
        juce::StringArray reasons;

        if (auto* report = browser->getImportReport())
            for (int row = 0; row < report->getItemList().getRows().getNumRows(); ++row)
                reasons.add (report->getItemList().getRows().getLabel (row, true)->getText());

        return reasons;
    }

    /** The user folder with its three presets alone. */
    bool writeUserPresetsAnew() const
    {
        if (! getUserPresetsFolder().deleteRecursively() || ! getUserPresetsFolder().createDirectory())
            return false;

        for (const auto* name : { "Bass", "Lead", "Pad" })
            if (! PresetFiles::write (getUserPresetsFolder(), name, "Warm", "Ann"))
                return false;

        return true;
    }

    /** A job of this process, as another editor's: a thread that holds the user folder's lock until it lets go. */
    using FolderHoldingJob = LockHoldingJob;

    /** Answers the rename dialog of the preset with the new name. */
    void rename (const char* from, const char* to)
    {
        auto& list = browser->getResultsList();
        list.showRenameDialog (findResult (from));
        ASSERT_NE (list.getRenameDialog(), nullptr);
        list.getRenameDialog()->getTextField().setText (to, true);
        list.alertWindowAnswer (list.getRenameDialog(), Vq7::AlertWindow::okButton);
    }

    /** Opens the save dialog, types the name and the author, and answers OK. */
    void saveAs (const juce::String& name, const juce::String& author)
    {
        browser->showSavePresetWindow ("Whatever");
        auto* dialog = browser->getSaveWindow();
        ASSERT_NE (dialog, nullptr);
        dialog->getTextField().setText (name, true);
        dialog->getAttributesHeader().getExpandButton().setToggleState (true, juce::sendNotificationSync);
        dialog->getAuthorHeader().getEditButton().onClick();
        dialog->getAuthorEditor().setText (author, true);
        dialog->getAuthorHeader().getOkButton().onClick();
        dialog->closeWithAnswer (Vq7::AlertWindow::okButton);
    }

    /** Hearts and pins the presets through their rows. */
    void markAll (const juce::StringArray& names)
    {
        for (const auto& name : names)
        {
            auto* entry = browser->getResultsList().findEntry (findResult (name));
            ASSERT_NE (entry, nullptr) << name;
            entry->getFavouriteButton().triggerClick();
            entry->getPinButton().triggerClick();
        }

        MessageLoop::pump();
        ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return itemNamesIn (favouritesFile()) == names; }));
    }

    /** Saves the sound over a preset of that name in other letters, answering the question with OK. */
    void saveOver (const juce::String& name)
    {
        browser->showSavePresetWindow ("Whatever");
        auto* dialog = browser->getSaveWindow();
        ASSERT_NE (dialog, nullptr);
        dialog->getTextField().setText (name, true);
        dialog->closeWithAnswer (Vq7::AlertWindow::okButton);
        ASSERT_NE (browser->getOverwriteQuestion(), nullptr) << name;
        browser->getOverwriteQuestion()->closeWithAnswer (Vq7::AlertWindow::okButton);
    }

    juce::File favouritesFile() const { return getUserPresetsFolder().getChildFile ("settings/User.favorites"); }

    /** The files of work kept beside the folder for the next start. */
    juce::StringArray keptWorkFiles() const
    {
        juce::StringArray names;

        for (const auto& entry : juce::RangedDirectoryIterator (getUserPresetsFolder().getParentDirectory(), false,
                                                                ".Work for Presets.*.kept", juce::File::findFiles))
            names.add (entry.getFile().getFileName());

        return names;
    }

    /** The message shown within the time, as its title and text; empty when none is shown. It is closed. */
    juce::String takeMessage (int waitMs)
    {
        MessageLoop::pumpUntil ([this] { return topDialog() != nullptr; }, waitMs);
        auto* message = topDialog();

        if (message == nullptr)
            return {};

        const auto text = message->getTitle() + "|" + message->getMessageText().getText();
        message->closeWithAnswer (Vq7::AlertWindow::okButton);
        MessageLoop::pump();
        return text;
    }

    const juce::File dropped = getFolder().getChildFile ("Dropped");
    const juce::File archive = getFolder().getChildFile ("Presets.txprs_pack");
};
} // namespace

TEST_F (BrowserBusyFolder, AJobWaitsOnceWithoutHoldingTheEditorAndSaysTheFolderWasBusy)
{
    const auto couldNotImport = "couldn't import: " + busyReason;

    const struct
    {
        const char* label;
        std::function<bool()> start;
        std::function<juce::String()> told;
        juce::String expected;
    } cases[] = {
        { "a drop of three presets",
          [this]
          {
              return browser->importDroppedFiles ({ dropped.getChildFile ("Bass.txprs").getFullPathName(),
                                                    dropped.getChildFile ("Lead.txprs").getFullPathName(),
                                                    dropped.getChildFile ("Pad.txprs").getFullPathName() });
          },
          [this] { return reportedReasons().joinIntoString ("|"); },
          juce::StringArray (couldNotImport, couldNotImport, couldNotImport).joinIntoString ("|") },
        { "an archive of three presets", [this] { return browser->importDroppedFiles ({ archive.getFullPathName() }); },
          [this] { return reportedReasons().joinIntoString ("|"); },
          juce::StringArray (couldNotImport, couldNotImport, couldNotImport).joinIntoString ("|") },
        { "a delete of three presets",
          [this]
          {
              browser->getResultsList().selectItems ({ findResult ("Bass"), findResult ("Lead"), findResult ("Pad") },
                                                     true);
              return browser->startDeleteJob();
          },
          [this] { return topDialog() != nullptr ? topDialog()->getMessageText().getText() : juce::String(); },
          "The presets \"Bass\", \"Lead\" and \"Pad\" could not be deleted.\n\n" + busyReason },
    };

    for (const auto& c : cases)
    {
        openBrowser();

        {
            const FileUpdateLock otherInstance (getUserPresetsFolder());
            ASSERT_TRUE (otherInstance.isLocked()) << c.label;

            const auto start = juce::Time::getMillisecondCounterHiRes();
            ASSERT_TRUE (c.start()) << c.label;
            auto longestStallMs = 0.0;

            // Each pass over the message loop waits as long as the job holds the message thread off.
            while (browser->isJobRunning() &&
                   juce::Time::getMillisecondCounterHiRes() - start < 5 * FileUpdateLock::defaultTimeoutMs)
            {
                const auto passStart = juce::Time::getMillisecondCounterHiRes();
                MessageLoop::pump (5);
                longestStallMs = juce::jmax (longestStallMs, juce::Time::getMillisecondCounterHiRes() - passStart);
            }

            const auto jobMs = juce::Time::getMillisecondCounterHiRes() - start;
            EXPECT_LT (longestStallMs, FileUpdateLock::defaultTimeoutMs / 4) << c.label << ": the editor was held";
            EXPECT_LT (jobMs, 2 * FileUpdateLock::defaultTimeoutMs) << c.label << ": one wait, not one per preset";
        }

        waitForJob();
        EXPECT_EQ (c.told(), c.expected) << c.label;
        EXPECT_EQ (userPresetFiles(), juce::StringArray ("Bass.txprs", "Lead.txprs", "Pad.txprs")) << c.label;
        closeBrowser();
    }
}

TEST_F (BrowserBusyFolder, ClosingTheBrowserWhileItsJobWaitsForTheFolderDoesNotWaitForTheLock)
{
    const struct
    {
        const char* label;
        std::function<bool()> start;
    } cases[] = {
        { "a drop of two presets",
          [this]
          {
              return browser->importDroppedFiles ({ dropped.getChildFile ("Bass.txprs").getFullPathName(),
                                                    dropped.getChildFile ("Lead.txprs").getFullPathName() });
          } },
        { "a delete of three presets",
          [this]
          {
              browser->getResultsList().selectItems ({ findResult ("Bass"), findResult ("Lead"), findResult ("Pad") },
                                                     true);
              return browser->startDeleteJob();
          } },
    };

    for (const auto& c : cases)
    {
        openBrowser();
        const FileUpdateLock otherInstance (getUserPresetsFolder());
        ASSERT_TRUE (otherInstance.isLocked()) << c.label;
        ASSERT_TRUE (c.start()) << c.label;
        MessageLoop::pump (FileUpdateLock::defaultTimeoutMs / 10);
        ASSERT_TRUE (browser->isJobRunning()) << c.label << ": the job is still waiting for the folder";

        const auto start = juce::Time::getMillisecondCounterHiRes();
        closeBrowser();
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, FileUpdateLock::defaultTimeoutMs / 4)
            << c.label << ": the close waited for the lock";
        EXPECT_EQ (userPresetFiles(), juce::StringArray ("Bass.txprs", "Lead.txprs", "Pad.txprs")) << c.label;
    }
}

TEST_F (BrowserBusyFolder, WorkAskedForWhileAJobOfThisProcessHoldsTheFolderWaitsForItAndIsDoneAfter)
{
    ASSERT_TRUE (PresetFiles::write (dropped, "Drum", "Soft", "Cy"));

    const struct
    {
        const char* label;
        std::function<void()> ask;
        juce::StringArray filesAfter;
    } cases[] = {
        { "a save", [this] { saveAs ("Saved", "Zoe"); }, { "Bass.txprs", "Lead.txprs", "Pad.txprs", "Saved.txprs" } },
        { "a drop",
          [this]
          { ASSERT_TRUE (browser->importDroppedFiles ({ dropped.getChildFile ("Drum.txprs").getFullPathName() })); },
          { "Bass.txprs", "Drum.txprs", "Lead.txprs", "Pad.txprs" } },
        { "a delete",
          [this]
          {
              browser->getResultsList().selectItems ({ findResult ("Pad") }, true);
              ASSERT_TRUE (browser->startDeleteJob());
          },
          { "Bass.txprs", "Lead.txprs" } },
        { "a rename", [this] { rename ("Lead", "Lead Two"); }, { "Bass.txprs", "Lead Two.txprs", "Pad.txprs" } },
    };

    for (const auto& c : cases)
    {
        openBrowser();
        const auto before = userPresetFiles();

        {
            FolderHoldingJob job (getUserPresetsFolder());
            ASSERT_TRUE (job.isHolding()) << c.label;
            c.ask();

            // Longer than a lock's whole wait: the work neither fails nor happens while the job holds the folder.
            MessageLoop::pump (FileUpdateLock::defaultTimeoutMs + 500);
            EXPECT_TRUE (browser->isJobRunning()) << c.label << ": no wait is shown";
            EXPECT_EQ (topDialogTitle(), "Waiting for Another Job") << c.label;
            EXPECT_EQ (userPresetFiles(), before) << c.label;
        }

        waitForJob();
        EXPECT_TRUE (MessageLoop::pumpUntil ([&] { return userPresetFiles() == c.filesAfter; }))
            << c.label << ": " << userPresetFiles().joinIntoString (",");
        EXPECT_FALSE (topDialogTitle().endsWith ("failed")) << c.label << ": " << topDialogTitle();

        closeBrowser();
        ASSERT_TRUE (writeUserPresetsAnew());
    }
}

TEST_F (BrowserBusyFolder, ASaveWhoseWaitIsCancelledBringsItsDialogBackWithWhatWasEntered)
{
    openBrowser();
    FolderHoldingJob job (getUserPresetsFolder());
    ASSERT_TRUE (job.isHolding());
    saveAs ("Kept Name", "Zoe");
    MessageLoop::pump (200);

    auto* wait = dynamic_cast<Vq7::ProgressAlert*> (topDialog());
    ASSERT_NE (wait, nullptr);
    wait->getEscapeButton()->triggerClick();
    waitForJob();

    auto* dialog = browser->getSaveWindow();
    ASSERT_NE (dialog, nullptr) << "the dialog is gone";
    EXPECT_EQ (dialog->getTextField().getText(), "Kept Name");
    EXPECT_EQ (dialog->getEditedAttributes().author, "Zoe");
    EXPECT_EQ (userPresetFiles(), juce::StringArray ("Bass.txprs", "Lead.txprs", "Pad.txprs")) << "nothing saved";

    // Answered again, the save waits again, and is written with what the dialog holds once the job lets go.
    dialog->closeWithAnswer (Vq7::AlertWindow::okButton);
    MessageLoop::pump (200);
    EXPECT_TRUE (browser->isJobRunning());
    job.letGo();
    waitForJob();
    EXPECT_TRUE (getUserPresetsFolder().getChildFile ("Kept Name.txprs").loadFileAsString().contains ("Zoe"));
}

TEST_F (BrowserBusyFolder, CancellingTheWaitNamesWhatItGaveUpAndBringsTheSaveBack)
{
    ASSERT_TRUE (PresetFiles::write (dropped, "Drum", "Soft", "Cy"));
    openBrowser();
    FolderHoldingJob job (getUserPresetsFolder());
    ASSERT_TRUE (job.isHolding());

    // The delete starts the wait; the rest wait behind it, in the order asked.
    browser->getResultsList().selectItems ({ findResult ("Pad") }, true);
    ASSERT_TRUE (browser->startDeleteJob());
    ASSERT_TRUE (browser->importDroppedFiles ({ dropped.getChildFile ("Drum.txprs").getFullPathName() }));
    rename ("Lead", "Lead Two");
    ASSERT_TRUE (browser->startMarksJob ({ *findResult ("Bass") }, ResultsList::Mark::favourite, true));
    saveAs ("Kept Name", "Zoe");
    MessageLoop::pump (200);

    auto* wait = dynamic_cast<Vq7::ProgressAlert*> (topDialog());
    ASSERT_NE (wait, nullptr);
    wait->getEscapeButton()->triggerClick();
    waitForJob();

    ASSERT_EQ (topDialogTitle(), "Waiting cancelled");
    EXPECT_EQ (topDialog()->getMessageText().getText(),
               "You stopped waiting for the other job, so these were not done:\n\n"
               "Deleting the preset \"Pad\"\n"
               "Importing the file \"Drum.txprs\"\n"
               "Renaming the preset \"Lead\" to \"Lead Two\"\n"
               "\"Set favorite\" for the preset \"Bass\"\n\n"
               "Ask for them again once that job has ended.");
    topDialog()->closeWithAnswer (Vq7::AlertWindow::okButton);

    // The save is not named: its dialog comes back with what was entered.
    auto* dialog = browser->getSaveWindow();
    ASSERT_NE (dialog, nullptr) << "the save is lost";
    EXPECT_EQ (dialog->getTextField().getText(), "Kept Name");
    EXPECT_EQ (dialog->getEditedAttributes().author, "Zoe");

    job.letGo();
    MessageLoop::pump (500);
    EXPECT_EQ (userPresetFiles(), juce::StringArray ("Bass.txprs", "Lead.txprs", "Pad.txprs")) << "done after all";
    ASSERT_NE (findResult ("Bass"), nullptr);
    EXPECT_FALSE (findResult ("Bass")->favourite) << "marked after all";
}

TEST_F (BrowserBusyFolder, FilesDroppedOntoAJobsDialogAreImportedAfterItOrToldWhyNot)
{
    ASSERT_TRUE (PresetFiles::write (dropped, "Drum", "Soft", "Cy"));
    ASSERT_TRUE (dropped.getChildFile ("notes.txt").replaceWithText ("not a preset"));
    openBrowser();

    const struct
    {
        const char* label;
        juce::String file;
        juce::StringArray filesAfter;
        juce::String told;
    } cases[] = {
        { "a preset", "Drum.txprs", { "Bass.txprs", "Drum.txprs", "Lead.txprs", "Pad.txprs" }, {} },
        { "a text file",
          "notes.txt",
          { "Bass.txprs", "Drum.txprs", "Lead.txprs", "Pad.txprs" },
          "Nothing was imported.\nThese files cannot be imported here." },
    };

    for (const auto& c : cases)
    {
        // The job's first step waits for the message thread, which the test holds until it pumps.
        ASSERT_TRUE (browser->startRewriteJob (browser->getUserContentSource())) << c.label;
        auto* alert = dynamic_cast<Vq7::ProgressAlert*> (topDialog());
        ASSERT_NE (alert, nullptr) << c.label;

        const juce::StringArray paths (dropped.getChildFile (c.file).getFullPathName());
        ASSERT_TRUE (alert->isInterestedInFileDrag (paths)) << c.label << ": refused while the job runs";
        alert->filesDropped (paths, 0, 0);
        EXPECT_EQ (topDialog(), alert) << c.label << ": something covers the job's dialog";

        waitForJob();
        EXPECT_EQ (userPresetFiles(), c.filesAfter) << c.label;
        EXPECT_EQ (browser->getImportMessage() != nullptr ? browser->getImportMessage()->getMessageText().getText()
                                                          : juce::String(),
                   c.told)
            << c.label;
    }
}

TEST_F (BrowserBusyFolder, ASaveAndARenameStillWaitingWhenTheBrowserEndsAreDoneThen)
{
    openBrowser();
    FolderHoldingJob job (getUserPresetsFolder());
    ASSERT_TRUE (job.isHolding());
    saveAs ("Kept Name", "Zoe");
    rename ("Lead", "Lead Two");
    MessageLoop::pump (200);
    ASSERT_TRUE (browser->isJobRunning());
    ASSERT_EQ (userPresetFiles(), juce::StringArray ("Bass.txprs", "Lead.txprs", "Pad.txprs"));

    // The host closes both editors: the other one's job ends, and this browser goes before it has heard.
    job.letGo();
    browser.reset();

    EXPECT_EQ (userPresetFiles(), juce::StringArray ("Bass.txprs", "Kept Name.txprs", "Lead Two.txprs", "Pad.txprs"));
    EXPECT_TRUE (getUserPresetsFolder().getChildFile ("Kept Name.txprs").loadFileAsString().contains ("Zoe"))
        << "saved without what the dialog was answered with";
}

TEST_F (BrowserBusyFolder, ASaveAndARenameWaitingForAnotherInstancesJobAreDoneWhicheverGoesFirst)
{
    const struct
    {
        const char* label;
        bool isEditorClosed, isInstanceClosed; // before the other instance's job ends; neither: that instance goes
    } cases[] = {
        { "this editor closes first", true, false },
        { "this instance goes first", true, true },
        { "the instance with the job goes first", false, false },
    };

    for (const auto& c : cases)
    {
        openBrowser();

        // The other instance's editor imports into the folder meanwhile.
        auto otherInstance = createProcessor();
        auto otherJob = std::make_unique<LockHoldingJob> (getUserPresetsFolder());
        ASSERT_TRUE (otherJob->isHolding()) << c.label;
        getPlugin().getParameterManager().setParameterText (0, "9");
        saveAs ("Kept Name", "Zoe");
        getPlugin().getParameterManager().setParameterText (0, "3");
        rename ("Lead", "Lead Two");
        MessageLoop::pump (200);
        ASSERT_TRUE (browser->isJobRunning()) << c.label;

        if (c.isEditorClosed)
            browser.reset();

        if (c.isInstanceClosed)
            closeBrowser();

        MessageLoop::pump (FileUpdateLock::defaultTimeoutMs + 500);
        EXPECT_EQ (userPresetFiles(), juce::StringArray ("Bass.txprs", "Lead.txprs", "Pad.txprs"))
            << c.label << ": not while the job holds the folder";

        otherJob.reset();

        if (! c.isEditorClosed)
            otherInstance.reset();

        EXPECT_TRUE (MessageLoop::pumpUntil (
            [this] {
                return userPresetFiles() ==
                       juce::StringArray ("Bass.txprs", "Kept Name.txprs", "Lead Two.txprs", "Pad.txprs");
            }))
            << c.label << ": " << userPresetFiles().joinIntoString (", ");
        const auto saved = getUserPresetsFolder().getChildFile ("Kept Name.txprs").loadFileAsString();
        EXPECT_TRUE (saved.contains ("Zoe")) << c.label << ": saved without what the dialog was answered with";
        EXPECT_TRUE (saved.contains ("value=\"9\"")) << c.label << ": not the sound confirmed";

        closeBrowser();
        ASSERT_TRUE (writeUserPresetsAnew());
    }
}

TEST_F (BrowserBusyFolder, ALoadedPresetRenamedOnceItsEditorClosedShowsItsNewName)
{
    openBrowser();
    ASSERT_TRUE (getPlugin().getContentSlots().getUserContentSource (0)->loadItem ("Lead"));
    auto otherInstance = createProcessor();
    auto otherJob = std::make_unique<LockHoldingJob> (getUserPresetsFolder());
    ASSERT_TRUE (otherJob->isHolding());
    rename ("Lead", "Lead Two");
    MessageLoop::pump (200);

    browser.reset();
    otherJob.reset();
    EXPECT_TRUE (
        MessageLoop::pumpUntil ([this] { return getPlugin().getContentSlots().getContentName (0) == "Lead Two"; }))
        << getPlugin().getContentSlots().getContentName (0);
    EXPECT_EQ (userPresetFiles(), juce::StringArray ("Bass.txprs", "Lead Two.txprs", "Pad.txprs"));
}

TEST_F (BrowserBusyFolder, AHandedOverRenameAndLetterCaseSaveKeepTheMarksWhicheverGoesFirst)
{
    const struct
    {
        const char* label;
        bool isInstanceClosed; // else only this editor closes, before the other instance's job ends
    } cases[] = {
        { "this editor closes first", false },
        { "this instance goes first", true },
    };

    for (const auto& c : cases)
    {
        openBrowser();
        markAll ({ "Lead", "Pad" });

        // The other instance's editor imports into the folder meanwhile.
        auto otherInstance = createProcessor();
        auto otherJob = std::make_unique<LockHoldingJob> (getUserPresetsFolder());
        ASSERT_TRUE (otherJob->isHolding()) << c.label;
        rename ("Lead", "Lead Two");
        saveOver ("PAD");
        MessageLoop::pump (200);
        ASSERT_TRUE (browser->isJobRunning()) << c.label;

        browser.reset();

        if (c.isInstanceClosed)
            closeBrowser();

        otherJob.reset();
        const juce::StringArray renamed ("Bass.txprs", "Lead Two.txprs", "PAD.txprs");
        EXPECT_TRUE (MessageLoop::pumpUntil ([&] { return userPresetFiles() == renamed; }))
            << c.label << ": " << userPresetFiles().joinIntoString (", ");
        EXPECT_TRUE (MessageLoop::pumpUntil (
            [&] { return itemNamesIn (favouritesFile()) == juce::StringArray ("Lead Two", "PAD"); }))
            << c.label << ": " << itemNamesIn (favouritesFile()).joinIntoString (", ");

        // The instance that lives on shows both with their hearts and pins, as after a rename made at once.
        if (! c.isInstanceClosed)
        {
            auto& user = *getPlugin().getContentSlots().getUserContentSource (0);
            EXPECT_TRUE (MessageLoop::pumpUntil ([&] { return user.findItemSpelledSo ("Lead Two") != nullptr; }));

            for (const auto* name : { "Lead Two", "PAD" })
            {
                const auto* item = user.findItemSpelledSo (name);
                ASSERT_NE (item, nullptr) << c.label << ": " << name;
                EXPECT_TRUE (item->favourite) << c.label << ": " << name;
                EXPECT_TRUE (item->pinned) << c.label << ": " << name;
            }
        }

        otherInstance.reset();
        closeBrowser();
        ASSERT_TRUE (writeUserPresetsAnew());
        ASSERT_TRUE (favouritesFile().deleteFile());
    }
}

TEST_F (BrowserBusyFolder, WorkHandedOverThatCannotBeDoneBeforeTheProcessEndsIsKeptAndDoneAtTheNextStart)
{
    openBrowser();
    markAll ({ "Lead", "Pad" });

    {
        // Another process holds the folder until after this one ended, with nothing more of the plug-in in it.
        FolderHoldingJob otherProcess (getUserPresetsFolder());
        ASSERT_TRUE (otherProcess.isHolding());
        saveAs ("Kept Name", "Zoe");
        rename ("Lead", "Lead Two");
        rename ("Bass", "Bass Two");
        saveOver ("PAD");
        MessageLoop::pump (200);
        ASSERT_TRUE (browser->isJobRunning());

        closeBrowser();
        EXPECT_EQ (userPresetFiles(), juce::StringArray ("Bass.txprs", "Lead.txprs", "Pad.txprs"));
        EXPECT_EQ (keptWorkFiles().size(), 4) << "kept for the next start";
    }

    // Meanwhile another instance deletes one of them.
    ASSERT_TRUE (getUserPresetsFolder().getChildFile ("Bass.txprs").deleteFile());

    // The next start does what was kept, in its order, once it has read its list; the marks follow as they would have.
    openBrowser();
    const juce::StringArray done ("Kept Name.txprs", "Lead Two.txprs", "PAD.txprs");
    EXPECT_TRUE (MessageLoop::pumpUntil ([&] { return userPresetFiles() == done; }))
        << userPresetFiles().joinIntoString (", ");
    EXPECT_TRUE (getUserPresetsFolder().getChildFile ("Kept Name.txprs").loadFileAsString().contains ("Zoe"));
    EXPECT_TRUE (MessageLoop::pumpUntil (
        [&] { return itemNamesIn (favouritesFile()) == juce::StringArray ("Lead Two", "PAD"); }))
        << itemNamesIn (favouritesFile()).joinIntoString (", ");
    EXPECT_TRUE (keptWorkFiles().isEmpty());

    // What cannot be done is told as any change kept from earlier.
    EXPECT_EQ (takeMessage (3 * FileUpdateLock::defaultTimeoutMs),
               "Change failed|Changes to the preset \"Bass\" made earlier, in this or another instance of the plug-in, "
               "could not be saved.\n\nIts file was renamed or deleted meanwhile, perhaps by another instance of the "
               "plug-in. The list now shows the folder as it is.");
    EXPECT_TRUE (MessageLoop::pumpUntil ([this] { return findResult ("Lead Two") != nullptr; }));
    EXPECT_TRUE (findResult ("Lead Two") != nullptr && findResult ("Lead Two")->favourite);
    EXPECT_TRUE (findResult ("PAD") != nullptr && findResult ("PAD")->favourite);
}

TEST_F (BrowserBusyFolder, AQuestionAnsweredAfterASaveThatWaitedForAnotherJobWritesWhatWasConfirmedForIt)
{
    // A save waits for another editor's job while the user saves over "Pad" (the preset bar's button is reachable over
    // the job's progress): the job ends, the save that waited is made, and only then is the question answered.
    const struct
    {
        const char* label;
        int answer;
    } cases[] = {
        { "OK", Vq7::AlertWindow::okButton },
        { "Cancel", Vq7::AlertWindow::cancelButton },
    };

    for (const auto& c : cases)
    {
        openBrowser();
        auto& parameters = getPlugin().getParameterManager();
        auto job = std::make_unique<FolderHoldingJob> (getUserPresetsFolder());
        ASSERT_TRUE (job->isHolding()) << c.label;
        parameters.setParameterText (0, "9");
        saveAs ("Kept Name", "Zoe");
        ASSERT_TRUE (MessageLoop::pumpUntil ([this] { return browser->isJobRunning(); })) << c.label;

        parameters.setParameterText (0, "5");
        saveAs ("Pad", "Cy");
        auto* question = browser->getOverwriteQuestion();
        ASSERT_NE (question, nullptr) << c.label;
        parameters.setParameterText (0, "3");

        job.reset();
        const auto kept = getUserPresetsFolder().getChildFile ("Kept Name.txprs");
        ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return kept.existsAsFile(); })) << c.label;
        EXPECT_TRUE (kept.loadFileAsString().contains ("value=\"9\"")) << c.label;
        ASSERT_EQ (browser->getOverwriteQuestion(), question) << c.label;
        question->closeWithAnswer (c.answer);

        const auto pad = getUserPresetsFolder().getChildFile ("Pad.txprs").loadFileAsString();

        if (c.answer == Vq7::AlertWindow::okButton)
        {
            EXPECT_TRUE (pad.contains ("value=\"5\"")) << c.label << ": not the sound confirmed";
            EXPECT_TRUE (pad.contains ("author=\"Cy\"")) << c.label << ": not the author confirmed";
        }
        else
        {
            // The dialog comes back with what was entered for it.
            auto* dialog = browser->getSaveWindow();
            ASSERT_NE (dialog, nullptr) << c.label;
            EXPECT_EQ (dialog->getTextField().getText(), "Pad") << c.label;
            EXPECT_EQ (dialog->getEditedAttributes().author, "Cy") << c.label;
            EXPECT_TRUE (pad.contains ("author=\"Ann\"")) << c.label << ": written unasked";
        }

        closeBrowser();
        ASSERT_TRUE (writeUserPresetsAnew());
    }
}
