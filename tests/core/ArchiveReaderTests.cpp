/*
 * Exercises ArchiveReader on zip files that writeTestArchive puts into a temporary folder. Opening
 * applies the limit on the number of entries, while the size, type and name of an entry are judged
 * when it is read or extracted, so a reader can be open and still refuse what it holds. Each
 * refusal is checked from two sides: the reason handed back, and the disk, where an existing
 * target keeps its text and no partial file is left. Entries can go to memory or to a file, and
 * the tests expect both ways to give the same reason.
 */
#include <cstring>
#include <gtest/gtest.h>

#include <juce_cryptography/juce_cryptography.h>

#include "core/ArchiveReader.h"
#include "support/JucePrinters.h"
#include "support/TempFolder.h"
#include "support/TestArchives.h"

namespace
{
// The true passed to setSize clears the block. The digest check compares two separate calls of
// this function, so the bytes have to be the same each time.
juce::MemoryBlock zeros (size_t size)
{
    juce::MemoryBlock block;
    block.setSize (size, true);
    return block;
}
} // namespace

using ArchiveReaderTest = TempFolderTest;

TEST_F (ArchiveReaderTest, ReadsAndExtractsPlainEntries)
{
    const auto archive = writeTestArchive (getFolder().getChildFile ("a.zip"),
                                           { TestArchiveEntry::text ("Lead.txprs", "<Preset/>"),
                                             { "samples/kick.wav", zeros (70000), 0100644u, -1, true } });
    ArchiveReader reader (archive, {});
    ASSERT_TRUE (reader.isOpen());
    ASSERT_EQ (reader.getNumEntries(), 2);

    juce::String text, reason;
    ASSERT_TRUE (reader.readEntryAsText (0, text, reason)) << reason;
    EXPECT_EQ (text, "<Preset/>");

    // The folder "out" does not exist yet, so extraction has to create the parent folder as well
    // as the file.
    const auto target = getFolder().getChildFile ("out/kick.wav");
    ASSERT_TRUE (reader.extractEntry (1, target, nullptr, reason)) << reason;
    EXPECT_EQ (target.getSize(), 70000);
    // The digest belongs to the unpacked bytes and is asked for after the extraction. It is
    // expected as hex text in the form MD5::toHexString gives.
    EXPECT_EQ (reader.getEntryDigest (1), juce::MD5 (zeros (70000)).toHexString());
}

TEST_F (ArchiveReaderTest, RefusesWhatIsNotAPlainFileOfBoundedSizeAndWritesNothing)
{
    struct Case
    {
        const char* label;
        TestArchiveEntry entry;
        const char* reason;
    };
    // The octal modes carry the Unix file type: 0120777 is a symbolic link, 0020644 a character
    // device, 0100644 a plain file. The 3'000'000'000 bytes declared for a ten-byte entry do not
    // fit a signed 32-bit int, which ends at 2'147'483'647. The sizes that lie do so in both
    // directions: 3 MiB behind a declared 1000 bytes, and 10 bytes behind a declared 500. The 5
    // MiB entry declares its true size and meets the default item limit instead.
    const Case cases[] = {
        { "link", { "link.txprs", juce::MemoryBlock ("/etc/passwd", 11), 0120777u }, "link entry" },
        { "folder", TestArchiveEntry::text ("samples/", ""), "folder entry" },
        { "device", { "dev.txprs", {}, 0020644u }, "not a plain file" },
        { "huge declared size", { "big.txprs", zeros (10), 0100644u, 3'000'000'000 }, "too large" },
        { "over the item limit", { "big.txprs", zeros (5 * 1024 * 1024), 0100644u, -1, true }, "too large" },
        { "zip bomb", { "bomb.txprs", zeros (3 * 1024 * 1024), 0100644u, 1000, true }, "size differs" },
        { "shorter than declared", { "short.txprs", zeros (10), 0100644u, 500 }, "size differs" },
    };

    for (const auto& c : cases)
    {
        const auto archive = writeTestArchive (getFolder().getChildFile ("hostile.zip"), { c.entry });
        ArchiveReader reader (archive, {});
        ASSERT_TRUE (reader.isOpen()) << c.label;

        // The target exists beforehand with known text, so a refusal that truncated or deleted it
        // would show below. It is written afresh for each case.
        const auto target = getFolder().getChildFile ("out/x");
        ASSERT_TRUE (target.getParentDirectory().createDirectory());
        ASSERT_TRUE (target.replaceWithText ("old"));

        juce::String reason;
        juce::MemoryBlock data;
        EXPECT_FALSE (reader.extractEntry (0, target, nullptr, reason)) << c.label;
        // Only the start is compared, which leaves room for details after the reason.
        EXPECT_TRUE (reason.startsWith (c.reason)) << c.label << ": " << reason;
        EXPECT_FALSE (reader.readEntry (0, data, reason)) << c.label;
        EXPECT_TRUE (reason.startsWith (c.reason)) << c.label << ": " << reason;
        EXPECT_EQ (target.loadFileAsString(), "old") << c.label;
        // The one child is the target itself. Folders and hidden files count too, so a temporary
        // file under any name would raise the number.
        EXPECT_EQ (target.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1)
            << c.label << ": no partial file";
    }
}

TEST_F (ArchiveReaderTest, BoundsTheEntryCountAndTheTotalSize)
{
    const auto archive = writeTestArchive (
        getFolder().getChildFile ("a.zip"),
        { { "a", zeros (600), 0100644u, -1, true }, { "b", zeros (600), 0100644u, -1, true }, { "c", zeros (10) } });

    // The limits are the number of entries, the bytes of one entry and the bytes in total. Three
    // entries against a limit of 2 fail the opening itself, and the reader then reports no entries
    // at all.
    ArchiveReader fewEntries (archive, { 2, 4096, 4096 });
    EXPECT_FALSE (fewEntries.isOpen());
    EXPECT_EQ (fewEntries.getOpenError(), "too many entries");
    EXPECT_EQ (fewEntries.getNumEntries(), 0);

    // The 600 bytes of entry 0 fit into the total of 1000. Entry 1 would bring it to 1200 and is
    // refused, although it is well below the 4096 allowed for one entry.
    ArchiveReader smallTotal (archive, { 10, 4096, 1000 });
    ASSERT_TRUE (smallTotal.isOpen());
    juce::MemoryBlock data;
    juce::String reason;
    EXPECT_TRUE (smallTotal.readEntry (0, data, reason)) << reason;
    EXPECT_FALSE (smallTotal.extractEntry (1, getFolder().getChildFile ("b"), nullptr, reason));
    EXPECT_EQ (reason, "archive too large");
    EXPECT_FALSE (getFolder().getChildFile ("b").exists());

    const auto notAZip = getFolder().getChildFile ("x.zip");
    ASSERT_TRUE (notAZip.replaceWithText ("not an archive"));
    EXPECT_FALSE (ArchiveReader (notAZip, {}).isOpen());
    EXPECT_FALSE (ArchiveReader (getFolder().getChildFile ("missing.zip"), {}).isOpen());
}

TEST_F (ArchiveReaderTest, AnAbortedExtractionLeavesTheTargetAsItWas)
{
    const auto archive =
        writeTestArchive (getFolder().getChildFile ("a.zip"), { { "big.wav", zeros (300000), 0100644u, -1, true } });
    const auto target = getFolder().getChildFile ("big.wav");
    ASSERT_TRUE (target.replaceWithText ("old"));

    ArchiveReader reader (archive, {});
    // The flag is set before the call, so the outcome does not depend on timing. The other tests
    // pass nullptr, which means that nothing can cancel the extraction.
    const std::atomic<bool> abort { true };
    juce::String reason;
    EXPECT_FALSE (reader.extractEntry (0, target, &abort, reason));
    EXPECT_EQ (reason, "cancelled");
    EXPECT_EQ (target.loadFileAsString(), "old");
    // The two files are the archive and the old target.
    EXPECT_EQ (getFolder().getNumberOfChildFiles (juce::File::findFiles), 2);
}

TEST_F (ArchiveReaderTest, ANameThatIsNotUtf8IsShownReadablyAndItsEntryRefused)
{
    // JUCE reads a stray continuation byte as "/" and steps back before the text from it; it steps past the end of
    // a cut sequence.
    struct Case
    {
        const char* label;
        const char* stored;
        const char* shown;
    };
    // Each byte that cannot be decoded is shown as one U+FFFD, the bytes ef bf bd. The cut
    // sequence e2 82 therefore gives two of them, and the text around a bad byte stays whole.
    const Case cases[] = {
        { "a stray continuation byte", "\xafPad.txprs", "\xef\xbf\xbdPad.txprs" },
        { "a lead byte before plain text", "Pad\xe2.txprs", "Pad\xef\xbf\xbd.txprs" },
        { "a cut sequence at the end", "samples/kick\xe2\x82", "samples/kick\xef\xbf\xbd\xef\xbf\xbd" },
    };

    for (const auto& c : cases)
    {
        const auto name = juce::String::fromUTF8 (c.stored, (int) std::strlen (c.stored));
        const auto archive =
            writeTestArchive (getFolder().getChildFile ("names.zip"), { TestArchiveEntry::text (name, "data") });
        ArchiveReader reader (archive, {});
        ASSERT_TRUE (reader.isOpen()) << c.label;
        EXPECT_EQ (reader.getEntryName (0), juce::String (juce::CharPointer_UTF8 (c.shown))) << c.label;
        EXPECT_FALSE (reader.isFolderEntry (0)) << c.label;

        const auto target = getFolder().getChildFile ("out/x");
        juce::String reason;
        juce::MemoryBlock data;
        EXPECT_FALSE (reader.readEntry (0, data, reason)) << c.label;
        EXPECT_EQ (reason, "unreadable name") << c.label;
        EXPECT_FALSE (reader.extractEntry (0, target, nullptr, reason)) << c.label;
        EXPECT_EQ (reason, "unreadable name") << c.label;
        // The digest stays empty because no content of a refused entry was taken in.
        EXPECT_TRUE (reader.getEntryDigest (0).isEmpty()) << c.label;
        EXPECT_FALSE (target.exists()) << c.label;
    }
}
