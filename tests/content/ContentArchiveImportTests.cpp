/*
 * Checks the import of preset archives: names and sample paths of what comes in, reuse of samples,
 * and which entries are refused and for what reason. The fixture has one folder to export from,
 * one to import into, one for the importer's temporary files and a samples folder that the import
 * makes itself. A test builds an archive, with the exporter or entry by entry, passes it to
 * runImport and then compares the importer's reports with the files found on disk. The importer is
 * a member, so a test can import twice with the same object.
 */
#include <gtest/gtest.h>

#include <juce_cryptography/juce_cryptography.h>

#include "content/ContentArchiveExport.h"
#include "content/ContentArchiveImport.h"
#include "content/PresetsDirectoryContent.h"
#include "support/JucePrinters.h"
#include "support/TempFolder.h"
#include "support/TestArchives.h"
#include "support/TestPresetHost.h"
#include "support/TestSamples.h"
#include "ui/TextHelpers.h"

namespace
{
/** The "path" of every sample an item file names. */
juce::StringArray samplePathsIn (const juce::File& itemFile)
{
    // Stays empty if the file is no XML or has no Samples element, so a test expecting a path also
    // checks that the imported file can be parsed.
    juce::StringArray paths;

    if (const auto xml = juce::parseXML (itemFile))
        if (const auto* samples = xml->getChildByName ("Samples"))
            for (const auto* sample : samples->getChildIterator())
                paths.add (sample->getStringAttribute ("path"));

    return paths;
}

/** Every file below the folder, found without following links. */
juce::StringArray filesBelow (const juce::File& folder)
{
    juce::StringArray paths;

    // Folders are listed along with files, so a folder made by an import shows up as well, even an
    // empty one.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories,
                                                            juce::File::FollowSymlinks::no))
        paths.add (entry.getFile().getRelativePathFrom (folder));

    // The order in which a directory is walked isn't fixed, so the paths are sorted to make the
    // lists comparable.
    paths.sort (false);
    return paths;
}
} // namespace

class ContentArchiveImportTest : public TempFolderTest
{
protected:
    ContentArchiveImportTest()
    {
        // The samples folder is left out on purpose: the import has to create it.
        for (const auto& folder : { exportFolder, importFolder, instanceFolder })
            folder.createDirectory();
    }

    // The samples folder may be an empty File, as in the tests whose archives bring no samples.
    void runImport (const juce::File& archive, const juce::File& samples)
    {
        importer.run (archive, imported, samples, nullptr, progress, abort);
        imported.rebuildItems (true);
    }

    const juce::File exportFolder = getFolder().getChildFile ("Exported");
    const juce::File importFolder = getFolder().getChildFile ("Imported");
    const juce::File instanceFolder = getFolder().getChildFile ("instance");
    const juce::File samplesTarget = getFolder().getChildFile ("My Samples");
    // The host and the folders above are used to build the sources and the importer below, so they
    // have to be declared first.
    TestPresetHost host { getFolder().getChildFile ("settings") };
    PresetsDirectoryContent<Preset> exported { host, "User", 0, exportFolder, ".txprs" };
    PresetsDirectoryContent<Preset> imported { host, "Mine", 0, importFolder, ".txprs" };
    ContentArchiveImport importer { ".txprs", instanceFolder, {} };
    juce::Atomic<float> progress;
    std::atomic<bool> abort { false };
};

TEST_F (ContentArchiveImportTest, ARoundTripSharesOneSampleAndReusesItOnTheNextImport)
{
    const auto kick = writeTestWav (getFolder().getChildFile ("Library/kick.wav"));
    exportFolder.getChildFile ("Bass.txprs").replaceWithText (presetWithSamples ({ kick.getFullPathName() }));
    exportFolder.getChildFile ("Lead.txprs").replaceWithText (presetWithSamples ({ kick.getFullPathName() }));
    exported.rebuildItems (true);

    const auto archive = getFolder().getChildFile ("Presets.txprs_pack");
    ContentArchiveExport exporter (".txprs", {});
    exporter.run ({ *exported.findItem ("Bass"), *exported.findItem ("Lead") }, archive, progress, abort);
    ASSERT_EQ (exporter.getExportedCount(), 2);
    EXPECT_TRUE (ContentArchiveImport::hasSamples (archive));

    runImport (archive, samplesTarget);

    EXPECT_EQ (importer.getImportedNames(), juce::StringArray ("Bass", "Lead"));
    EXPECT_EQ (filesBelow (samplesTarget), juce::StringArray ("kick.wav"));
    // The imported presets hold sample paths with forward slashes, so the native path is converted
    // before comparing.
    const auto localKick = toForwardSlashes (samplesTarget.getChildFile ("kick.wav").getFullPathName());
    EXPECT_EQ (samplePathsIn (importFolder.getChildFile ("Bass.txprs")), juce::StringArray (localKick));
    EXPECT_EQ (samplePathsIn (importFolder.getChildFile ("Lead.txprs")), juce::StringArray (localKick));
    EXPECT_EQ (juce::MD5 (samplesTarget.getChildFile ("kick.wav")).toHexString(), juce::MD5 (kick).toHexString());
    // Two presets and the one sample they share.
    EXPECT_EQ (importer.getSuccessCount(), 3);
    EXPECT_TRUE (importer.getSkippedEntries().isEmpty());

    // The same archive again: the preset names are now taken, so both get a number, while the
    // sample on disk has the same content and is used instead of a second copy. The list of
    // imported names holds only those of this run.
    runImport (archive, samplesTarget);

    EXPECT_EQ (importer.getImportedNames(), juce::StringArray ("Bass (1)", "Lead (1)"));
    EXPECT_EQ (filesBelow (samplesTarget), juce::StringArray ("kick.wav")) << "the identical sample is reused";
    EXPECT_EQ (samplePathsIn (importFolder.getChildFile ("Bass (1).txprs")), juce::StringArray (localKick));
    // The importer was given this folder for its temporary files; after two imports nothing may be
    // left in it.
    EXPECT_EQ (filesBelow (instanceFolder), juce::StringArray()) << "temporary files are gone";
}

TEST_F (ContentArchiveImportTest, OnlyTheArchivesOwnSamplesMayBeNamed)
{
    // Pad names one sample of the archive and two paths outside it: it is imported without those
    // two. Gone names a path under samples/ that the archive doesn't have, and is skipped as a
    // whole. The sample is 16 zero bytes, so the import doesn't ask for playable audio.
    const auto archive = writeTestArchive (
        getFolder().getChildFile ("a.txprs_pack"),
        { TestArchiveEntry::text ("Pad.txprs",
                                  presetWithSamples ({ "samples/kick.wav", "/etc/hostname", "../../secret.wav" })),
          TestArchiveEntry::text ("Gone.txprs", presetWithSamples ({ "samples/missing.wav" })),
          { "samples/kick.wav", juce::MemoryBlock (16, true) } });

    runImport (archive, samplesTarget);

    EXPECT_EQ (importer.getImportedNames(), juce::StringArray ("Pad"));
    EXPECT_EQ (samplePathsIn (importFolder.getChildFile ("Pad.txprs")),
               juce::StringArray (toForwardSlashes (samplesTarget.getChildFile ("kick.wav").getFullPathName())));

    using Entry = std::pair<juce::String, juce::String>;
    // Reported in the order in which the preset names them.
    const ContentArchiveImport::Report dropped { Entry ("Pad.txprs", "/etc/hostname"),
                                                 Entry ("Pad.txprs", "../../secret.wav") };
    EXPECT_EQ (importer.getDroppedSamplePaths(), dropped);
    const ContentArchiveImport::Report skipped { Entry ("Gone.txprs", "missing sample: samples/missing.wav") };
    EXPECT_EQ (importer.getSkippedEntries(), skipped);
    // Pad and kick.wav are the imported ones and Gone is the skipped one; the two dropped paths
    // are not counted.
    EXPECT_EQ (importer.getReportText ("preset", "presets"), "1 preset and 1 sample imported, 1 skipped");
}

TEST_F (ContentArchiveImportTest, HostileEntriesAreReportedAndNothingIsWrittenOutsideItsFolders)
{
    const auto outside = getFolder().getChildFile ("outside.txprs").getFullPathName();
    // Each entry goes with the beginning of the reason expected for it. In the longer form the
    // third value is the Unix file mode, where 0120777 marks a symbolic link and 0100644 a regular
    // file, and the fourth is the size the archive claims. Big claims 3,000,000,000 bytes but
    // holds 10; the two bombs claim 100 but hold 8 MiB.
    const std::vector<std::pair<TestArchiveEntry, const char*>> hostile {
        { TestArchiveEntry::text ("~x.txprs", "<Preset/>"), "unsafe name" },
        { TestArchiveEntry::text ("samples/~", "x"), "unsafe name" },
        { TestArchiveEntry::text ("samples/~root", "x"), "unsafe name" },
        { TestArchiveEntry::text ("..\\x.txprs", "<Preset/>"), "unsafe name" },
        { TestArchiveEntry::text ("../x.txprs", "<Preset/>"), "unsafe name" },
        { TestArchiveEntry::text (outside, "<Preset/>"), "unsafe name" },
        { { "Link.txprs", juce::MemoryBlock ("/etc/passwd", 11), 0120777u }, "link entry" },
        { { "Big.txprs", juce::MemoryBlock (10, true), 0100644u, 3'000'000'000 }, "too large" },
        { { "Bomb.txprs", juce::MemoryBlock (8 * 1024 * 1024, true), 0100644u, 100, true }, "size differs" },
        { { "samples/bomb.wav", juce::MemoryBlock (8 * 1024 * 1024, true), 0100644u, 100, true }, "size differs" },
        { TestArchiveEntry::text ("notes.txt", "x"), "a .txt file, not a .txprs file" },
        { TestArchiveEntry::text ("README", "x"), "a file without extension, not a .txprs file" },
        { TestArchiveEntry::text ("Sub/Lead.txprs", "<Preset/>"), "inside a folder" },
        { TestArchiveEntry::text ("samples/Sub/snare.wav", "x"), "inside a folder" },
    };

    // Good stands first and must still be imported, so the refused entries after it can't make the
    // whole import fail.
    std::vector<TestArchiveEntry> entries { TestArchiveEntry::text ("Good.txprs", "<Preset/>") };

    for (const auto& [entry, reason] : hostile)
        entries.push_back (entry);

    // Taken before the archive is written, so the archive is among the differences removed further
    // down.
    const auto before = filesBelow (getFolder());
    runImport (writeTestArchive (getFolder().getChildFile ("hostile.txprs_pack"), entries), samplesTarget);

    EXPECT_EQ (importer.getImportedNames(), juce::StringArray ("Good"));

    for (const auto& [entry, reason] : hostile)
    {
        const auto& report = importer.getSkippedEntries();
        // The name is captured with an initializer because C++17 lambdas can't capture a
        // structured binding directly.
        const auto found = std::find_if (report.begin(), report.end(),
                                         [&name = entry.name] (const auto& e) { return e.first == name; });
        ASSERT_NE (found, report.end()) << entry.name << " is reported";
        // Only the beginning is compared, as a reason may go on with details.
        EXPECT_TRUE (found->second.startsWith (reason)) << entry.name << ": " << found->second;
    }

    // What is left after taking out the archive, the one good preset, the samples folder and the
    // lock file must equal the list from before. The samples folder is removed only as an entry of
    // its own, so a file inside it would still show.
    auto after = filesBelow (getFolder());
    after.removeString ("hostile.txprs_pack");
    after.removeString ("Imported" + juce::File::getSeparatorString() + "Good.txprs");
    after.removeString ("My Samples");
    after.removeString (".Imported.lock"); // the update lock every writer into the folder takes
    EXPECT_EQ (after, before);
    EXPECT_FALSE (juce::File (outside).exists());
}

TEST_F (ContentArchiveImportTest, EntriesWhoseNamesAreNotUtf8AreReportedAndNothingOfThemIsWritten)
{
    // JUCE reads a stray continuation byte as "/"; splitting a name at one stepped back before the name's start.
    const auto strayByte = [] (const char* before, const char* after)
    { return juce::String::fromUTF8 (before) + juce::String::fromUTF8 ("\xaf", 1) + juce::String::fromUTF8 (after); };

    // The stray byte is tried in both places where a file name begins: at the very start of an
    // entry name and right after "samples/".
    const auto archive = writeTestArchive (getFolder().getChildFile ("names.txprs_pack"),
                                           { TestArchiveEntry::text ("Good.txprs", "<Preset/>"),
                                             TestArchiveEntry::text (strayByte ("", "Pad.txprs"), "<Preset/>"),
                                             TestArchiveEntry::text (strayByte ("samples/", "kick.wav"), "x") });

    runImport (archive, samplesTarget);

    EXPECT_EQ (importer.getImportedNames(), juce::StringArray ("Good"));
    using Entry = std::pair<juce::String, juce::String>;
    // U+FFFD in UTF-8, the replacement character: the report shows it where the stray byte stood.
    const juce::String replacement (juce::CharPointer_UTF8 ("\xef\xbf\xbd"));
    // The sample comes first in the report although it is the last entry of the archive: samples
    // are reported before presets.
    const ContentArchiveImport::Report skipped { Entry ("samples/" + replacement + "kick.wav", "unreadable name"),
                                                 Entry (replacement + "Pad.txprs", "unreadable name") };
    EXPECT_EQ (importer.getSkippedEntries(), skipped);
    EXPECT_EQ (filesBelow (samplesTarget), juce::StringArray());
    EXPECT_EQ (filesBelow (instanceFolder), juce::StringArray());
}

TEST_F (ContentArchiveImportTest, OnlyEntriesThatReadAsPresetsAreImportedAndTheOthersSayWhyInTheReadersWords)
{
    juce::MemoryBlock noise (300);
    // A fixed seed gives the same bytes on every run, so the reason given for them stays the same.
    juce::Random random (7);

    for (size_t i = 0; i < noise.getSize(); ++i)
        noise[i] = (char) random.nextInt (256);

    struct EntryCase
    {
        TestArchiveEntry entry;
        const char* reason; // null: the reason a load of the same bytes gives
    };

    const EntryCase cases[] = {
        { TestArchiveEntry::text ("Empty.txprs", ""), nullptr },
        { { "Noise.txprs", noise }, nullptr },
        { TestArchiveEntry::text ("Text.txprs", "Low Boost = 4.5"), nullptr },
        { TestArchiveEntry::text ("Bank.txprs", "<Bank><Preset/></Bank>"), nullptr },
        { TestArchiveEntry::text ("notes.txt", "hello"), "a .txt file, not a .txprs file" },
    };

    // The good preset comes before the refused entries and gets no line in the report, so the
    // skipped ones match the cases index by index.
    std::vector<TestArchiveEntry> entries { TestArchiveEntry::text ("Good.txprs", "<Preset author=\"Ann\"/>") };

    for (const auto& c : cases)
        entries.push_back (c.entry);

    runImport (writeTestArchive (getFolder().getChildFile ("mixed.txprs_pack"), entries), {});

    EXPECT_EQ (importer.getImportedNames(), juce::StringArray ("Good"));
    EXPECT_EQ (filesBelow (importFolder), juce::StringArray ("Good.txprs"));
    EXPECT_EQ (filesBelow (instanceFolder), juce::StringArray());
    const auto& skipped = importer.getSkippedEntries();
    // Must hold before the loop, which uses the position in the report as an index into the cases.
    ASSERT_EQ (skipped.size(), (int) std::size (cases));

    for (int i = 0; i < skipped.size(); ++i)
    {
        const auto& c = cases[i];
        EXPECT_EQ (skipped[i].first, c.entry.name);

        if (c.reason != nullptr)
        {
            EXPECT_EQ (skipped[i].second, c.reason);
            continue;
        }

        // The same bytes as a file, loaded.
        const auto asFile = getFolder().getChildFile (c.entry.name);
        // An empty entry needs the file created and nothing more: replaceWithData with no bytes
        // would delete it, and the load would then fail for a missing file instead of an empty
        // one.
        ASSERT_TRUE (asFile.create().wasOk());
        ASSERT_TRUE (c.entry.data.isEmpty() || asFile.replaceWithData (c.entry.data.getData(), c.entry.data.getSize()));
        Preset preset;
        juce::String loadError;
        // The load has to fail for the comparison to mean anything; the importer must then have
        // reported the same text, so the expected wording isn't repeated here.
        ASSERT_FALSE (preset.readFile (asFile, host.manager, false, loadError)) << c.entry.name;
        EXPECT_EQ (skipped[i].second, loadError) << c.entry.name;
    }
}

TEST_F (ContentArchiveImportTest, AFileThatIsNotAnArchiveFailsToRead)
{
    const auto notes = getFolder().getChildFile ("notes.txprs_pack");
    ASSERT_TRUE (notes.replaceWithText ("not an archive"));
    runImport (notes, {});
    // A file that can't be read as an archive is told by this flag and not by skipped entries,
    // which is why the report text below counts 0 skipped.
    EXPECT_TRUE (importer.hasReadFailed());
    EXPECT_FALSE (ContentArchiveImport::hasSamples (notes));
    EXPECT_EQ (importer.getReportText ("preset", "presets"), "Nothing was imported, 0 skipped");
}
