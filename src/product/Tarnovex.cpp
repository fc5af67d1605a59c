#include "product/Tarnovex.h"

#include "BinaryData.h"
#include "core/BasePluginCore.h"
#include "core/parameters/ParameterManager.h"

namespace
{
constexpr int numPresetParameters = 14;
constexpr int activeParameterIndex = 14;
} // namespace

Tarnovex::Tarnovex()
    : BasePlugin (
          std::make_unique<ParameterManager> (BinaryData::PluginParameters_xml, BinaryData::PluginParameters_xmlSize))
{
}

Tarnovex::~Tarnovex() = default;

//==============================================================================
void Tarnovex::parameterChanged (Parameter* parameter)
{
    if (core != nullptr)
    {
        const juce::ScopedLock lock (processLock);
        core->parameterChanged (parameter);
    }

    BasePlugin::parameterChanged (parameter);
}

juce::SparseSet<int> Tarnovex::getHostAutomatedRanges() const
{
    auto ranges = BasePlugin::getHostAutomatedRanges();
    ranges.addRange ({ activeParameterIndex, activeParameterIndex + 1 });
    return ranges;
}

bool Tarnovex::hasPresets() const
{
    return true;
}

int Tarnovex::getNumPresetParameters() const
{
    return numPresetParameters;
}

void Tarnovex::createDsp()
{
    core = std::make_unique<BasePluginCore> (getParameterManager());
}

void Tarnovex::prepare (bool sampleRateChanged, bool blockSizeChanged)
{
    if (core != nullptr)
        core->prepare (sampleRateChanged, blockSizeChanged);
}

void Tarnovex::process (ProcessContext& context)
{
    auto& buffer = *context.buffer;

    for (auto channel = context.numInputChannels; channel < buffer.getNumChannels(); ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());
}

juce::String Tarnovex::getBuildCommit() const
{
    return "9A4D7456";
}

juce::String Tarnovex::getBuildBranch() const
{
    return "master";
}

juce::String Tarnovex::getVersionNumber() const
{
    return "1.2.0";
}

juce::String Tarnovex::getName() const
{
    return "Tarnovex";
}

juce::String Tarnovex::getShortName() const
{
    return "TX";
}

BasePluginCore* Tarnovex::getCore() const
{
    return core.get();
}

//==============================================================================
juce::String Tarnovex::getDescription() const
{
    return "Analog Passive Equalizer";
}

juce::String Tarnovex::getVersion() const
{
    return "1.2.0";
}

juce::String Tarnovex::getWebPage() const
{
    return "https://www.vq7group.com/tarnovex";
}

juce::String Tarnovex::getYear() const
{
    return "2025";
}

juce::String Tarnovex::getBuildDate() const
{
    return "2026-09-28";
}

//==============================================================================
std::unique_ptr<BasePlugin> createPluginInstance()
{
    return std::make_unique<Tarnovex>();
}
