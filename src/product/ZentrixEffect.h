#pragma once

#include <atomic>
#include <memory>

#include "core/BasePlugin.h"
#include "core/MidiEventQueue.h"

class ZentrixEffectCore;

/** The layer every effect of the product line shares on top of BasePlugin:
   stereo buses, ownership of the DSP core, blocks split into sub-blocks at
   their MIDI events, and the hand-over of host tempo and transport.
    Audio-thread work happens in process(); everything else on the message
   thread.
*/
class ZentrixEffect : public BasePlugin
{
public:
    explicit ZentrixEffect (std::unique_ptr<ParameterManager> parameterManager);
    ~ZentrixEffect() override;

    //==============================================================================
    /** Any thread. Hands the change to the core under the process lock, then to
     * the plug-in. */
    void parameterChanged (Parameter* parameter) override;
    bool isBusesLayoutSupported (const juce::AudioProcessor::BusesLayout& layout) const override;
    bool hasPresets() const override;
    bool isUndoEnabled() const override;
    void createDsp() override;
    void prepare (bool sampleRateChanged, bool blockSizeChanged) override;

    /** Audio thread. Runs the block through the core in sub-blocks cut at its
     * MIDI events. */
    void process (ProcessContext& context) override;
    BasePluginCore* getCore() const override;

    /** The product line's editor. */
    std::unique_ptr<BasePluginEditor> createEditor() override;

    //==============================================================================
    virtual bool allowsMonoProcessing() const;
    /** Audio thread. Every MIDI event at its position; the message's time stamp
     * is that position. */
    virtual void handleMidiEvent (const juce::MidiMessage& message);
    virtual std::unique_ptr<ZentrixEffectCore> createCore();
    virtual bool wantsPlayHead() const;
    /** Audio thread. The host tempo changed. */
    virtual void tempoChanged (float newTempo, float oldTempo);

    ZentrixEffectCore* getEffectCore() const noexcept { return core.get(); }

private:
    void forwardTransport (juce::AudioPlayHead* playHead);
    void processSubBlock (bool isBypassedBlock);

    MidiEventQueue midiQueue;
    std::unique_ptr<ZentrixEffectCore> core;
    std::atomic<float> hostTempo { 120.0f };
    bool hostPlaying = false;

    // The block in progress; audio thread only.
    int pendingSamples = 0;
    float* channelPointers[2] = { nullptr, nullptr };
    bool stereoInput = false, stereoOutput = false;
    juce::MidiMessage pendingEvent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZentrixEffect)
};
