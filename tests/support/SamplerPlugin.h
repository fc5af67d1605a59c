#pragma once

#include "browser/ContentBrowser.h"
#include "content/SampleBuffer.h"
#include "support/EditorTestPlugin.h"

/** The sampler's parameters: two pan parameters linked for good, and the name of the pattern slot. */
class SamplerParameterManager : public ParameterManager
{
public:
    enum Index
    {
        gainIndex,
        modeIndex,
        panLeftIndex,
        panRightIndex,
        patternNameIndex // the pattern slot's name; outside the preset's ranges
    };

    static constexpr const char* definition = R"(<?xml version="1.0" encoding="utf-8"?>
<PluginParameters application="SamplerPlugin">
  <param name="Gain" index="0" type="float" min="-10" max="10" value="0" format="decimal.1" unit="dB" auto="true"/>
  <param name="Mode" index="1" type="enum" enum="Soft;Medium;Hard" value="Soft" auto="true"/>
  <param name="Pan Left" index="2" type="float" min="-1" max="1" value="0" auto="true"/>
  <param name="Pan Right" index="3" type="float" min="-1" max="1" value="0" auto="true"/>
  <param name="Pattern Name" index="4" type="string" value="- No Pattern -"/>
</PluginParameters>)";

    SamplerParameterManager() : ParameterManager (definition, (int) std::char_traits<char>::length (definition)) {}

    void onParametersLoaded() override
    {
        addLinkedPair (panLeftIndex, panRightIndex, std::make_unique<AlwaysLinked>());
    }

private:
    struct AlwaysLinked : public LinkCondition
    {
        bool isLinked() const override { return true; }
    };
};

/** The sampler's editor: it names a backup file extension and keeps a samples browser beside the preset browser. */
struct SamplerEditor : public CountingEditor
{
    using CountingEditor::CountingEditor;

    ~SamplerEditor() override { samplesBrowser.reset(); }

    void editorInitialized() override
    {
        samplesBrowser = std::make_unique<ContentBrowser> (
            *this, samplesType, ContentBrowser::Resources { "samples", "sample", "samples" });
        addChildComponent (*samplesBrowser);
    }

    ContentBrowser* getContentBrowserAt (int slot) const override
    {
        if (slot == samplesType)
            return samplesBrowser.get();

        return slot == 0 ? BasePluginEditor::getContentBrowserAt (slot) : nullptr;
    }

    ContentBrowser* getSampleContentBrowser() const override { return samplesBrowser.get(); }
    juce::String getBackupFileExtension() const override { return ".spbackup"; }

    static constexpr int samplesType = 2;
    std::unique_ptr<ContentBrowser> samplesBrowser;
};

/** A second small product for the framework's optional paths, which Tarnovex leaves off: it offers the
    host-automation map, names a backup file extension, has two sample slots ("A", "B") with a samples browser
    (content type 2, "Samples", in "UserStore"/"Samples"), a pattern slot (content slot 1) nested in its presets, and
    links its two pan parameters. It records what its sample slots receive. Not shipped: it lives in a bundle folder
    of the test's own, as SkinnedPlugin does. */
class SamplerPlugin : public SkinnedPlugin
{
public:
    using Index = SamplerParameterManager::Index;
    static constexpr int patternSlot = 1, samplesType = SamplerEditor::samplesType;

    explicit SamplerPlugin (const juce::File& bundleToUse)
        : SkinnedPlugin (bundleToUse, std::make_unique<SamplerParameterManager>())
    {
        setContentSlotDescription ({}, Index::patternNameIndex, patternSlot, "1.0");
    }

    juce::String getName() const override { return "SamplerPlugin"; }
    juce::String getShortName() const override { return "SP"; }
    bool supportsHostAutomationMap() const override { return true; }
    int getNumPresetParameters() const override { return 4; }
    juce::String getContentFileExtension (int type) const override { return type == 0 ? ".spprs" : juce::String(); }
    std::unique_ptr<BasePluginEditor> createEditor() override { return std::make_unique<SamplerEditor> (*this); }
    SamplerEditor& editor() const { return *static_cast<SamplerEditor*> (getEditor()); }

    //==============================================================================
    int getNumContentSlots() const override { return 3; }

    juce::String getContentTypeName (int type) const override
    {
        if (type == patternSlot)
            return "Pattern";

        return type == samplesType ? "Samples" : BasePlugin::getContentTypeName (type);
    }

    int getContentTypeByName (const juce::String& name) const override
    {
        for (const auto type : { patternSlot, samplesType })
            if (name == getContentTypeName (type))
                return type;

        return BasePlugin::getContentTypeByName (name);
    }

    int getContentNameParameterIndex (int type) const override
    {
        return type == patternSlot ? (int) Index::patternNameIndex : BasePlugin::getContentNameParameterIndex (type);
    }

    juce::Array<int> getNestedContentSlots (int slot) const override
    {
        return slot == 0 ? juce::Array<int> { patternSlot } : juce::Array<int>();
    }

    juce::File getSettingsDirectory (int type) const override
    {
        if (type == samplesType)
            return juce::File (getUserFolder ("UserStore")).getChildFile ("Samples/settings");

        return BasePlugin::getSettingsDirectory (type);
    }

    //==============================================================================
    bool usesSamples() const override { return true; }
    int getNumSampleSlots() const override { return sampleSlotNames.size(); }
    juce::String getSampleSlotName (int slot) const override { return sampleSlotNames[slot]; }
    int getSampleSlotIndex (const juce::String& name) const override { return sampleSlotNames.indexOf (name); }

    void setSampleBuffer (int slot, std::unique_ptr<SampleBuffer> buffer, bool) override
    {
        receivedLengths.set (slot, buffer != nullptr ? buffer->getNumSamples() : 0);
    }

    const juce::StringArray sampleSlotNames { "A", "B" };
    juce::Array<int> receivedLengths { 0, 0 }; // the sample length each slot received last, 0 for none
};

/** A temporary bundle for the sampler; the test fills its skins folder before it creates the plug-in. */
class SamplerPluginTest : public SkinnedPluginTest
{
protected:
    std::unique_ptr<PluginAudioProcessor> createSampler() { return createProcessor<SamplerPlugin>(); }
    static SamplerPlugin& sampler (PluginAudioProcessor& processor) { return plugin<SamplerPlugin> (processor); }
};
