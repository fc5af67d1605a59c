#pragma once

#include <memory>

#include <juce_audio_basics/juce_audio_basics.h>

/** One audio sample decoded into memory: at most two channels, with the file's sample rate and bit depth,
    silent padding before and after the audio, and the file's first loop when asked for. Owned by whoever
    receives it. Decoded completely on the constructing thread; a stream that no format reads leaves the
    buffer empty (no channels, no samples) with every field at its start value.
*/
class SampleBuffer : public juce::AudioBuffer<float>
{
public:
    /** Takes the stream; it is deleted when the load ends. maxSeconds <= 0 reads the whole stream. */
    SampleBuffer (std::unique_ptr<juce::InputStream> stream, bool readLoops, int padding, float maxSeconds);

    SampleBuffer (const juce::File& file, bool readLoops, int padding, float maxSeconds);

    bool hasLoop = false;
    int loopStart = -1; // first sample of loop 0, counted in the buffer (padding included)
    int loopEnd = -1;   // last sample of loop 0, counted in the buffer (padding included)
    float sampleRate = 0.0f;
    int padding = 0;
    int bitsPerSample = 0;

private:
    void load (std::unique_ptr<juce::InputStream> stream, bool readLoops, int paddingToUse, float maxSeconds);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SampleBuffer)
};
