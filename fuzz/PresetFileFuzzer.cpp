#include "FuzzSupport.h"
#include "core/parameters/Preset.h"

// The input is a preset file, read as the browser lists it (header only) and as it loads it into the preset slot.
extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    FuzzSupport::initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& plugin = FuzzSupport::getPlugin();
    const auto file = FuzzSupport::writeInput (data, size, "Fuzz.txprs");

    const Preset header (file, plugin.getParameterManager(), true);
    juce::ignoreUnused (header.toXmlText (plugin.getParameterManager()));

    Preset preset;
    juce::String error;

    if (preset.readFile (file, plugin.getParameterManager(), false, error))
        plugin.loadPresetIntoSlot (&preset, 0, true, false);

    FuzzSupport::checkParameters();
    return 0;
}
