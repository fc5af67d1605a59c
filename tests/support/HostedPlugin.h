#pragma once

#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

/** Loads the VST3 bundle that this build made, the way a host does: through JUCE's VST3 hosting, headless,
    on the calling (message) thread. */
namespace HostedPlugin
{
inline juce::File getBuiltBundle()
{
    return juce::File (TARNOVEX_VST3_PATH);
}

/** The first plug-in type in the bundle, or null with the reason in error. */
inline std::unique_ptr<juce::AudioPluginInstance> loadFrom (const juce::File& bundle, double sampleRate, int blockSize,
                                                            juce::String& error)
{
    if (! bundle.exists())
    {
        error = "no bundle at " + bundle.getFullPathName();
        return nullptr;
    }

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundle.getFullPathName());

    if (types.isEmpty())
    {
        error = "the bundle holds no plug-in type";
        return nullptr;
    }

    return format.createInstanceFromDescription (*types.getFirst(), sampleRate, blockSize, error);
}

/** The first plug-in type in the built bundle, or null with the reason in error. */
inline std::unique_ptr<juce::AudioPluginInstance> load (double sampleRate, int blockSize, juce::String& error)
{
    return loadFrom (getBuiltBundle(), sampleRate, blockSize, error);
}
} // namespace HostedPlugin
