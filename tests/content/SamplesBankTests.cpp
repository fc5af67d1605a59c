/*
 * Tests the scrambling of sample data and the bank file that holds many samples back to back. The
 * scramble tests work on plain blocks of memory. The bank tests write blocks with a known pattern
 * into a bank through the fixture and read them back by name as streams. One test then adds index
 * entries that do not fit the file, to show which are refused at once and which are cut to the
 * bytes present.
 */
#include <gtest/gtest.h>

#include "content/SamplesBank.h"
#include "support/TempFolder.h"
#include "support/TestBanks.h"

namespace
{
// Byte i is (i * 7 + seed) modulo 256, so seed 1 gives 1, 8, 15 and so on. The values repeat only
// after 256 bytes, so a read that starts a few bytes off does not match.
juce::MemoryBlock patternBlock (size_t size, int seed)
{
    juce::MemoryBlock block (size);

    for (size_t i = 0; i < size; ++i)
        static_cast<juce::uint8*> (block.getData())[i] = (juce::uint8) ((i * 7 + (size_t) seed) & 0xff);

    return block;
}

// Reads from the stream's present position to its end, so a stream already read in part gives only
// the rest.
juce::MemoryBlock readAll (juce::InputStream& in)
{
    juce::MemoryBlock block;
    in.readIntoMemoryBlock (block);
    return block;
}

/** A bank of the entries back to back, named "entry0", "entry1", ... */
class BankFixture : public TempFolderTest
{
protected:
    void writeBank (const juce::Array<juce::MemoryBlock>& entries)
    {
        juce::StringArray names;

        for (int i = 0; i < entries.size(); ++i)
            names.add ("entry" + juce::String (i));

        // A later call replaces the bank of an earlier one, so pointers into the old bank must not
        // be used after it.
        bank = writeSamplesBank (getFolder().getChildFile ("Samples.vq7sbk"), names, entries);
        EXPECT_NE (bank, nullptr);
    }

    std::unique_ptr<SamplesBank> bank;
};

using SamplesBankTests = BankFixture;
} // namespace

TEST (ScrambleBlockTests, IsItsOwnInverseAndRepeatsEveryEightBytes)
{
    const auto original = patternBlock (40, 3);
    auto block = original;

    scrambleBlock (block, 0x5a, 512);
    EXPECT_NE (block, original);

    // Scrambling zeros brings out the mixed-in bytes themselves, which makes the period of eight
    // and the rotation visible: 0x5a is 01011010, and rotated left once it is 10110100, or 0xb4.
    juce::MemoryBlock zeros (16, true);
    scrambleBlock (zeros, 0x5a, 512);
    EXPECT_EQ (std::memcmp (zeros.getData(), static_cast<const char*> (zeros.getData()) + 8, 8), 0);
    EXPECT_EQ (static_cast<const juce::uint8*> (zeros.getData())[1], 0xb4) << "0x5a rotated left once";

    scrambleBlock (block, 0x5a, 512);
    EXPECT_EQ (block, original);
}

TEST (ScrambleBlockTests, StopsAtTheLimit)
{
    const auto original = patternBlock (20, 1);
    auto block = original;

    // Rotating 0xff gives 0xff again, so the key has the same effect wherever it stands in the
    // period; only the limit of 10 sets the two halves of the 20 bytes apart.
    scrambleBlock (block, 0xff, 10);

    EXPECT_NE (std::memcmp (block.getData(), original.getData(), 10), 0);
    EXPECT_EQ (std::memcmp (static_cast<const char*> (block.getData()) + 10,
                            static_cast<const char*> (original.getData()) + 10, 10),
               0);
}

TEST_F (SamplesBankTests, EntriesComeBackAsWritten)
{
    // The sizes lie below, above and exactly at 512, the limit that the scramble test above
    // passes. The second and third entries also start at an offset other than 0.
    const juce::Array<juce::MemoryBlock> entries { patternBlock (100, 1), patternBlock (2000, 2),
                                                   patternBlock (512, 3) };
    writeBank (entries);
    auto* samplesBank = bank.get();

    for (int i = 0; i < entries.size(); ++i)
    {
        auto stream = samplesBank->createEntryStream ("entry" + juce::String (i));
        ASSERT_NE (stream, nullptr);
        EXPECT_EQ (readAll (*stream), entries[i]) << "entry " << i;
    }

    EXPECT_EQ (samplesBank->createEntryStream ("missing"), nullptr);
}

TEST_F (SamplesBankTests, ADamagedIndexReadsOnlyWhatTheFileHolds)
{
    const juce::Array<juce::MemoryBlock> entries { patternBlock (300, 1) };
    writeBank (entries);
    auto* samplesBank = bank.get();

    // Entries whose own numbers are out of range are refused when they are added, and a refused
    // name cannot be opened later.
    EXPECT_FALSE (samplesBank->addEntry ("huge", 0, SamplesBank::maxEntryBytes + 1));
    EXPECT_FALSE (samplesBank->addEntry ("negative", -5, 10));
    EXPECT_EQ (samplesBank->createEntryStream ("huge"), nullptr);

    // These numbers are in range, so adding them succeeds although the file has only 300 bytes.
    // The stream is cut when it is opened: from 200 on there are 100 bytes left, and from 10000 on
    // there are none, which gives an empty stream rather than a null one.
    ASSERT_TRUE (samplesBank->addEntry ("long", 200, SamplesBank::maxEntryBytes));
    ASSERT_TRUE (samplesBank->addEntry ("beyond", 10000, 100));

    auto longStream = samplesBank->createEntryStream ("long");
    ASSERT_NE (longStream, nullptr);
    EXPECT_EQ (longStream->getTotalLength(), 100);

    auto beyondStream = samplesBank->createEntryStream ("beyond");
    ASSERT_NE (beyondStream, nullptr);
    EXPECT_EQ (beyondStream->getTotalLength(), 0);
}
