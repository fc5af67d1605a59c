#pragma once

#include <memory>

#include "core/BasePlugin.h"

/** The equaliser product: its identity texts, its parameter table from the embedded definition and its DSP
    core. Built by createPluginInstance() inside the audio processor's constructor; message thread except where
    the base class says otherwise. */
class Tarnovex : public BasePlugin
{
public:
    Tarnovex();
    ~Tarnovex() override;

    //==============================================================================
    /** Any thread. Hands the change to the core under the process lock, then to the host. */
    void parameterChanged (Parameter* parameter) override;
    juce::SparseSet<int> getHostAutomatedRanges() const override;
    bool hasPresets() const override;
    int getNumPresetParameters() const override;
    void createDsp() override;
    void prepare (bool sampleRateChanged, bool blockSizeChanged) override;
    void process (ProcessContext& context) override;
    juce::String getBuildCommit() const override;
    juce::String getBuildBranch() const override;
    juce::String getVersionNumber() const override;
    juce::String getName() const override;
    juce::String getShortName() const override;
    BasePluginCore* getCore() const override;

    //==============================================================================
    juce::String getDescription() const override;
    juce::String getVersion() const override;
    juce::String getWebPage() const override;
    juce::String getYear() const override;
    juce::String getBuildDate() const override;

private:
    std::unique_ptr<BasePluginCore> core;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Tarnovex)
};

/** The product factory: the plug-in object the audio processor owns. */
std::unique_ptr<BasePlugin> createPluginInstance();
