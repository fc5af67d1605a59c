#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "core/FileUpdateLock.h"
#include "core/KeptChangesFiles.h"
#include "core/parameters/ParameterManager.h"
#include "support/BrowserTestSetup.h"
#include "support/JucePrinters.h"
#include "support/LockHoldingJob.h"
#include "support/ScopedEnvironment.h"
#include "support/SetAsideFiles.h"
#include "support/Snapshots.h"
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

// What the process that hands work over (BrowserBusyFolderOtherProcess) is told by the test that starts it.
const char* const sharedRootVariable = "TARNOVEX_TEST_KEPT_WORK_ROOT";
const char* const endVariable = "TARNOVEX_TEST_KEPT_WORK_END"; // "close" or "kill"
const char* const handedOverMarker = "work-handed-over";

const juce::String savedUnderAnotherName (
    "A window closed while it waited to save, and a preset of the name asked for was there already. Nobody confirmed "
    "that it may be replaced, so it stays, and the sound was saved under a free name instead:\n\n");
const juce::String savedOverGone ("A window closed while it waited to save over a preset that was renamed or deleted "
                                  "meanwhile, so the sound was saved under another name instead:\n\n");

/** Writes the text into the file where it is, and gives it back the times it had: its identity, size and times say
    nothing changed. */
void rewriteInPlace (const juce::File& file, const juce::String& text)
{
    const auto pathName = file.getFullPathName();
    const auto* path = pathName.toRawUTF8();
    struct stat before;
    ASSERT_EQ (::stat (path, &before), 0);

    const auto descriptor = ::open (path, O_WRONLY | O_TRUNC);
    ASSERT_GE (descriptor, 0);
    const auto bytes = (ssize_t) text.getNumBytesAsUTF8();
    EXPECT_EQ (::write (descriptor, text.toRawUTF8(), (size_t) bytes), bytes);
    ::close (descriptor);

    const struct timespec times[] = { before.st_atim, before.st_mtim };
    ASSERT_EQ (::utimensat (AT_FDCWD, path, times, 0), 0);

    struct stat after;
    ASSERT_EQ (::stat (path, &after), 0);
    ASSERT_TRUE (after.st_ino == before.st_ino && after.st_size == before.st_size &&
                 after.st_mtim.tv_sec == before.st_mtim.tv_sec && after.st_mtim.tv_nsec == before.st_mtim.tv_nsec);
}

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

    /** The work of the kept-work tests: with "Drum" and "Pad" marked, and the sound at "9", a save of a new name,
        two renames and four saves over presets, asked for while a job of this process holds the folder; the browser
        then closes and hands them over. The job holds the folder until the caller lets it go. */
    void handOverWork (std::unique_ptr<FolderHoldingJob>& job)
    {
        markAll ({ "Drum", "Pad" });
        job = std::make_unique<FolderHoldingJob> (getUserPresetsFolder());
        ASSERT_TRUE (job->isHolding());
        getPlugin().getParameterManager().setParameterText (0, "9");
        saveAs ("Kept Name", "Zoe");
        rename ("Drum", "Drum Two");
        rename ("Keys", "Keys Two");
        saveOver ("PAD");
        saveOver ("Lead");
        saveOver ("Bass");
        saveOver ("Solo");
        MessageLoop::pump (200);
        ASSERT_TRUE (browser->isJobRunning());
        browser.reset();
    }

    /** The user folder of the kept-work tests: the three presets, "Drum", "Keys" and "Solo", nothing marked. */
    bool writeKeptWorkPresets() const
    {
        if (! writeUserPresetsAnew() || (favouritesFile().exists() && ! favouritesFile().deleteFile()))
            return false;

        for (const auto* name : { "Drum", "Keys", "Solo" })
            if (! PresetFiles::write (getUserPresetsFolder(), name, "Warm", "Ann"))
                return false;

        return true;
    }

    /** What another process does after the work was asked for: saves "Lead" anew (of the same size, in place, with
        the times it had), makes a preset "Kept Name", writes what is no preset over "Bass" and deletes "Keys" and
        "Solo". */
    void changePresetsMeanwhile() const
    {
        const auto lead = getUserPresetsFolder().getChildFile ("Lead.txprs");
        const auto text = lead.loadFileAsString();
        ASSERT_TRUE (text.contains ("value=\"2\""));
        rewriteInPlace (lead, text.replace ("value=\"2\"", "value=\"7\""));
        ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), "Kept Name", {}, "Other"));
        ASSERT_TRUE (getUserPresetsFolder().getChildFile ("Bass.txprs").replaceWithText ("junk, not a preset"));
        ASSERT_TRUE (getUserPresetsFolder().getChildFile ("Keys.txprs").deleteFile());
        ASSERT_TRUE (getUserPresetsFolder().getChildFile ("Solo.txprs").deleteFile());
    }

    /** The messages shown over the editor, by title, once those titles all show or the time ran out (a picture of the
        first kept under snapshotName); they are closed. */
    std::map<juce::String, juce::String> takeMessages (const juce::StringArray& titles, int waitMs,
                                                       const juce::String& snapshotName = {})
    {
        std::map<juce::String, juce::String> shown;
        const auto findShown = [this, &shown]
        {
            shown.clear();

            for (int i = 0; i < host->getNumChildComponents(); ++i)
                if (auto* window = dynamic_cast<Vq7::AlertWindow*> (host->getChildComponent (i)))
                    if (window->isVisible())
                        shown[window->getTitle()] = window->getMessageText().getText();
        };

        MessageLoop::pumpUntil (
            [&]
            {
                findShown();
                return std::all_of (titles.begin(), titles.end(),
                                    [&shown] (const juce::String& title) { return shown.count (title) > 0; });
            },
            waitMs);

        // Whatever else comes a moment later shows too.
        MessageLoop::pump (200);
        findShown();

        for (int i = 0; snapshotName.isNotEmpty() && i < host->getNumChildComponents(); ++i)
            if (auto* window = dynamic_cast<Vq7::AlertWindow*> (host->getChildComponent (i)))
                if (window->getTitle() == titles[0])
                    Snapshots::keep (*window, snapshotName);

        while (auto* message = topDialog())
        {
            message->closeWithAnswer (Vq7::AlertWindow::okButton);
            MessageLoop::pump();
        }

        return shown;
    }

    const juce::File dropped = getFolder().getChildFile ("Dropped");
    const juce::File archive = getFolder().getChildFile ("Presets.txprs_pack");
};

/** The plug-in in another process over the user folder of the test that starts it (sharedRootVariable): it hands the
    work of the kept-work tests over and ends (endVariable) by closing while its job holds the folder, or by being
    killed once the browser has handed the work over. */
class BrowserBusyFolderOtherProcess : public BrowserBusyFolder
{
protected:
    void SetUp() override
    {
        if (std::getenv (sharedRootVariable) == nullptr)
            GTEST_SKIP() << "started only by the kept-work tests";

        userDataRoot = juce::File (std::getenv (sharedRootVariable));
        TarnovexBrowserTest::SetUp();
    }

    ScopedEnvironment sharedRoot { "XDG_DATA_HOME", std::getenv (sharedRootVariable) };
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

TEST_F (BrowserBusyFolder, WorkHandedOverReplacesOnlyThePresetsConfirmedWhereverAndWheneverItIsDone)
{
    // Another process changed, made, damaged or deleted the presets the work names after it was asked for: whether
    // the writer of this process does it once the job lets go, or the next start does what another process kept as
    // it closed, or as it was killed, it replaces only the presets that are still as they were confirmed. The others
    // stay, the sound is saved under a free name, and the user is told.
    enum class Run
    {
        throughTheSource,    // the instance that handed it over lives on
        afterTheInstance,    // that instance closes; another keeps the writer
        keptAtClose,         // another process hands it over, and closes while its job holds the folder
        keptAtHandOverKilled // another process hands it over, and is killed
    };

    const struct
    {
        const char* label;
        Run run;
    } cases[] = {
        { "made once the job lets go, through the source", Run::throughTheSource },
        { "made once the job lets go, after its instance closed", Run::afterTheInstance },
        { "kept as another process closes while its job holds the folder", Run::keptAtClose },
        { "kept as it is handed over, in a process then killed", Run::keptAtHandOverKilled },
    };

    auto done = juce::StringArray ("Bass (1).txprs", "Bass.txprs", "Drum Two.txprs", "Kept Name (1).txprs",
                                   "Kept Name.txprs", "Lead (1).txprs", "Lead.txprs", "PAD.txprs", "Solo (1).txprs");
    done.sort (true);

    for (const auto& c : cases)
    {
        ASSERT_TRUE (writeKeptWorkPresets()) << c.label;
        const auto before = userPresetFiles();

        if (c.run == Run::throughTheSource || c.run == Run::afterTheInstance)
        {
            openBrowser();
            auto otherInstance = createProcessor();
            std::unique_ptr<FolderHoldingJob> job;
            handOverWork (job);
            EXPECT_EQ (keptWorkFiles().size(), 7) << c.label << ": kept on disk as it is handed over";

            if (c.run == Run::afterTheInstance)
                closeBrowser();

            changePresetsMeanwhile();
            job.reset();
            EXPECT_TRUE (MessageLoop::pumpUntil ([&] { return userPresetFiles() == done; }))
                << c.label << ": " << userPresetFiles().joinIntoString (", ");

            // The rename that could not be done waits for the next start, to be told.
            otherInstance.reset();
            closeBrowser();
        }
        else
        {
            const ScopedEnvironment sharedRoot { sharedRootVariable, userDataRoot.getFullPathName().toRawUTF8() };
            const ScopedEnvironment end { endVariable, c.run == Run::keptAtClose ? "close" : "kill" };
            const auto marker = userDataRoot.getChildFile (handedOverMarker);
            juce::ChildProcess other;
            ASSERT_TRUE (other.start (juce::StringArray {
                juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
                "--gtest_filter=BrowserBusyFolderOtherProcess.*", "--gtest_also_run_disabled_tests" }))
                << c.label;

            if (c.run == Run::keptAtHandOverKilled)
            {
                EXPECT_TRUE (MessageLoop::pumpUntil ([&marker] { return marker.existsAsFile(); }, 60000)) << c.label;
                other.kill();
            }

            const auto output = other.readAllProcessOutput();
            ASSERT_TRUE (other.waitForProcessToFinish (60000)) << c.label;

            if (c.run == Run::keptAtClose)
            {
                ASSERT_EQ (other.getExitCode(), 0u) << c.label << ": " << output;
            }

            ASSERT_TRUE (marker.existsAsFile()) << c.label << ": " << output;
            ASSERT_TRUE (marker.deleteFile());
            EXPECT_EQ (userPresetFiles(), before) << c.label;
            EXPECT_EQ (keptWorkFiles().size(), 7) << c.label << ": kept for the next start";
            changePresetsMeanwhile();
        }

        // The next start does what is left in its order once it has read its list; the marks follow as they would
        // have.
        openBrowser();
        EXPECT_TRUE (MessageLoop::pumpUntil ([&] { return userPresetFiles() == done; }))
            << c.label << ": " << userPresetFiles().joinIntoString (", ");
        EXPECT_TRUE (MessageLoop::pumpUntil ([this] { return keptWorkFiles().isEmpty(); }))
            << c.label << ": " << keptWorkFiles().joinIntoString (", ");

        const auto text = [this] (const char* fileName)
        { return getUserPresetsFolder().getChildFile (fileName).loadFileAsString(); };

        for (const auto* ours :
             { "Kept Name (1).txprs", "PAD.txprs", "Lead (1).txprs", "Bass (1).txprs", "Solo (1).txprs" })
            EXPECT_TRUE (text (ours).contains ("value=\"9\"")) << c.label << ": " << ours << " holds another sound";

        EXPECT_TRUE (text ("Kept Name (1).txprs").contains ("Zoe")) << c.label;
        EXPECT_TRUE (text ("Kept Name.txprs").contains ("Other")) << c.label << ": the other process's is replaced";
        EXPECT_TRUE (text ("Lead.txprs").contains ("value=\"7\"")) << c.label << ": the other process's is replaced";
        EXPECT_EQ (text ("Bass.txprs"), "junk, not a preset") << c.label;

        auto favourites = itemNamesIn (favouritesFile());
        favourites.sort (true);
        EXPECT_EQ (favourites, juce::StringArray ("Drum Two", "PAD")) << c.label;

        const auto told = takeMessages ({ "Saved under Another Name", "Change failed" },
                                        3 * FileUpdateLock::defaultTimeoutMs, "kept-work-told.png");
        const auto message = [&told] (const char* title)
        { return told.count (title) > 0 ? told.at (title) : juce::String ("(not shown)"); };
        EXPECT_EQ (message ("Saved under Another Name"),
                   savedUnderAnotherName +
                       "\"Kept Name\" as \"Kept Name (1)\"\n\"Lead\" as \"Lead (1)\"\n\"Bass\" as " +
                       "\"Bass (1)\"\n\n" + savedOverGone + "\"Solo\" as \"Solo (1)\"")
            << c.label;
        EXPECT_EQ (message ("Change failed"),
                   "Changes to the preset \"Keys\" made earlier, in this or another instance of the plug-in, could not "
                   "be saved.\n\nIts file was renamed or deleted meanwhile, perhaps by another instance of the "
                   "plug-in. The list now shows the folder as it is.")
            << c.label;
        EXPECT_EQ (told.size(), 2u) << c.label;

        EXPECT_TRUE (MessageLoop::pumpUntil ([this] { return findResult ("Drum Two") != nullptr; })) << c.label;
        EXPECT_TRUE (findResult ("Drum Two") != nullptr && findResult ("Drum Two")->favourite) << c.label;
        EXPECT_TRUE (findResult ("PAD") != nullptr && findResult ("PAD")->favourite) << c.label;
        closeBrowser();
    }
}

/** The other process of WorkHandedOverReplacesOnlyThePresetsConfirmedWhereverAndWheneverItIsDone; runs only when that
    test starts it. */
TEST_F (BrowserBusyFolderOtherProcess, DISABLED_HandsWorkOverAndEnds)
{
    openBrowser();
    std::unique_ptr<FolderHoldingJob> job;
    handOverWork (job);
    const auto marker = userDataRoot.getChildFile (handedOverMarker);

    if (juce::String (std::getenv (endVariable)) == "kill")
    {
        // A kill ends the test before its temporary folder goes: it goes now, the plug-in having read its bundle.
        getFolder().deleteRecursively();
        ASSERT_TRUE (marker.create().wasOk());

        // Killed while the job still holds the folder.
        juce::Thread::sleep (60000);
        FAIL() << "not killed";
    }

    // The instance closes with its job still holding the folder, after its writer's last wait.
    closeBrowser();
    ASSERT_TRUE (marker.create().wasOk());
}

TEST_F (BrowserBusyFolder, KeptSavesThatHoldNoPresetOrDoNotSayWhatTheyMayReplaceReplaceNothing)
{
    // Kept work is outside input: a file of it may be damaged, or kept by an earlier version that did not say which
    // preset the user confirmed replacing.
    const auto pad = getUserPresetsFolder().getChildFile ("Pad.txprs");
    const auto padText = pad.loadFileAsString();
    const auto sound = padText.replace ("Ann", "Kept");

    const struct
    {
        const char* label;
        juce::String content;
        juce::StringArray filesAfter;
        bool isSetAside;
        juce::String told;
    } cases[] = {
        { "content that is no preset", "garbage, not a preset", { "Bass.txprs", "Lead.txprs", "Pad.txprs" }, true, {} },
        { "a save of an earlier version over the preset",
          sound,
          { "Bass.txprs", "Lead.txprs", "Pad (1).txprs", "Pad.txprs" },
          false,
          savedUnderAnotherName + "\"Pad\" as \"Pad (1)\"" },
    };

    for (const auto& c : cases)
    {
        // Files other tests of the process set aside are not this one's.
        DamagedFile::takeSetAside();
        juce::XmlElement work ("Work");
        auto* save = work.createNewChildElement ("Save");
        save->setAttribute ("name", "Pad");
        save->setAttribute ("meant", "Pad");
        save->setAttribute ("time", juce::String (juce::Time::currentTimeMillis()));
        save->setAttribute ("content", c.content);
        ASSERT_TRUE (KeptChangesFiles::keep (getUserPresetsFolder().getSiblingFile ("Work for Presets"), work))
            << c.label;

        openBrowser();
        EXPECT_TRUE (MessageLoop::pumpUntil ([this] { return keptWorkFiles().isEmpty(); })) << c.label;
        EXPECT_TRUE (MessageLoop::pumpUntil ([&] { return userPresetFiles() == c.filesAfter; }))
            << c.label << ": " << userPresetFiles().joinIntoString (", ");
        EXPECT_EQ (pad.loadFileAsString(), padText) << c.label << ": the preset is replaced";

        const auto setAside = SetAsideFiles::waitFor (c.isSetAside ? 1 : 0);
        ASSERT_EQ (setAside.size(), c.isSetAside ? 1u : 0u) << c.label;

        if (c.isSetAside)
        {
            EXPECT_TRUE (setAside[0].keptAs.existsAsFile()) << c.label;
            EXPECT_TRUE (setAside[0].reason.contains ("not a preset")) << c.label << ": " << setAside[0].reason;
            setAside[0].keptAs.deleteFile();
        }
        else
        {
            EXPECT_TRUE (getUserPresetsFolder().getChildFile ("Pad (1).txprs").loadFileAsString().contains ("Kept"))
                << c.label;
        }

        const auto told = takeMessages ({ "Saved under Another Name" }, c.told.isEmpty() ? 0 : 5000);
        EXPECT_EQ (told.count ("Saved under Another Name") > 0 ? told.at ("Saved under Another Name") : juce::String(),
                   c.told)
            << c.label;

        closeBrowser();
        ASSERT_TRUE (writeUserPresetsAnew());
    }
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
