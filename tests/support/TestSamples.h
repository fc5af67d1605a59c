#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

/** Writes a short mono 16-bit WAV file of a sine at the frequency; returns the file. */
inline juce::File writeTestWav (const juce::File& file, float frequencyHz = 440.0f, int numSamples = 4410)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();

    juce::AudioBuffer<float> buffer (1, numSamples);

    for (int i = 0; i < numSamples; ++i)
        buffer.setSample (0, i,
                          0.5f * std::sin (juce::MathConstants<float>::twoPi * frequencyHz * (float) i / 44100.0f));

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (new juce::FileOutputStream (file), 44100.0, 1, 16, {}, 0));
    writer->writeFromAudioSampleBuffer (buffer, 0, numSamples);
    return file;
}

/** The text of a preset file that sets one parameter and names the sample paths. */
inline juce::String presetWithSamples (const juce::StringArray& paths)
{
    juce::String samples;

    for (const auto& path : paths)
        samples << "<Sample path=\"" << path << "\"/>";

    return "<Preset><Parameters><param name=\"Low Boost\" value=\"4.5\"/></Parameters><Samples>" + samples +
           "</Samples></Preset>";
}
