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
/** The plug-in's own state document inside the hosted instance's state; null when there is none. JUCE's VST3 host
    wraps the plug-in's block, base64-encoded, as the "IComponent" of its document, and the component stream puts a
    header of its own before the block, so the block is found by its packing header. */
inline std::unique_ptr<juce::XmlElement> readPluginState (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock hostBlock;
    plugin.getStateInformation (hostBlock);
    const auto wrapper = juce::AudioProcessor::getXmlFromBinary (hostBlock.getData(), (int) hostBlock.getSize());

    if (wrapper == nullptr || wrapper->getChildByName ("IComponent") == nullptr)
        return nullptr;

    juce::MemoryBlock component;
    component.fromBase64Encoding (wrapper->getChildByName ("IComponent")->getAllSubText());
    const auto* data = static_cast<const char*> (component.getData());

    for (size_t offset = 0; offset + 8 < component.getSize(); ++offset)
        if (auto xml = juce::AudioProcessor::getXmlFromBinary (data + offset, (int) (component.getSize() - offset)))
            if (xml->hasTagName ("PluginState"))
                return xml;

    return nullptr;
}

/** Hands the plug-in's own state document to the hosted instance, wrapped as JUCE's VST3 host wraps it. */
inline void setPluginState (juce::AudioPluginInstance& plugin, const juce::XmlElement& pluginState)
{
    juce::MemoryBlock pluginBlock;
    juce::AudioProcessor::copyXmlToBinary (pluginState, pluginBlock);

    juce::XmlElement wrapper ("VST3PluginState");
    wrapper.createNewChildElement ("IComponent")->addTextElement (pluginBlock.toBase64Encoding());

    juce::MemoryBlock hostBlock;
    juce::AudioProcessor::copyXmlToBinary (wrapper, hostBlock);
    plugin.setStateInformation (hostBlock.getData(), (int) hostBlock.getSize());
}
} // namespace HostedPlugin
