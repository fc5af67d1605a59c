#include <functional>
#include <gtest/gtest.h>

#include "core/FileUpdateLock.h"
#include "support/BrowserTestSetup.h"
#include "support/JucePrinters.h"
#include "support/TestArchives.h"
#include "ui/ExportReportWindow.h"

// Jobs over several presets while another instance holds the user folder's lock: the job waits once, never while it
// holds the editor's message thread off, and says why nothing was done.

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
