/*
 * Checks that AtomicFileWriter replaces a file as a whole or not at all. New content goes into a
 * temporary sibling, which takes the target's place on commit and disappears when the write fails,
 * is aborted or is dropped. The tests therefore look at two things after a write: the text of the
 * target and the full list of names in its folder. The last two cover the temporary names
 * themselves, which must be recognisable after a crash and must not collide between threads.
 */
#include <atomic>
#include <cerrno>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "core/AtomicFileWriter.h"
#include "support/JucePrinters.h"
#include "support/SmallDisk.h"
#include "support/TempFolder.h"

namespace
{
// Directory iteration has no fixed order, so the names are sorted, with upper and lower case kept
// apart. Names with a leading dot come first and hidden files are included, which is what makes a
// forgotten temporary file visible.
juce::StringArray namesIn (const juce::File& folder)
{
    juce::StringArray names;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        names.add (entry.getFile().getFileName());

    names.sort (false);
    return names;
}
} // namespace

class AtomicFileWriterTest : public TempFolderTest
{
protected:
    // The base class is constructed before this member, so the folder is already there when the
    // initialiser asks for it.
    juce::File target = getFolder().getChildFile ("Lead.txprs");

    void SetUp() override { ASSERT_TRUE (target.replaceWithText ("old")); }
};

TEST_F (AtomicFileWriterTest, ACommittedWriteReplacesTheFileAndLeavesNothingElse)
{
    EXPECT_TRUE (AtomicFileWriter::replaceWithText (target, "new\nline"));
    // The text form writes line breaks as "\r\n", whereas the data form below must keep its three
    // bytes as they are.
    EXPECT_EQ (target.loadFileAsString(), "new\r\nline");

    const char bytes[] = { 1, 2, 3 };
    // The folder "sub" does not exist yet and has to be created on the way.
    EXPECT_TRUE (AtomicFileWriter::replaceWithData (getFolder().getChildFile ("sub/data.bin"), bytes, sizeof (bytes)));
    EXPECT_EQ (getFolder().getChildFile ("sub/data.bin").getSize(), 3);

    EXPECT_EQ (namesIn (getFolder()), juce::StringArray ("Lead.txprs", "sub"));
}

TEST_F (AtomicFileWriterTest, AReplacedFileKeepsItsPermissions)
{
    // A newly created file gets its mode from the process defaults. Without carrying the mode
    // over, the replacement could make a private file readable by others.
    ASSERT_EQ (::chmod (target.getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_TRUE (AtomicFileWriter::replaceWithText (target, "new"));

    // This declares a zeroed variable named info, not a new type. The word struct is needed
    // because stat is also the name of a function.
    struct stat info
    {
    };
    ASSERT_EQ (::stat (target.getFullPathName().toRawUTF8(), &info), 0);
    // The mask drops the file type bits, which st_mode holds as well.
    EXPECT_EQ (info.st_mode & 0777, 0600u);
}

TEST_F (AtomicFileWriterTest, AnAbortedOrFailedWriteLeavesTheOldFileAndNoPartialFile)
{
    {
        // Each writer lives in a block of its own, so its destructor has cleaned up before the
        // next one starts on the same target.
        AtomicFileWriter writer (target);
        ASSERT_NE (writer.getStream(), nullptr);
        writer.getStream()->writeText ("half of it", false, false, nullptr);
        // dropped uncommitted, as a cancelled job does
    }

    {
        // The input holds ten bytes and the limit is 4. Stopping quietly after four would commit a
        // cut file, so the write has to fail.
        juce::MemoryInputStream tooLong ("0123456789", 10, false);
        AtomicFileWriter writer (target);
        juce::int64 numCopied = 0;
        EXPECT_FALSE (writer.writeFrom (tooLong, 4, nullptr, numCopied)) << "more than the limit";
    }

    {
        // With -1 in place of a byte limit, the flag set beforehand is the only thing that can
        // stop this write.
        const std::atomic<bool> abort { true };
        juce::MemoryInputStream input ("new", 3, false);
        AtomicFileWriter writer (target);
        juce::int64 numCopied = 0;
        EXPECT_FALSE (writer.writeFrom (input, -1, &abort, numCopied));
    }

    const auto folderTarget = getFolder().getChildFile ("Folder");
    ASSERT_TRUE (folderTarget.createDirectory());
    EXPECT_FALSE (AtomicFileWriter::replaceWithText (folderTarget, "x")) << "a folder is never replaced";
    EXPECT_FALSE (AtomicFileWriter::copyFile (getFolder().getChildFile ("missing"), target));

    EXPECT_EQ (target.loadFileAsString(), "old");
    EXPECT_EQ (namesIn (getFolder()), juce::StringArray ("Folder", "Lead.txprs"));
}

TEST_F (AtomicFileWriterTest, CopiesAFileOverAnother)
{
    const auto source = getFolder().getChildFile ("source.wav");
    juce::MemoryBlock data;
    data.setSize (200000);
    juce::Random (7).fillBitsRandomly (data.getData(), data.getSize());
    ASSERT_TRUE (source.replaceWithData (data.getData(), data.getSize()));

    ASSERT_TRUE (AtomicFileWriter::copyFile (source, target));
    juce::MemoryBlock copied;
    ASSERT_TRUE (target.loadFileAsData (copied));
    EXPECT_EQ (copied, data);
}

TEST_F (AtomicFileWriterTest, ADiskThatFillsUpFailsTheCommitAndLeavesTheOldFileWhole)
{
    // The disk is a real small file system, so the error comes from the kernel and is not
    // simulated.
    const SmallDisk disk (getFolder().getChildFile ("disk"));

    if (! disk.isMounted())
        GTEST_SKIP() << "mounting a small disk needs root";

    const auto file = getFolder().getChildFile ("disk/Lead.txprs");
    ASSERT_TRUE (file.replaceWithText ("old"));
    disk.fill (4096);

    // More than is left: the system writes part of it before it refuses the rest.
    errno = 0;
    // The text is 10 * 2000 = 20000 bytes long, far more than the 4096 given to fill.
    EXPECT_FALSE (AtomicFileWriter::replaceWithText (file, juce::String::repeatedString ("0123456789", 2000)));
    // The cause has to outlast the removal of the partial file, so that a caller can still tell a
    // full disk from other failures.
    EXPECT_EQ (errno, ENOSPC);
    EXPECT_EQ (file.loadFileAsString(), "old");
    EXPECT_EQ (namesIn (file.getParentDirectory()), juce::StringArray (".filler", "Lead.txprs"));
}

TEST_F (AtomicFileWriterTest, LeftoversOfAKilledWriterGoOnceTheyAreAMinuteOld)
{
    // An hour is well past the age of one minute from which a leftover may go.
    const auto anHourAgo = juce::Time::getCurrentTime() - juce::RelativeTime::hours (1);
    const auto make = [this, anHourAgo] (const char* name, bool isOld)
    {
        const auto file = getFolder().getChildFile (name);
        ASSERT_TRUE (file.replaceWithText ("part"));

        if (isOld)
        {
            ASSERT_TRUE (file.setLastModificationTime (anHourAgo));
        }
    };

    // A leftover is named with a dot, the target's name, a dot, hex digits and ".tmp". The last
    // two names made here break that form, one by letters that are not hex and one by its missing
    // dot, so they stay although they are old.
    make (".Lead.txprs.1a2b3c4d5e6f7a8b.tmp", true);
    make (".Lead.txprs.9c0d.tmp", false); // a writer may be at work on it
    make (".Pad.txprs.77.tmp", true);
    make (".Lead.txprs.notHex.tmp", true);
    make ("Lead.txprs.1a2b.tmp", true);

    // Given a file, the clean-up touches only the leftovers of that file, so the one of Pad.txprs
    // remains until the folder itself is passed below.
    AtomicFileWriter::removeLeftovers (target);
    EXPECT_EQ (namesIn (getFolder()), juce::StringArray (".Lead.txprs.9c0d.tmp", ".Lead.txprs.notHex.tmp",
                                                         ".Pad.txprs.77.tmp", "Lead.txprs", "Lead.txprs.1a2b.tmp"))
        << "the target's own";

    AtomicFileWriter::removeLeftovers (getFolder());
    EXPECT_EQ (namesIn (getFolder()), juce::StringArray (".Lead.txprs.9c0d.tmp", ".Lead.txprs.notHex.tmp", "Lead.txprs",
                                                         "Lead.txprs.1a2b.tmp"))
        << "those of every file in the folder";
}

TEST_F (AtomicFileWriterTest, WritersOnSeveralThreadsAtOnceDrawTemporaryNamesOfTheirOwn)
{
    // Two writers of one name would write into one temporary file, and one would rename the other's half-written bytes.
    constexpr int numThreads = 8, numDraws = 5000;
    // Each thread appends to a vector of its own, so no lock is needed. The outer vector has its
    // full size from the start, which keeps the references held by the threads valid.
    std::vector<std::vector<juce::String>> drawn (numThreads);
    std::vector<std::thread> writers;
    std::atomic<bool> go { false };

    for (auto& names : drawn)
        writers.emplace_back (
            [&names, &go, this]
            {
                // The threads wait here until all have been started, so that their draws overlap
                // as much as possible.
                while (! go.load())
                    std::this_thread::yield();

                for (int i = 0; i < numDraws; ++i)
                    names.push_back (AtomicFileWriter::makeTemporarySibling (target).getFileName());
            });

    go = true;

    // The names may be read only after every thread has been joined.
    for (auto& writer : writers)
        writer.join();

    std::set<juce::String> distinct;

    for (const auto& names : drawn)
        for (const auto& name : names)
        {
            // A name that the clean-up did not recognise would stay on the disk for good after a
            // crash.
            EXPECT_TRUE (AtomicFileWriter::isLeftoverName (name)) << name;
            distinct.insert (name);
        }

    // The set drops duplicates, so a single collision among the 8 * 5000 = 40000 names makes it
    // smaller.
    EXPECT_EQ (distinct.size(), (size_t) (numThreads * numDraws));
}
