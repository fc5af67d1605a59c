/*
 * Turns parameter changes into DSP state and runs the audio through it. parameterChanged() offers
 * a parameter to the circuit model first and handles the gain, switches and capture length itself.
 * A stereo block is captured, equalised, optionally saturated and freed of DC, scaled, then
 * captured again and metered; a mono block skips the saturation. Filter histories and meter peaks
 * carry over from block to block, so prepare() must clear the filters before a new stream.
 */
#include "product/TarnovexCore.h"

#include "core/BasePlugin.h"
#include "core/parameters/Parameter.h"

namespace
{
// The order is the parameter table's: lowBoost is 0, outputVolume 13, active 14 and rtaResolution
// 17. Moving an entry would send values to the wrong control.
enum ParameterIndex
{
    lowBoost,
    lowAttenuation,
    lowFrequency,
    midLowMode,
    midLowStrength,
    midLowBandwidth,
    midLowFrequency,
    midHighMode,
    midHighStrength,
    midHighBandwidth,
    midHighFrequency,
    highAttenuation,
    highFrequency,
    outputVolume,
    active,
    amplifierMode,
    analyzerVisible,
    rtaResolution
};
} // namespace

TarnovexCore::TarnovexCore (BasePlugin& owner)
    : ZentrixEffectCore (owner), dcBlockers { OnePoleFilter<float> (sampleRateConstants, 1, dcBlockerCutoffHz),
                                              OnePoleFilter<float> (sampleRateConstants, 1, dcBlockerCutoffHz) },
      circuitModel (sampleRateConstants)
{
    setDcBlockerCutoff (dcBlockerCutoffHz);
}

TarnovexCore::~TarnovexCore() = default;

//==============================================================================
void TarnovexCore::prepare (bool sampleRateChanged, bool)
{
    circuitModel.prepare (sampleRateChanged);
    // Restarting with the current length keeps the resolution chosen through rtaResolution.
    inputCapture.restart (inputCapture.getLength());
    outputCapture.restart (outputCapture.getLength());

    for (auto& blocker : dcBlockers)
        blocker.initialise();

    triode.reset();
}

bool TarnovexCore::applyEqualiserParameter (EqCircuitModel& model, const Parameter& parameter)
{
    // The value is read in three forms and each case picks one: normalised for continuous
    // controls, the integer for frequency steps, the bool for boost or cut.
    const auto normalised = (double) parameter.getNormalisedValue();
    const auto index = parameter.getIntValue();
    const auto isBoost = parameter.getBoolValue();

    switch (parameter.getIndex())
    {
        case lowBoost:
            model.setLowBoost (normalised);
            return true;
        case lowAttenuation:
            model.setLowAttenuation (normalised);
            return true;
        case lowFrequency:
            model.setLowFrequency (index);
            return true;
        case midLowMode:
            model.setMidLowMode (isBoost);
            return true;
        case midLowStrength:
            model.setMidLowStrength (normalised);
            return true;
        case midLowBandwidth:
            model.setMidLowBandwidth (normalised);
            return true;
        case midLowFrequency:
            model.setMidLowFrequency (index);
            return true;
        case midHighMode:
            model.setMidHighMode (isBoost);
            return true;
        case midHighStrength:
            model.setMidHighStrength (normalised);
            return true;
        case midHighBandwidth:
            model.setMidHighBandwidth (normalised);
            return true;
        case midHighFrequency:
            model.setMidHighFrequency (index);
            return true;
        case highAttenuation:
            model.setHighAttenuation (normalised);
            return true;
        case highFrequency:
            model.setHighFrequency (index);
            return true;
        default:
            // Tells parameterChanged() that the parameter is still to be handled.
            return false;
    }
}

void TarnovexCore::parameterChanged (Parameter* parameter)
{
    if (parameter == nullptr || applyEqualiserParameter (circuitModel, *parameter))
        return;

    switch (parameter->getIndex())
    {
        case outputVolume:
        {
            const auto n = parameter->getNormalisedValue();
            // A square law with unity at the centre: n = 0.5 gives 4 * 0.25 = 1, n = 1 gives 4
            // (about +12 dB) and n = 0 gives silence.
            outputGain = (double) (4.0f * n * n);
            break;
        }
        case active:
            isActive = parameter->getBoolValue();
            break;
        case amplifierMode:
            // The parameter is inverted: off selects the triode. The blockers run only in triode
            // mode, so what they hold may date from much earlier audio and is reset on a mode
            // change.
            isTriode = ! parameter->getBoolValue();
            for (auto& blocker : dcBlockers)
                blocker.reset();
            break;
        case rtaResolution:
        {
            const auto length = parameter->getIntValue() == 0 ? lowResolutionLength : highResolutionLength;
            // Both captures get the same length, 1024 or 4096, so input and output stay
            // comparable.
            outputCapture.restart (length);
            inputCapture.restart (length);
            break;
        }
        default:
            break;
    }
}

void TarnovexCore::setDcBlockerCutoff (float cutoffHz) noexcept
{
    for (auto& blocker : dcBlockers)
    {
        blocker.setCutoff (cutoffHz);
        blocker.initialise();
    }
}

//==============================================================================
void TarnovexCore::meterStep (float sample, float& peak) noexcept
{
    const auto level = (float) meterLevel ((double) sample);
    // A louder sample lifts the peak at once, otherwise it decays by a constant factor per sample.
    // The fall therefore does not depend on the block size.
    peak = juce::jmax (level, peak) * sampleRateConstants.decay0001F;
}

void TarnovexCore::blockDc (float* left, float* right, int numSamples) noexcept
{
    auto& blockerL = dcBlockers[0];
    auto& blockerR = dcBlockers[1];

    for (int i = 0; i < numSamples; ++i)
    {
        // Both results come from values read before either is written: left and
        // right may be one buffer.
        const auto xL = left[i], xR = right[i];
        // The one-pole follows the slow part of the signal; subtracting it leaves the rest, a
        // high-pass.
        const auto yL = xL - blockerL.processSample (xL);
        const auto yR = xR - blockerR.processSample (xR);
        left[i] = yL;
        right[i] = yR;
    }
}

void TarnovexCore::processStereo (float* inL, float* inR, float* outL, float* outR, int numSamples, bool bypassed)
{
    if (bypassed)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            // Feeding zeros lets the meters fall during bypass instead of freezing at the last
            // peak. The input capture still gets the real signal.
            meterStep (0.0f, peakLeft);
            meterStep (0.0f, peakRight);
            inputCapture.write ((inL[i] + inR[i]) * 0.5f);
            outputCapture.write (0.0f);
            // A mono input feeds the right output from the left channel, which is
            // written first.
            const auto right = inR[i];
            outL[i] = inL[i];
            outR[i] = right;
        }

        setMeterValues (peakLeft, peakRight);
        return;
    }

    for (int i = 0; i < numSamples; ++i)
        inputCapture.write ((inL[i] + inR[i]) * 0.5f);

    // Inactive differs from bypassed: the audio also passes unchanged, but the output capture and
    // the meters follow it instead of showing silence.
    if (isActive)
    {
        // A mono input feeds both sides from one buffer: the model runs once on it.
        if (inL == inR)
            circuitModel.processMono (inL, numSamples);
        else
            circuitModel.processStereo (inL, inR, numSamples);

        if (isTriode)
        {
            triode.processStereo (inL, inR, numSamples);
            // The asymmetric curve shifts the mean with the signal level, which the triode's fixed
            // offset correction cannot remove, so the blockers must come after it.
            blockDc (inL, inR, numSamples);
        }
    }

    const auto gain = outputGain;
    for (int i = 0; i < numSamples; ++i)
    {
        // Both inputs are read before either output is written, because an output may share its
        // buffer with an input.
        const auto xL = inL[i], xR = inR[i];
        const auto yL = isActive ? (float) ((double) xL * gain) : xL;
        const auto yR = isActive ? (float) ((double) xR * gain) : xR;
        outL[i] = yL;
        outR[i] = yR;
        outputCapture.write ((yL + yR) * 0.5f);
        meterStep (yL, peakLeft);
        meterStep (yR, peakRight);
    }

    setMeterValues (peakLeft, peakRight);
}

void TarnovexCore::processMono (float* samples, int numSamples, bool bypassed)
{
    // Must come first, since the processing below overwrites the samples in place.
    for (int i = 0; i < numSamples; ++i)
        inputCapture.write (samples[i]);

    if (! bypassed && isActive)
    {
        circuitModel.processMono (samples, numSamples);

        const auto gain = outputGain;
        for (int i = 0; i < numSamples; ++i)
            samples[i] = (float) ((double) samples[i] * gain);
    }

    for (int i = 0; i < numSamples; ++i)
    {
        // The analyser and the meter see silence in bypass, while the samples themselves stay
        // untouched.
        outputCapture.write (bypassed ? 0.0f : samples[i]);
        meterStep (bypassed ? 0.0f : samples[i], peakLeft);
    }

    // There is one channel, so its peak serves both meters; peakRight is left as it was.
    setMeterValues (peakLeft, peakLeft);
}
