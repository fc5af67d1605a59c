/*
 * Checks the export of presets into one archive: which entries it gets, how sample paths are
 * rewritten, which presets are skipped and what happens to an existing target. The fixture keeps
 * two preset folders, each behind its own content source, and a small audio file outside both. A
 * test writes preset files, has itemsOf rescan the sources and pick the items, runs the exporter
 * on them and then reads the archive back with contentsOf or looks at the exporter's report.
 */
#include <gtest/gtest.h>
#include <vector>

#include "content/ContentArchiveExport.h"
#include "content/PresetsDirectoryContent.h"
#include "core/ArchiveReader.h"
#include "support/JucePrinters.h"
#include "support/TempFolder.h"
#include "support/TestPresetHost.h"
#include "support/TestSamples.h"

namespace
{
/** Entry name to text (samples as their size), in archive order. */
juce::StringPairArray contentsOf (const juce::File& archive)
{
    ArchiveReader reader (archive, {});
    juce::StringPairArray contents;

    for (int i = 0; i < reader.getNumEntries(); ++i)
    {
        juce::MemoryBlock data;
        juce::String reason;
        const auto read = reader.readEntry (i, data, reason, 1 << 24);
        const auto name = reader.getEntryName (i);
        // An entry that can't be read gets the reader's reason in place of its text, so a failed
        // comparison shows the cause. Setting a key again replaces its value, so two entries of
        // one name would show up as one.
        contents.set (name, ! read                         ? reason
                            : name.startsWith ("samples/") ? juce::String ((int) data.getSize()) + " bytes"
                                                           : data.toString());
    }

    return contents;
}
} // namespace

class ContentArchiveExportTest : public TempFolderTest
{
protected:
    // The body runs after the members are built, so both sources are constructed before their
    // folders are made. They learn of their items later, from rebuildItems.
    ContentArchiveExportTest()
    {
        userFolder.createDirectory();
        otherFolder.createDirectory();
    }

    static void addPreset (PresetsDirectoryContent<Preset>& source, const juce::String& name, const juce::String& text)
    {
        source.getFolder().getChildFile (name + ".txprs").replaceWithText (text);
    }

    /** The items of the sources, found after the last file was added: a rescan invalidates item pointers. */
    juce::Array<ContentItem>
    itemsOf (const std::vector<std::pair<PresetsDirectoryContent<Preset>*, const char*>>& names)
    {
        user.rebuildItems (true);
        other.rebuildItems (true);
        juce::Array<ContentItem> items;

        // Each name must belong to a preset already on disk, since the result of findItem is
        // dereferenced at once. The items are copied into the array.
        for (const auto& [source, name] : names)
            items.add (*source->findItem (name));

        return items;
    }

    void runExport (const juce::Array<ContentItem>& items, bool abort = false)
    {
        const std::atomic<bool> abortFlag { abort };
        exporter.run (items, target, progress, abortFlag);
    }

    const juce::File userFolder = getFolder().getChildFile ("User"), otherFolder = getFolder().getChildFile ("Other");
    const juce::File kick = writeTestWav (getFolder().getChildFile ("Samples/kick.wav"));
    const juce::File target = getFolder().getChildFile ("Export.txprs_pack");
    // Members are built in the order they are declared, so the host and the folders above have to
    // stay before the two sources that take them.
    TestPresetHost host { getFolder().getChildFile ("settings") };
    PresetsDirectoryContent<Preset> user { host, "User", 0, userFolder, ".txprs" };
    PresetsDirectoryContent<Preset> other { host, "Other", 0, otherFolder, ".txprs" };
    ContentArchiveExport exporter { ".txprs", {} };
    juce::Atomic<float> progress;
};

TEST_F (ContentArchiveExportTest, PresetsSharingASamplePackItOnceAndPointAtIt)
{
    const auto kickPath = kick.getFullPathName();
    addPreset (user, "Bass", presetWithSamples ({ kickPath, "relative/hat.wav" }));
    addPreset (user, "Lead", presetWithSamples ({ kickPath }));
    addPreset (user, "Plain", "<Preset/>");
    addPreset (other, "Plain", "<Preset/>");

    runExport (itemsOf ({ { &user, "Bass" }, { &user, "Lead" }, { &user, "Plain" }, { &other, "Plain" } }));

    const auto contents = contentsOf (target);
    // The two presets called Plain come from different sources; the second gets a number instead
    // of replacing the first. The sample stands once, although Bass and Lead both name it.
    EXPECT_EQ (contents.getAllKeys(),
               juce::StringArray ("Bass.txprs", "Lead.txprs", "Plain.txprs", "Plain (1).txprs", "samples/kick.wav"));
    EXPECT_TRUE (contents["Bass.txprs"].contains ("path=\"samples/kick.wav\"")) << contents["Bass.txprs"];
    EXPECT_TRUE (contents["Bass.txprs"].contains ("path=\"relative/hat.wav\"")) << "relative paths stay, unpacked";
    EXPECT_TRUE (contents["Lead.txprs"].contains ("path=\"samples/kick.wav\"")) << contents["Lead.txprs"];
    EXPECT_EQ (contents["samples/kick.wav"], juce::String ((int) kick.getSize()) + " bytes");

    EXPECT_EQ (exporter.getExportedCount(), 4);
    ASSERT_EQ (exporter.getPackedSamples().size(), 1);
    // A packed sample is listed as its name in the archive, then the path it was read from.
    EXPECT_EQ (exporter.getPackedSamples()[0], std::make_pair (juce::String ("samples/kick.wav"), kickPath));
    EXPECT_TRUE (exporter.getSkippedItems().isEmpty());
    EXPECT_FLOAT_EQ (progress.get(), 1.0f);
}

TEST_F (ContentArchiveExportTest, ItemsNamingMissingOrNonAudioFilesAreSkippedWithTheirReason)
{
    // This file exists, so the preset naming it has to be refused for the kind of file it is, not
    // for a missing one.
    const auto secret = getFolder().getChildFile ("id_rsa");
    ASSERT_TRUE (secret.replaceWithText ("PRIVATE KEY"));
    const auto missing = getFolder().getChildFile ("gone.wav").getFullPathName();

    addPreset (user, "Good", presetWithSamples ({ kick.getFullPathName() }));
    // Gone also names a sample that does exist: one missing sample is enough to leave out the
    // whole preset.
    addPreset (user, "Gone", presetWithSamples ({ kick.getFullPathName(), missing }));
    addPreset (user, "Thief", presetWithSamples ({ secret.getFullPathName() }));

    runExport (itemsOf ({ { &user, "Good" }, { &user, "Gone" }, { &user, "Thief" } }));

    using Entry = std::pair<juce::String, juce::String>;
    const ContentArchiveExport::Report expected { Entry ("Gone", "missing sample: " + missing),
                                                  Entry ("Thief", "not an audio file: " + secret.getFullPathName()) };
    EXPECT_EQ (exporter.getSkippedItems(), expected);
    // The refused file isn't packed either; kick.wav is there because Good uses it.
    EXPECT_EQ (contentsOf (target).getAllKeys(), juce::StringArray ("Good.txprs", "samples/kick.wav"));
    EXPECT_EQ (exporter.getReportText ("preset", "presets"), "2 presets skipped");
}

TEST_F (ContentArchiveExportTest, AnAbortedOrEmptyExportLeavesAnExistingTargetAlone)
{
    // Known text in the target shows whether an export has touched it.
    ASSERT_TRUE (target.replaceWithText ("an older archive"));
    addPreset (user, "Bass", presetWithSamples ({ kick.getFullPathName() }));
    addPreset (user, "Gone", presetWithSamples ({ "/nowhere/x.wav" }));
    const auto items = itemsOf ({ { &user, "Bass" }, { &user, "Gone" } });
    const auto& bass = items.getReference (0);
    const auto& gone = items.getReference (1);

    runExport ({ bass }, true);
    EXPECT_EQ (target.loadFileAsString(), "an older archive") << "aborted";

    // A fresh exporter, so its report covers this run alone.
    ContentArchiveExport nothing { ".txprs", {} };
    const std::atomic<bool> abort { false };
    nothing.run ({ gone }, target, progress, abort);
    EXPECT_EQ (target.loadFileAsString(), "an older archive") << "nothing exported";
    EXPECT_EQ (nothing.getReportText ("preset", "presets"), "Nothing was exported. 1 preset skipped");

    // Abort raised while the archive is being written.
    ContentArchiveExport writing { ".txprs", {} };
    std::atomic<bool> abortWhileWriting { false };
    // The export is done here in its two steps, collect and then write, so the flag can be raised
    // between them, when the sample is already listed as packed.
    ASSERT_TRUE (writing.collect ({ bass }, progress, abortWhileWriting));
    ASSERT_EQ (writing.getPackedSamples().size(), 1);
    abortWhileWriting = true;
    writing.write (target, progress, abortWhileWriting);
    // Being cancelled doesn't count as a failed write.
    EXPECT_FALSE (writing.hasWriteFailed());
    EXPECT_TRUE (writing.getPackedSamples().isEmpty()) << "a cancelled write takes no sample off the machine";
    EXPECT_EQ (target.loadFileAsString(), "an older archive") << "aborted while writing";
    // Only files directly in the folder are counted, and the target is the one expected there: the
    // presets and kick.wav lie in subfolders. A temporary file left beside the target would make
    // it 2.
    EXPECT_EQ (getFolder().getNumberOfChildFiles (juce::File::findFiles), 1) << "no partial file";
}

TEST (ContentArchiveExport, NamesOfTheArchive)
{
    EXPECT_EQ (ContentArchiveExport::getArchiveExtension (".txprs"), ".txprs_pack");
    // juce::Time counts months from 0, so month 0 is January and the stamp reads 20250131-0907,
    // with hour and minute padded to two digits.
    EXPECT_EQ (
        ContentArchiveExport::getDefaultFileName ("Tarnovex", "Presets", ".txprs_pack", juce::Time (2025, 0, 31, 9, 7)),
        "Tarnovex - Presets Export - 20250131-0907.txprs_pack");
}
