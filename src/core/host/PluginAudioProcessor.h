#pragma once

#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

class BasePlugin;

/** The audio processor the host sees. Owns the product's plug-in object and forwards every host call to it;
    exposes one host parameter per active host slot of the plug-in, grouped like the plug-in's parameter
    groups. Has one nameless program, accepts MIDI and always has an editor: a wrapper around the plug-in's
    single long-lived editor.
*/
class PluginAudioProcessor : public juce::AudioProcessor
{
public:
    /** Builds the product through its factory. */
    PluginAudioProcessor();

    /** Builds the bridge around a given plug-in object; the product factory's plug-in in a real host. */
    explicit PluginAudioProcessor (std::unique_ptr<BasePlugin> plugin);
    ~PluginAudioProcessor() noexcept override;

    BasePlugin& getPlugin() const noexcept { return *plugin; }

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layout) const override;

    //==============================================================================
    /** One host parameter, bound to one host slot of the plug-in. Its id is the slot number as decimal text.
        The host calls it on any thread, the audio thread included. */
    class PluginAudioProcessorParameter : public juce::HostedAudioProcessorParameter
    {
    public:
        PluginAudioProcessorParameter (BasePlugin& plugin, int slot, bool hostIsLogic);

        float getValue() const override;
        void setValue (float newValue) override;
        float getDefaultValue() const override;
        juce::String getName (int maximumStringLength) const override;
        juce::String getLabel() const override;
        juce::String getText (float normalisedValue, int maximumStringLength) const override;
        float getValueForText (const juce::String& text) const override;
        bool isAutomatable() const override;
        bool isMetaParameter() const override;
        juce::String getParameterID() const override;

        /** Logic Pro shows JUCE's own value texts; the host type is detected once when the processor is built,
            and tests set it here. */
        void setHostIsLogic (bool isLogic) noexcept { hostIsLogic = isLogic; }

    private:
        BasePlugin& plugin; // owns the processor that owns this parameter
        const int slot;
        bool hostIsLogic;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginAudioProcessorParameter)
    };

private:
    std::unique_ptr<BasePlugin> plugin;

    /** One stereo input bus "Input" and one stereo output bus "Output", both enabled. */
    static BusesProperties createBusesProperties();
    void createHostParameters();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginAudioProcessor)
};
