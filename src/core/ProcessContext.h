#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** What one call of BasePlugin::process gets: the host's block, refilled by the plug-in before every call.
    The buffer holds as many channels as the larger of the input and output channel counts; the input arrives
    in the first channels and the output is written in place. */
struct ProcessContext
{
    juce::AudioBuffer<float>* buffer = nullptr;
    juce::MidiBuffer* midi = nullptr;
    int numInputChannels = 0;
    int numOutputChannels = 0;
    juce::AudioPlayHead* playHead = nullptr; // the host's; may be null
    bool isBypassed = false;
};
