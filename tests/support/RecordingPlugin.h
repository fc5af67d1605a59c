#pragma once

#include <vector>

#include "core/BasePlugin.h"
#include "core/BasePluginCore.h"
#include "core/parameters/ParameterManager.h"

/** A small product for tests of the plug-in shell: five parameters, one of them without a host slot and one in
    a group, and a DSP core that records what reaches it. */
class RecordingPlugin : public BasePlugin
{
public:
    /** Records every call the plug-in makes into its core. Called under the process lock or at start-up. */
    struct RecordingCore : public BasePluginCore
    {
        using BasePluginCore::BasePluginCore;

        void prepare (bool rateChanged, bool blockChanged) override
        {
            prepares.push_back ({ rateChanged, blockChanged });
        }
        void parameterChanged (Parameter* parameter) override { changedIndices.push_back (parameter->getIndex()); }
        void beginParameterBatch() override { ++numBatchBegins; }
        void endParameterBatch() override { ++numBatchEnds; }
        juce::Array<juce::Range<int>> getParameterRanges() const override { return ranges; }
        bool skipsParameters() const override { return skips; }

        std::vector<std::pair<bool, bool>> prepares; // {sample rate changed, block size changed}
        std::vector<int> changedIndices;
        int numBatchBegins = 0, numBatchEnds = 0;
        juce::Array<juce::Range<int>> ranges;
        bool skips = false;
    };

    enum Index
    {
        gainIndex,
        modeIndex,
        hiddenIndex, // no "auto": never on a host slot
        delayIndex,  // changes the latency
        switchIndex  // the only member of a group
    };

    static constexpr const char* definition = R"(<?xml version="1.0" encoding="utf-8"?>
<PluginParameters application="RecordingPlugin">
  <param name="Gain" index="0" type="float" min="-10" max="10" value="0" format="decimal.1" unit="dB" auto="true"/>
  <param name="Mode" index="1" type="enum" enum="Soft;Medium;Hard" value="Soft" auto="true"/>
  <param name="Hidden" index="2" type="float" value="0.5"/>
  <param name="Delay" index="3" type="float" min="0" max="100" value="0" affectLatency="true" auto="true"/>
  <group name="Extras">
    <param name="Switch" index="4" type="state" value="On" auto="true" meta="true"/>
  </group>
</PluginParameters>)";

    /** The same parameters plus a "Processing Quality" that follows the render mode. */
    static constexpr const char* definitionWithQuality = R"(<?xml version="1.0" encoding="utf-8"?>
<PluginParameters application="RecordingPlugin">
  <param name="Gain" index="0" type="float" min="-10" max="10" value="0" auto="true"/>
  <param name="Processing Quality" index="1" type="enum" enum="Draft;Good;Best" value="Good" auto="true"/>
</PluginParameters>)";

    explicit RecordingPlugin (bool automationMap = false, const char* definitionText = definition)
        : BasePlugin (std::make_unique<ParameterManager> (definitionText,
                                                          (int) std::char_traits<char>::length (definitionText))),
          usesAutomationMap (automationMap)
    {
    }

    /** The product around a manager of the test's own (one of its kind reads one of the definitions above). */
    explicit RecordingPlugin (std::unique_ptr<ParameterManager> manager)
        : BasePlugin (std::move (manager)), usesAutomationMap (false)
    {
    }

    bool hasPresets() const override { return true; }
    int getNumPresetParameters() const override { return 5; }
    bool supportsHostAutomationMap() const override { return usesAutomationMap; }
    int getLatencySamples() const override { return latencySamples; }
    void createDsp() override { core = std::make_unique<RecordingCore> (getParameterManager()); }
    BasePluginCore* getCore() const override { return core.get(); }
    juce::String getName() const override { return "RecordingPlugin"; }
    juce::String getBuildBranch() const override { return buildBranch; }
    juce::String getVersionNumber() const override { return versionNumber; }

    void parameterChanged (Parameter* parameter) override
    {
        if (core != nullptr)
        {
            const juce::ScopedLock lock (processLock);
            core->parameterChanged (parameter);
        }

        BasePlugin::parameterChanged (parameter);
    }

    void prepare (bool rateChanged, bool blockChanged) override { core->prepare (rateChanged, blockChanged); }

    juce::String getDescription() const override { return "A plug-in for tests"; }
    juce::String getVersion() const override { return "0.1.0"; }
    juce::String getWebPage() const override { return {}; }
    juce::String getYear() const override { return "2026"; }
    juce::String getBuildDate() const override { return "2026-01-02"; }

    Parameter& parameter (int index) const { return *getParameterManager().getParameter (index); }
    RecordingCore& getRecordingCore() const { return *core; }

    bool usesAutomationMap;
    int latencySamples = 0;
    juce::String buildBranch { "master" }, versionNumber;

private:
    std::unique_ptr<RecordingCore> core;
};
