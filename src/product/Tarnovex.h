#pragma once

#include <memory>

#include "product/ZentrixEffect.h"

class TarnovexParameterManager;

/** The equaliser product: its identity texts, its parameter table from the embedded definition, the content slot
    of the settings that stay out of presets, and its DSP core. Built by createPluginInstance() inside the audio
    processor's constructor; message thread except where the base class says otherwise. */
class Tarnovex : public ZentrixEffect
{
public:
    Tarnovex();
    ~Tarnovex() override;

    //==============================================================================
    juce::SparseSet<int> getHostAutomatedRanges() const override;
    int getNumPresetParameters() const override;
    juce::String getInitPresetName() const override;
    juce::String getBuildCommit() const override;
    juce::String getBuildBranch() const override;
    juce::String getVersionNumber() const override;
    juce::String getName() const override;
    juce::String getShortName() const override;
    juce::String getContentFileExtension (int type) const override;
    std::unique_ptr<ZentrixEffectCore> createCore() override;

    /** The product's editor, with its analyser panel. */
    std::unique_ptr<BasePluginEditor> createEditor() override;
    const void* getDefaultStateData() const override;
    int getDefaultStateSize() const override;

    //==============================================================================
    juce::String getDescription() const override;
    juce::String getVersion() const override;
    juce::String getWebPage() const override;
    juce::String getYear() const override;
    juce::String getBuildDate() const override;

    TarnovexParameterManager& getTarnovexParameterManager() const noexcept { return tarnovexParameters; }

private:
    TarnovexParameterManager& tarnovexParameters; // owned by BasePlugin

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Tarnovex)
};

/** The product factory: the plug-in object the audio processor owns. */
std::unique_ptr<BasePlugin> createPluginInstance();
