/*
 * Sends presets out to an archive and back in through a browser working on real folders, and
 * checks what lands in the user folder, what ends up selected and what the user is told. A test
 * writes its files first, opens the browser, starts work with startExportJob or
 * importDroppedFiles, and lets waitForJob see it through before it looks at the outcome. A job
 * that skips something ends with a report that has a row for each skipped item, a plain failure
 * ends with a message, and a full success shows neither.
 */
#include <gtest/gtest.h>

#include "core/ArchiveReader.h"
#include "support/BrowserTestSetup.h"
#include "support/JucePrinters.h"
#include "support/TestArchives.h"
#include "support/TestSamples.h"
#include "ui/ExportReportWindow.h"
#include "ui/ProgressAlert.h"

namespace
{
// Every test starts with the presets "Bass" and "Lead" in the user folder, so expected file lists
// include both, and an imported preset of either name has to take another one. A failed ASSERT in
// SetUp keeps the test body from running.
class BrowserArchive : public TarnovexBrowserTest
{
protected:
    void SetUp() override
    {
        TarnovexBrowserTest::SetUp();
        ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), "Bass", "Warm", "Ann", "3"));
        ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), "Lead", "Bright", "Bob", "5"));
    }

    // Names of the selected results without their extension, sorted regardless of letter case. The
    // order of selection is lost, so expected lists must be given in sorted order.
    juce::StringArray selectedNames() const
    {
        juce::StringArray names;

        for (auto* item : browser->getResultsList().getSelection())
            names.add (item->name);

        names.sort (true);
        return names;
    }

    // Just a path: there is no file until an export or writeTestArchive makes one.
    const juce::File archive = getFolder().getChildFile ("Presets.txprs_pack");
};
} // namespace

TEST_F (BrowserArchive, ExportedPresetsComeBackWhenTheArchiveIsDroppedAndAreSelected)
{
    openBrowser();
    browser->getResultsList().selectItems ({ findResult ("Bass"), findResult ("Lead") }, true);

    ASSERT_TRUE (browser->startExportJob (archive));
    waitForJob();

    ArchiveReader reader (archive, {});
    // This has to stop the test when it fails, as the entries are read by index next.
    ASSERT_EQ (reader.getNumEntries(), 2);
    EXPECT_EQ (reader.getEntryName (0), "Bass.txprs");
    EXPECT_EQ (reader.getEntryName (1), "Lead.txprs");
    EXPECT_EQ (browser->getExportReport(), nullptr) << "a plain export is silent";
    EXPECT_EQ (browser->getExportMessage(), nullptr);

    // The answer tells the kinds of drop apart: 2 for an archive, 1 for loose files with at least
    // one that can be tried as a preset, 0 when there is nothing to take.
    EXPECT_EQ (browser->classifyDroppedFiles ({ archive.getFullPathName() }), 2);
    ASSERT_TRUE (browser->importDroppedFiles ({ archive.getFullPathName() }));
    waitForJob();

    // The originals are still in the folder, so an import never replaces them: "Bass" is taken and
    // the incoming one becomes "Bass (1)". The selection then moves from the exported originals to
    // the imported copies.
    EXPECT_EQ (userPresetFiles(), juce::StringArray ("Bass (1).txprs", "Bass.txprs", "Lead (1).txprs", "Lead.txprs"));
    EXPECT_EQ (selectedNames(), juce::StringArray ("Bass (1)", "Lead (1)"));
    EXPECT_EQ (browser->getImportReport(), nullptr);
    EXPECT_EQ (browser->getImportMessage(), nullptr);
}

TEST_F (BrowserArchive, APresetNamedWithALeadingDashIsExportedAndImportedLikeAnyOther)
{
    // A copy of "- Init -" is saved under the name the save dialog offers.
    ASSERT_TRUE (PresetFiles::write (getUserPresetsFolder(), "- Init - copy", "", "Ann"));
    openBrowser();
    browser->getResultsList().selectItems ({ findResult ("- Init - copy") }, true);

    ASSERT_TRUE (browser->startExportJob (archive));
    waitForJob();

    EXPECT_EQ (browser->getExportReport(), nullptr) << "nothing skipped";
    EXPECT_EQ (browser->getExportMessage(), nullptr);
    ArchiveReader reader (archive, {});
    ASSERT_EQ (reader.getNumEntries(), 1);
    EXPECT_EQ (reader.getEntryName (0), "- Init - copy.txprs");

    ASSERT_TRUE (browser->importDroppedFiles ({ archive.getFullPathName() }));
    waitForJob();
    EXPECT_TRUE (userPresetFiles().contains ("- Init - copy (1).txprs"));
}

TEST_F (BrowserArchive, AWriteThatFailsSaysSoAndCountsNoSampleAsPacked)
{
    const auto sample = writeTestWav (getFolder().getChildFile ("Samples/kick.wav"));
    ASSERT_TRUE (getUserPresetsFolder()
                     .getChildFile ("Sampled.txprs")
                     .replaceWithText (presetWithSamples ({ sample.getFullPathName() })));
    // This preset refers to a sample that was never written, so the export has to skip it, while
    // the sample of "Sampled" exists and could be packed. The two presets together therefore give
    // a failed write and a skipped preset in one job.
    ASSERT_TRUE (
        getUserPresetsFolder()
            .getChildFile ("Gone.txprs")
            .replaceWithText (presetWithSamples ({ getFolder().getChildFile ("gone.wav").getFullPathName() })));

    // The archive's folder is a file, so nothing can be written there.
    const auto blocker = getFolder().getChildFile ("Blocked");
    ASSERT_TRUE (blocker.replaceWithText ("a file"));
    const auto unwritable = blocker.getChildFile ("Presets.txprs_pack");
    openBrowser();

    // A case expects either a message or a report. With message set, the two report fields are not
    // looked at; with message null, reportText must be set.
    struct FailureCase
    {
        juce::StringArray selected;
        const char* message; // null: a report instead
        const char* reportText;
        int numReportRows;
    };

    // The same failed write is told in two ways. With "Sampled" alone nothing was skipped, so a
    // message with the archive's path is enough. With "Gone" added there is a skipped preset to
    // name, so a report takes its place, with the failure in its heading and one row.
    const FailureCase cases[] = {
        { { "Sampled" }, "Export failed.\nCouldn't write the archive:\n", nullptr, 0 },
        { { "Sampled", "Gone" }, nullptr, "Export failed - couldn't write the archive. 1 preset skipped", 1 },
    };

    for (const auto& c : cases)
    {
        juce::Array<ContentItem*> items;

        for (const auto& name : c.selected)
            items.add (findResult (name));

        browser->getResultsList().selectItems (items, true);
        ASSERT_TRUE (browser->startExportJob (unwritable));
        waitForJob();
        const auto label = c.selected.joinIntoString (", ");

        if (c.message != nullptr)
        {
            ASSERT_NE (browser->getExportMessage(), nullptr) << label;
            // The expected text ends with a line break, and the full path of the archive follows
            // it.
            EXPECT_EQ (browser->getExportMessage()->getMessageText().getText(),
                       c.message + unwritable.getFullPathName())
                << label;
        }
        else
        {
            ASSERT_NE (browser->getExportReport(), nullptr) << label;
            EXPECT_EQ (browser->getExportReport()->getMessage(), c.reportText) << label;
            EXPECT_EQ (browser->getExportReport()->getItemList().getRows().getNumRows(), c.numReportRows)
                << label << ": the skipped preset, and no sample as packed";
        }
    }

    EXPECT_FALSE (unwritable.exists());
}

TEST_F (BrowserArchive, DroppedPresetFilesAreImportedAndOtherFilesIgnored)
{
    const auto outside = getFolder().getChildFile ("Dropped");
    ASSERT_TRUE (outside.createDirectory());
    ASSERT_TRUE (PresetFiles::write (outside, "Pad", "Soft", "Cy"));
    ASSERT_TRUE (outside.getChildFile ("notes.txt").replaceWithText ("hello"));
    const juce::StringArray paths { outside.getChildFile ("Pad.txprs").getFullPathName(),
                                    outside.getChildFile ("notes.txt").getFullPathName() };
    openBrowser();

    // One usable file is enough for the whole drop to be taken; the text file beside it does not
    // turn the answer to 0.
    EXPECT_EQ (browser->classifyDroppedFiles (paths), 1);
    ASSERT_TRUE (browser->importDroppedFiles (paths));
    waitForJob();

    EXPECT_EQ (userPresetFiles(), juce::StringArray ("Bass.txprs", "Lead.txprs", "Pad.txprs"));
    EXPECT_EQ (selectedNames(), juce::StringArray ("Pad"));
    // Without a single preset among the files, the drop is declined.
    EXPECT_FALSE (browser->importDroppedFiles ({ outside.getChildFile ("notes.txt").getFullPathName() }));
}

TEST_F (BrowserArchive, OnlyDroppedFilesThatReadAsPresetsAreImportedAndTheReportNamesEveryOtherWithItsReason)
{
    const auto outside = getFolder().getChildFile ("Dropped");
    ASSERT_TRUE (outside.createDirectory());
    ASSERT_TRUE (PresetFiles::write (outside, "Pad", "Soft", "Cy"));
    ASSERT_TRUE (outside.getChildFile ("Empty.txprs").create().wasOk());
    // The first byte, 0x89, lies in the range 0x80 to 0xBF, which UTF-8 allows only inside a
    // character and never at its start. That is why the expected reason names byte 0.
    const unsigned char pngHeader[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
    ASSERT_TRUE (outside.getChildFile ("Noise.txprs").replaceWithData (pngHeader, sizeof (pngHeader)));
    // Well-formed XML with a Preset element inside is still refused, since the root element is
    // another one.
    ASSERT_TRUE (outside.getChildFile ("Bank.txprs").replaceWithText ("<Bank><Preset/></Bank>"));
    // A folder may carry the extension of a preset, so the name alone must not decide.
    ASSERT_TRUE (outside.getChildFile ("Folder.txprs").createDirectory());
    ASSERT_TRUE (outside.getChildFile ("notes.txt").replaceWithText ("hello"));
    openBrowser();

    using Row = std::pair<const char*, const char*>;

    // What one drop should do. The names in dropped are looked up in the outside folder, and one
    // that was never made there, such as "Gone.txprs", stands for a file that vanished. The names
    // in newFiles are those added to the user folder by this case alone.
    struct DropCase
    {
        const char* label;
        juce::StringArray dropped;
        juce::StringArray newFiles;
        const char* reportText; // null: no report
        std::vector<Row> rows;
    };

    // The cases share one user folder and their order matters: the first imports "Pad", so the
    // fifth gets "Pad (1)". The counts in a report add up to the files dropped: five in the fifth
    // case, 1 imported and 4 skipped.
    const DropCase cases[] = {
        { "a preset and a text file",
          { "Pad.txprs", "notes.txt" },
          { "Pad.txprs" },
          "1 preset imported, 1 skipped",
          { { "notes.txt", "a .txt file, not a .txprs file" } } },
        { "an empty file",
          { "Empty.txprs" },
          {},
          "Nothing was imported, 1 skipped",
          { { "Empty.txprs", "\"Empty.txprs\" is empty." } } },
        { "bytes that are not text",
          { "Noise.txprs" },
          {},
          "Nothing was imported, 1 skipped",
          { { "Noise.txprs", "\"Noise.txprs\" is not valid UTF-8 text (at byte 0)." } } },
        { "XML that is not a preset",
          { "Bank.txprs" },
          {},
          "Nothing was imported, 1 skipped",
          { { "Bank.txprs", "\"Bank.txprs\" is not a preset." } } },
        { "one of every kind",
          { "Pad.txprs", "Empty.txprs", "Folder.txprs", "Gone.txprs", "notes.txt" },
          { "Pad (1).txprs" },
          "1 preset imported, 4 skipped",
          { { "Empty.txprs", "\"Empty.txprs\" is empty." },
            { "Folder.txprs", "a folder, not a file" },
            { "Gone.txprs", "no longer there" },
            { "notes.txt", "a .txt file, not a .txprs file" } } },
        { "only a folder, a missing file and a text file",
          { "Folder.txprs", "Gone.txprs", "notes.txt" },
          {},
          nullptr,
          {} },
    };

    for (const auto& c : cases)
    {
        juce::StringArray paths;

        for (const auto& name : c.dropped)
            paths.add (outside.getChildFile (name).getFullPathName());

        // The list is taken before the import, so files from earlier cases are expected too.
        // Sorting after the new names are added puts them where userPresetFiles is expected to
        // list them.
        auto expectedFiles = userPresetFiles();
        expectedFiles.addArray (c.newFiles);
        expectedFiles.sort (true);
        // An empty or damaged .txprs file still makes the drop count as taken, and the report then
        // gives the reason. A drop of just a folder, a missing file and a text file is declined
        // outright and reports nothing.
        const auto isTaken = c.reportText != nullptr;

        // What the results list answers the drag's source while the drag moves over it.
        EXPECT_EQ (browser->classifyDroppedFiles (paths), isTaken ? 1 : 0) << c.label;
        EXPECT_EQ (browser->importDroppedFiles (paths), isTaken) << c.label;
        waitForJob();

        EXPECT_EQ (userPresetFiles(), expectedFiles) << c.label;

        if (! isTaken)
            continue;

        auto* report = browser->getImportReport();
        ASSERT_NE (report, nullptr) << c.label;
        EXPECT_EQ (report->getMessage(), c.reportText) << c.label;
        auto& rows = report->getItemList().getRows();
        ASSERT_EQ (rows.getNumRows(), (int) c.rows.size()) << c.label;

        for (int i = 0; i < rows.getNumRows(); ++i)
        {
            EXPECT_EQ (rows.getLabel (i, false)->getText(), c.rows[(size_t) i].first) << c.label;
            EXPECT_EQ (rows.getLabel (i, true)->getText(), c.rows[(size_t) i].second) << c.label;
        }

        // Closes the report so that the next case finds its own and not this one. A triggered
        // click is delivered through the message loop, so the loop has to run before the next
        // drop.
        report->getOkButton().triggerClick();
        MessageLoop::pump();
    }
}

TEST_F (BrowserArchive, AHostileOrUnreadableArchiveIsReported)
{
    // Only the first entry may come in. The others are refused for their names: one climbs to the
    // parent folder with a backslash, one has another extension and one sits in a subfolder. That
    // makes 1 imported and 3 skipped.
    writeTestArchive (archive, { TestArchiveEntry::text ("Good.txprs", "<Preset/>"),
                                 TestArchiveEntry::text ("..\\Evil.txprs", "<Preset/>"),
                                 TestArchiveEntry::text ("readme.txt", "hi"),
                                 TestArchiveEntry::text ("More/Pad.txprs", "<Preset/>") });
    openBrowser();

    ASSERT_TRUE (browser->importDroppedFiles ({ archive.getFullPathName() }));
    waitForJob();

    EXPECT_EQ (userPresetFiles(), juce::StringArray ("Bass.txprs", "Good.txprs", "Lead.txprs"));
    auto* report = browser->getImportReport();
    ASSERT_NE (report, nullptr);
    EXPECT_EQ (report->getTitle(), "Import");
    EXPECT_EQ (report->getMessage(), "1 preset imported, 3 skipped");
    auto& rows = report->getItemList().getRows();
    ASSERT_EQ (rows.getNumRows(), 3);
    // The entry from the subfolder is the third one skipped, hence row index 2.
    EXPECT_EQ (rows.getLabel (2, false)->getText(), "More/Pad.txprs");
    EXPECT_EQ (rows.getLabel (2, true)->getText(),
               "inside a folder: only .txprs files at the archive's top level are imported");

    const auto broken = getFolder().getChildFile ("Broken.txprs_pack");
    ASSERT_TRUE (broken.replaceWithText ("not an archive"));
    // True says that the browser dealt with the drop, not that anything was imported. The failure
    // must be shown when the call returns, so there is no waitForJob here.
    ASSERT_TRUE (browser->importDroppedFiles ({ broken.getFullPathName() }));
    ASSERT_NE (browser->getImportMessage(), nullptr);
    EXPECT_TRUE (browser->getImportMessage()->getMessageText().getText().startsWith ("Import failed."))
        << "at once, before any job";
}

TEST_F (BrowserArchive, AnArchiveWithSamplesStaysOutWholeWithoutASamplesBrowser)
{
    writeTestArchive (archive, { TestArchiveEntry::text ("Good.txprs", "<Preset/>"),
                                 TestArchiveEntry::text ("samples/Kick.wav", "RIFF") });
    openBrowser();

    // The drop is accepted, yet no job starts: a single sample entry keeps the whole archive out,
    // including "Good.txprs", which could be imported by itself.
    ASSERT_TRUE (browser->importDroppedFiles ({ archive.getFullPathName() }));

    EXPECT_FALSE (browser->isJobRunning());
    EXPECT_EQ (userPresetFiles(), juce::StringArray ("Bass.txprs", "Lead.txprs"));
    EXPECT_EQ (browser->getImportMessage(), nullptr);
}

TEST_F (BrowserArchive, ACancelledImportKeepsOnlyWholePresetsAndSelectsWhatItImported)
{
    // Enough presets that the cancel arrives well before the last one; with a handful the job
    // could finish first and the upper bound below would fail.
    constexpr int numPresets = 200;
    const auto outside = getFolder().getChildFile ("Outside");
    ASSERT_TRUE (outside.createDirectory());
    juce::StringArray paths;
    std::vector<TestArchiveEntry> entries;

    for (int i = 0; i < numPresets; ++i)
    {
        // Three digits with leading zeros, as in "Many 007", make the order by name the same as
        // the order by number.
        const auto name = "Many " + juce::String (i).paddedLeft ('0', 3);
        ASSERT_TRUE (PresetFiles::write (outside, name, "", "Ann"));
        const auto file = outside.getChildFile (name + ".txprs");
        paths.add (file.getFullPathName());
        // The archive gets the same text as the loose files, so both cases import equal presets.
        entries.push_back (TestArchiveEntry::text (file.getFileName(), file.loadFileAsString()));
    }

    writeTestArchive (archive, entries);
    openBrowser();

    const struct
    {
        const char* label;
        juce::StringArray dropped;
    } cases[] = { { "dropped presets", paths }, { "a dropped archive", { archive.getFullPathName() } } };

    for (const auto& c : cases)
    {
        // The second case runs with the presets of the first still in the folder. Comparing with
        // this list is what separates the new files from the old ones, whatever names they were
        // given.
        const auto before = userPresetFiles();
        ASSERT_TRUE (browser->importDroppedFiles (c.dropped)) << c.label;

        // Cancelled once the first preset is in: the job is stopped early, however fast the machine.
        ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return userPresetFiles().size() > before.size(); })) << c.label;
        auto* job = dynamic_cast<Vq7::ProgressAlert*> (topDialog());
        ASSERT_NE (job, nullptr) << c.label;
        ASSERT_NE (job->getEscapeButton(), nullptr) << c.label;
        // The click takes effect only once the message loop runs, so the job may import a few more
        // presets before it stops. The checks below therefore give a range and no exact number.
        job->getEscapeButton()->triggerClick();
        waitForJob();

        juce::StringArray imported;

        for (const auto& name : userPresetFiles())
        {
            if (before.contains (name))
                continue;

            imported.add (name.upToLastOccurrenceOf (".txprs", false, false));
            // A file cut off in the middle would not parse, or would lack its Parameters element,
            // so this finds a preset that the cancel left half written.
            const auto xml = juce::parseXML (getUserPresetsFolder().getChildFile (name));
            EXPECT_TRUE (xml != nullptr && xml->hasTagName ("Preset") && xml->getChildByName ("Parameters") != nullptr)
                << c.label << ": " << name << " is not a whole preset";
        }

        EXPECT_GT (imported.size(), 0) << c.label;
        EXPECT_LT (imported.size(), numPresets) << c.label << ": the job went on after it was cancelled";
        // Both lists have to be in the same order: the selection is sorted by name, and the
        // imported names follow the order of userPresetFiles.
        EXPECT_EQ (selectedNames(), imported) << c.label << ": the selection shows what was imported";
    }
}
