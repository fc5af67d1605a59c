#pragma once

#include <array>
#include <atomic>

#include "core/BasePluginCore.h"

class BasePlugin;
struct SampleRateConstants;

/** The DSP core of the product line: chooses stereo or mono processing per
   sub-block, offers transport hooks and keeps the two level meters that the
   editor reads. Processing runs on the audio thread under the plug-in's process
   lock; the meters cross to the message thread as atomics.
*/
class ZentrixEffectCore : public BasePluginCore
{
public:
    /** The plug-in owns the core and outlives it. */
    explicit ZentrixEffectCore (BasePlugin& plugin);
    ~ZentrixEffectCore() override;

    //==============================================================================
    virtual void setTempo (double beatsPerMinute);
    virtual void setPpqPosition (double ppqPosition);
    virtual void setPlaying (bool isPlaying, double ppqPosition);

    /** Audio thread. The input pointers are writable: the core may process in
     * place on them. */
    virtual void processStereo (float* inL, float* inR, float* outL, float* outR, int numSamples, bool bypassed);
    virtual void processMono (float* samples, int numSamples, bool bypassed);

    //==============================================================================
    /** Audio thread. Processes one sub-block in place: stereo when the output is
       stereo (a mono input feeding both sides), mono otherwise. */
    void processBlock (float* const* channels, int numSamples, bool stereoIn, bool stereoOut, bool bypassed);

    /** The meter position of a sample: about (20 log10 |s| + 24) / 30 clamped to
     * 0..1, so 0 dBFS shows 0.8. */
    double meterLevel (double sample) const noexcept;

    /** Audio thread. Publishes the two meter values, clamped to 0..1. */
    void setMeterValues (float left, float right) noexcept;

    /** Message thread. The meter values of the last sub-block. */
    float getMeterLeft() const noexcept { return meterLeft.load(); }
    float getMeterRight() const noexcept { return meterRight.load(); }

protected:
    BasePlugin& plugin;
    const SampleRateConstants& sampleRateConstants; // the plug-in's

private:
    std::atomic<float> meterLeft { 0.0f }, meterRight { 0.0f };
    std::array<double, 400> vuTable {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZentrixEffectCore)
};
