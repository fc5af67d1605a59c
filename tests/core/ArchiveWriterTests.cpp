/*
 * Writes archives with ArchiveWriter and reads them back, once with ArchiveReader and once with
 * the unzip tool. Texts and files are first queued under their names in the archive, and writeTo
 * then does the work, reporting progress and an error text. When it fails, the file that was at
 * the target before has to survive.
 */
#include <gtest/gtest.h>

#include "core/ArchiveReader.h"
#include "core/ArchiveWriter.h"
#include "support/JucePrinters.h"
#include "support/TempFolder.h"

using ArchiveWriterTest = TempFolderTest;

TEST_F (ArchiveWriterTest, WritesAnArchiveThatReadersAccept)
{
    const auto sample = getFolder().getChildFile ("kick.wav");
    juce::MemoryBlock bytes;
    bytes.setSize (300000);
    // The fixed seed gives the same bytes on each run. Random bytes hardly compress, so the
    // archive really carries about 300000 of them.
    juce::Random (3).fillBitsRandomly (bytes.getData(), bytes.getSize());
    ASSERT_TRUE (sample.replaceWithData (bytes.getData(), bytes.getSize()));

    ArchiveWriter writer;
    writer.addText ("<Preset/>", juce::String::fromUTF8 ("Caf\xc3\xa9.txprs"));
    writer.addFile (sample, "samples/kick.wav");
    writer.addText ("", "samples/.tagging", 0);

    const auto archive = getFolder().getChildFile ("out.zip");
    juce::Atomic<float> progress;
    const std::atomic<bool> abort { false };
    juce::String error;
    ASSERT_TRUE (writer.writeTo (archive, progress, abort, error)) << error;
    EXPECT_FLOAT_EQ (progress.get(), 1.0f);

    // The 300000 bytes of the sample fit the limit for one entry, 1 << 20 or 1048576. Entries come
    // back in the order they were added, which the indices below rely on.
    ArchiveReader reader (archive, { 10, 1 << 20, 1 << 22 });
    ASSERT_EQ (reader.getNumEntries(), 3);
    EXPECT_EQ (reader.getEntryName (0), juce::String::fromUTF8 ("Caf\xc3\xa9.txprs"));
    juce::MemoryBlock read;
    juce::String reason;
    ASSERT_TRUE (reader.readEntry (1, read, reason)) << reason;
    EXPECT_EQ (read, bytes);

    // An independent reader checks the checksums and the layout.
    juce::ChildProcess unzip;
    ASSERT_TRUE (unzip.start (juce::StringArray { "unzip", "-tq", archive.getFullPathName() }));
    // Reading the output to its end comes first, as the exit code means something only once the
    // process has finished.
    const auto output = unzip.readAllProcessOutput();
    EXPECT_EQ (unzip.getExitCode(), 0u) << output;
}

TEST_F (ArchiveWriterTest, AbortLinksAndUnreadableFilesLeaveThePreviousFile)
{
    const auto target = getFolder().getChildFile ("out.zip");
    ASSERT_TRUE (target.replaceWithText ("previous"));
    const auto real = getFolder().getChildFile ("real.txt");
    ASSERT_TRUE (real.replaceWithText ("secret"));
    const auto link = getFolder().getChildFile ("link.txt");
    ASSERT_TRUE (real.createSymbolicLink (link, true));

    struct Case
    {
        const char* label;
        juce::File file;
        bool abort;
    };
    // The link points to a readable file, so its refusal is due to the link and not to a failed
    // read. The abort case uses that same real file, which leaves the flag as the only cause.
    const Case cases[] = {
        { "abort", real, true },
        { "link", link, false },
        { "missing file", getFolder().getChildFile ("missing.txt"), false },
    };

    for (const auto& c : cases)
    {
        ArchiveWriter writer;
        writer.addText ("x", "a.txt");
        writer.addFile (c.file, "b.txt");
        juce::Atomic<float> progress;
        const std::atomic<bool> abort { c.abort };
        juce::String error;

        EXPECT_FALSE (writer.writeTo (target, progress, abort, error)) << c.label;
        EXPECT_TRUE (error.isNotEmpty()) << c.label;
        EXPECT_EQ (target.loadFileAsString(), "previous") << c.label;
        // The three files are out.zip, real.txt and link.txt.
        EXPECT_EQ (getFolder().getNumberOfChildFiles (juce::File::findFiles), 3) << c.label << ": no partial file";
    }
}
