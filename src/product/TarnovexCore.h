#pragma once

#include <array>

#include "product/AnalyzerCapture.h"
#include "product/EqCircuitModel.h"
#include "product/OnePoleFilter.h"
#include "product/TriodeStage.h"
#include "product/ZentrixEffectCore.h"

/** The equaliser's DSP core: input capture, the passive equaliser circuit
   model, the optional triode stage with its 5 Hz DC blocker (stereo outputs
   only), the output gain, output capture and the meters.

    Parameter changes and processing run under the plug-in's process lock; the
   analyser reads the captures and the editor the meters from the message
   thread, through atomics.
*/
class TarnovexCore : public ZentrixEffectCore
{
public:
    explicit TarnovexCore (BasePlugin& plugin);
    ~TarnovexCore() override;

    //==============================================================================
    void prepare (bool sampleRateChanged, bool blockSizeChanged) override;
    void parameterChanged (Parameter* parameter) override;
    void processStereo (float* inL, float* inR, float* outL, float* outR, int numSamples, bool bypassed) override;
    void processMono (float* samples, int numSamples, bool bypassed) override;

    //==============================================================================
    void setDcBlockerCutoff (float cutoffHz) noexcept;

    /** Hands an equaliser control (parameters 0 to 12) to its setter on a circuit model; returns false and changes
        nothing for any other parameter. Shared with the analyser, whose own model draws the response curve. */
    static bool applyEqualiserParameter (EqCircuitModel& model, const Parameter& parameter);

    /** The analyser's hand-over points. */
    AnalyzerCapture& getInputCapture() noexcept { return inputCapture; }
    AnalyzerCapture& getOutputCapture() noexcept { return outputCapture; }

    const EqCircuitModel& getCircuitModel() const noexcept { return circuitModel; }
    double getOutputGain() const noexcept { return outputGain; }

    static constexpr float dcBlockerCutoffHz = 5.0f;
    static constexpr int lowResolutionLength = 1024, highResolutionLength = 4096;

private:
    void meterStep (float sample, float& peak) noexcept;
    void blockDc (float* left, float* right, int numSamples) noexcept;

    AnalyzerCapture inputCapture, outputCapture;
    bool isActive = true, isTriode = true;
    std::array<OnePoleFilter<float>, 2> dcBlockers;
    EqCircuitModel circuitModel;
    TriodeStage triode;
    double outputGain = 1.0;
    float peakLeft = 0.0f, peakRight = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarnovexCore)
};
