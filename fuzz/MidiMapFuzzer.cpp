#include "FuzzSupport.h"
#include "core/MidiControl.h"

// The input is a MIDI controller map file as the settings menu loads it.
extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    FuzzSupport::initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& midiControl = FuzzSupport::getPlugin().getMidiControl();
    juce::String error;

    if (midiControl.loadFromFile (FuzzSupport::writeInput (data, size, "Map.xml"), error))
        juce::ignoreUnused (midiControl.createXml());

    return 0;
}
