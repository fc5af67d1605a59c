/*
 * Decodes an audio stream into a float buffer of one or two channels, with the same stretch of
 * silence before and after the audio. Both constructors end in load, which returns before setting
 * anything when no usable reader can be made. Loop points come from the file's metadata and are
 * stored as positions in the padded buffer.
 */
#include "content/SampleBuffer.h"

#include <cmath>
#include <limits>

#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
/** Padding and audio together must fit the buffer's int sample count. */
constexpr juce::int64 maxBufferSamples = std::numeric_limits<int>::max() / 2;
// At this limit, 1048576 on each side, maxBufferSamples less both paddings is still positive, so
// the length range in load stays valid.
constexpr int maxPadding = 1 << 20;

// Clamps the point to the audio: with last 999, "1500" becomes 999. Empty audio gives last -1,
// which is raised to 0 because jlimit needs an ordered range.
int readLoopPoint (const juce::StringPairArray& metadata, const juce::String& key, int last)
{
    return juce::jlimit (0, juce::jmax (0, last), metadata.getValue (key, "0").getIntValue());
}
} // namespace

SampleBuffer::SampleBuffer (std::unique_ptr<juce::InputStream> stream, bool readLoops, int paddingToUse,
                            float maxSeconds)
{
    load (std::move (stream), readLoops, paddingToUse, maxSeconds);
}

SampleBuffer::SampleBuffer (const juce::File& file, bool readLoops, int paddingToUse, float maxSeconds)
{
    auto stream = std::make_unique<juce::FileInputStream> (file);

    if (stream->openedOk())
        load (std::move (stream), readLoops, paddingToUse, maxSeconds);
}

void SampleBuffer::load (std::unique_ptr<juce::InputStream> stream, bool readLoops, int paddingToUse, float maxSeconds)
{
    if (stream == nullptr)
        return;

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    // The reader owns the stream once it exists; when no format takes the stream it is deleted here.
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (std::move (stream)));

    if (reader == nullptr || reader->numChannels == 0 || reader->sampleRate <= 0.0)
        return;

    padding = juce::jlimit (0, maxPadding, paddingToUse);
    sampleRate = (float) reader->sampleRate;
    bitsPerSample = (int) reader->bitsPerSample;

    auto length = juce::jlimit ((juce::int64) 0, maxBufferSamples - 2 * padding, reader->lengthInSamples);

    if (maxSeconds > 0.0f && std::isfinite (maxSeconds))
    {
        const auto limit = (double) maxSeconds * (double) sampleRate;

        // Compared as doubles before the cast, so a huge maxSeconds never reaches the integer
        // conversion. Two seconds at 44100 Hz give 88200 samples.
        if (limit < (double) length)
            length = (juce::int64) limit;
    }

    const auto numSamples = (int) length;
    const auto numChannelsToRead = juce::jmin ((int) reader->numChannels, 2);

    // Cleared as a whole: a short or failed read must leave silence, not old memory.
    setSize (numChannelsToRead, numSamples + 2 * padding, false, true, false);
    clear();
    reader->read (this, padding, numSamples, 0, true, numChannelsToRead > 1);

    if (! readLoops)
        return;

    const auto& metadata = reader->metadataValues;

    if (metadata.getValue ("NumSampleLoops", "0").getIntValue() == 0)
        return;

    const auto last = numSamples - 1;
    hasLoop = true;
    // Only the first loop is used. Points count from the start of the audio, so padding is added:
    // with padding 4, point 10 is stored as 14.
    loopStart = padding + readLoopPoint (metadata, "Loop0Start", last);
    loopEnd = padding +
              (metadata.containsKey ("Loop0End") ? readLoopPoint (metadata, "Loop0End", last) : juce::jmax (0, last));
}
