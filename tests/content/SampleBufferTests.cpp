/*
 * Tests how audio is read into a padded buffer with optional loop points and limits on channels
 * and length, and how a sample's path yields a stored location and a digest. The buffer tests
 * write a short WAV file of constant level into the temporary folder and read it back through the
 * buffer's constructor. Because no written sample is zero, silence in the result can only be
 * padding. The digest tests vary the kind of path instead: a regular file, a missing file, a
 * folder, a relative path and a FIFO.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_cryptography/juce_cryptography.h>

#include "content/SampleBuffer.h"
#include "content/SampleDesc.h"
#include "support/TempFolder.h"

namespace
{
/** A WAV file of constant non-zero samples; loop points go into the "smpl" chunk. */
void writeWav (const juce::File& file, int numChannels, int numSamples, double rate,
               const juce::StringPairArray& metadata = {})
{
    juce::AudioBuffer<float> audio (numChannels, numSamples);

    for (int c = 0; c < numChannels; ++c)
        juce::FloatVectorOperations::fill (audio.getWritePointer (c), 0.5f, numSamples);

    // A file output stream appends to a file that exists, so an old one must go first; the test of
    // the limits writes the same name three times.
    file.deleteFile();
    juce::WavAudioFormat wav;
    // On success the writer owns the stream. It completes the file when it is destroyed at the end
    // of this function, so the file may be read only after the call returns.
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (new juce::FileOutputStream (file), rate, (unsigned int) numChannels, 16, metadata, 0));
    // A failure here leaves this helper alone; the calling test goes on with whatever file there
    // is.
    ASSERT_NE (writer, nullptr);
    writer->writeFromAudioSampleBuffer (audio, 0, numSamples);
}

juce::StringPairArray loopMetadata (int start, int end)
{
    juce::StringPairArray metadata;
    // The WAV writer takes the number of loops from this entry, so the two loop points below would
    // not be written without it.
    metadata.set ("NumSampleLoops", "1");
    metadata.set ("Loop0Start", juce::String (start));
    metadata.set ("Loop0End", juce::String (end));
    return metadata;
}

using SampleBufferTests = TempFolderTest;
} // namespace

// The padding of 64 is added at both ends, 1000 + 2 * 64 = 1128 samples, and moves the loop from
// 100 and 900 to 164 and 964.
TEST_F (SampleBufferTests, PaddingIsSilentAndLoopPointsCountIt)
{
    const auto file = getFolder().getChildFile ("loop.wav");
    writeWav (file, 1, 1000, 44100.0, loopMetadata (100, 900));

    const SampleBuffer buffer (file, true, 64, 0.0f);

    EXPECT_EQ (buffer.getNumChannels(), 1);
    ASSERT_EQ (buffer.getNumSamples(), 1128);
    EXPECT_EQ (buffer.getMagnitude (0, 0, 64), 0.0f);
    EXPECT_EQ (buffer.getMagnitude (0, 1064, 64), 0.0f);
    // The file holds 16-bit samples, so the level comes back rounded and is compared with a
    // tolerance.
    EXPECT_NEAR (buffer.getMagnitude (0, 64, 1000), 0.5f, 0.001f);
    EXPECT_TRUE (buffer.hasLoop);
    EXPECT_EQ (buffer.loopStart, 164);
    EXPECT_EQ (buffer.loopEnd, 964);
    EXPECT_EQ (buffer.sampleRate, 44100.0f);
    EXPECT_EQ (buffer.bitsPerSample, 16);
    EXPECT_EQ (buffer.padding, 64);
}

// The last of the 500 samples has index 499, so 700 and 800 both become 499, and the padding moves
// them to 509.
TEST_F (SampleBufferTests, LoopPointsBeyondTheEndAreClampedToTheLastSample)
{
    const auto file = getFolder().getChildFile ("late.wav");
    writeWav (file, 2, 500, 48000.0, loopMetadata (700, 800));

    const SampleBuffer buffer (file, true, 10, 0.0f);

    EXPECT_EQ (buffer.getNumChannels(), 2);
    EXPECT_EQ (buffer.loopStart, 10 + 499);
    EXPECT_EQ (buffer.loopEnd, 10 + 499);
}

TEST_F (SampleBufferTests, WithoutLoopReadingTheLoopIsIgnored)
{
    const auto file = getFolder().getChildFile ("loop.wav");
    writeWav (file, 1, 1000, 44100.0, loopMetadata (100, 900));

    // The file does hold a loop; the flag alone keeps it from being read, and -1 then stands for
    // no loop point.
    const SampleBuffer buffer (file, false, 0, 0.0f);

    EXPECT_FALSE (buffer.hasLoop);
    EXPECT_EQ (buffer.loopStart, -1);
    EXPECT_EQ (buffer.loopEnd, -1);
    EXPECT_EQ (buffer.getNumSamples(), 1000);
}

TEST_F (SampleBufferTests, ChannelsAndLengthAreLimited)
{
    struct Case
    {
        int numChannels, numSamples;
        double rate;
        float maxSeconds;
        int expectedChannels, expectedSamples;
    };

    // Six channels are cut to two. At 48000 samples a second, 480000 samples last ten seconds, so
    // a limit of 2 seconds leaves 96000, while a limit of 0 means no limit and keeps them all.
    const Case cases[] = { { 6, 100, 44100.0, 0.0f, 2, 100 },
                           { 1, 480000, 48000.0, 2.0f, 1, 96000 },
                           { 1, 480000, 48000.0, 0.0f, 1, 480000 } };

    for (const auto& c : cases)
    {
        const auto file = getFolder().getChildFile ("case.wav");
        writeWav (file, c.numChannels, c.numSamples, c.rate);

        const SampleBuffer buffer (file, false, 0, c.maxSeconds);

        EXPECT_EQ (buffer.getNumChannels(), c.expectedChannels) << c.numChannels << " channels";
        EXPECT_EQ (buffer.getNumSamples(), c.expectedSamples) << c.maxSeconds << " seconds";
    }
}

// Failed input must not leave a buffer of mere padding: although 64 is asked for, the length and
// the padding field are both 0. Callers can tell a failure by the missing channels.
TEST_F (SampleBufferTests, UnreadableInputGivesAnEmptyBuffer)
{
    const auto text = getFolder().getChildFile ("notes.wav");
    text.replaceWithText ("not audio at all");

    // The stream refers to the seven bytes without copying them, which is fine for a literal that
    // outlives it.
    const SampleBuffer fromStream (std::make_unique<juce::MemoryInputStream> ("garbage", 7, false), true, 64, 0.0f);
    const SampleBuffer fromText (text, true, 64, 0.0f);
    const SampleBuffer fromMissing (getFolder().getChildFile ("missing.wav"), true, 64, 0.0f);

    for (const auto* buffer : { &fromStream, &fromText, &fromMissing })
    {
        EXPECT_EQ (buffer->getNumChannels(), 0);
        EXPECT_EQ (buffer->getNumSamples(), 0);
        EXPECT_EQ (buffer->sampleRate, 0.0f);
        EXPECT_EQ (buffer->padding, 0);
        EXPECT_FALSE (buffer->hasLoop);
    }
}

//==============================================================================
using SampleDescTests = TempFolderTest;

TEST_F (SampleDescTests, DigestsFollowThePathKind)
{
    const auto file = getFolder().getChildFile ("kick.wav");
    file.replaceWithText ("abc");
    // As long as an MD5 in hexadecimal, so a path that should lead to a file but does not still
    // gets a digest of the usual length.
    const auto zeros = juce::String::repeatedString ("0", 32);

    EXPECT_EQ (SampleDesc (file.getFullPathName(), {}).digest, juce::MD5 (file).toHexString());
    EXPECT_EQ (SampleDesc (getFolder().getChildFile ("missing.wav").getFullPathName(), {}).digest, zeros);
    EXPECT_EQ (SampleDesc (getFolder().getFullPathName(), {}).digest, zeros) << "a folder is no regular file";

    // A relative path cannot be looked up here, so its digest stays empty instead of becoming
    // zeros. Its backslashes are turned into forward slashes.
    const SampleDesc relative ("Samples\\Drums\\kick.wav", {});
    EXPECT_EQ (relative.location, "Samples/Drums/kick.wav");
    EXPECT_TRUE (relative.digest.isEmpty());

    // The file exists and has another MD5, so this shows that a digest passed in is taken as it
    // is.
    EXPECT_EQ (SampleDesc (file.getFullPathName(), "given").digest, "given");
    EXPECT_TRUE (SampleDesc ("Factory/Kick", {}).digest.isEmpty());
}

// The kind of file has to be checked before it is opened; a check for mere existence would let the
// pipe through.
TEST_F (SampleDescTests, AFifoIsNotReadForADigest)
{
    const auto fifo = getFolder().getChildFile ("pipe.wav");
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    // Opening a FIFO for reading would block this test forever.
    EXPECT_EQ (SampleDesc (fifo.getFullPathName(), {}).digest, juce::String::repeatedString ("0", 32));
}
