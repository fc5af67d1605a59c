#pragma once

#include <array>
#include <memory>

#include <juce_core/juce_core.h>

#include "core/SampleRateConstants.h"
#include "product/GainGlide.h"
#include "product/HalfbandDownsampler.h"
#include "product/HalfbandUpsampler.h"
#include "product/OnePoleFilter.h"
#include "product/PrewarpTable.h"
#include "product/SampleLanes.h"
#include "product/SilenceGate.h"
#include "product/StateVariableFilter.h"

/** The sound of the equaliser: a model of a passive program equaliser's resistor-capacitor and inductor-capacitor
    networks, run in double precision at four times the sample rate.

    Each setter turns a control position into component values (resistances from potentiometer laws, capacitors and
    inductors from switch tables) and from them into filter cutoffs, qualities and branch gains, so processing only
    multiplies and adds. Setters and prepare run under the owner's process lock, never concurrently with processing;
    processing never allocates or locks. The two channels run side by side in one register.
*/
class EqCircuitModel
{
public:
    /** One low or high shelving branch: a potentiometer, a capacitor and the resulting gain and cutoff. */
    struct Branch
    {
        double resistance = 1.0e7;
        double capacitance = 0.0;
        double gain = 1.0;
        double cutoffHz = 0.0; // before the filter's clamp to the Nyquist frequency
    };

    /** One resonant mid band. */
    struct Band
    {
        bool isBoost = true;
        double strength = 0.0; // normalised control position
        double strengthResistance = 1.0;
        double gain = 1.0;
        double modeFactor = 1.0;
        double bandwidthResistance = 0.0;
        int frequencyIndex = 0;
        double centreHz = 0.0;
        double circuitQuality = 0.0;
    };

    /** Keeps a reference to the constants, which must outlive the model; takes the shared prewarp table and prepares
        for the constants' current rate. */
    explicit EqCircuitModel (const SampleRateConstants& rateConstants);

    //==================================================================================================================
    /** Control setters: normalised positions 0..1 for the continuous controls, item indices for the frequency
        switches (an index outside the switch is ignored), true = "Boost" for the modes. */
    void setLowBoost (double v) noexcept;
    void setLowAttenuation (double v) noexcept;
    void setLowFrequency (int index) noexcept;
    void setMidLowMode (bool boost) noexcept;
    void setMidLowStrength (double v) noexcept;
    void setMidLowBandwidth (double v) noexcept;
    void setMidLowFrequency (int index) noexcept;
    void setMidHighMode (bool boost) noexcept;
    void setMidHighStrength (double v) noexcept;
    void setMidHighBandwidth (double v) noexcept;
    void setMidHighFrequency (int index) noexcept;
    void setHighAttenuation (double v) noexcept;
    void setHighFrequency (int index) noexcept;

    /** Not on the audio thread while it processes. After a rate change (sampleRateChanged true) rebuilds the
        rate-dependent coefficients and tables and clears the filters; always recomputes every filter setting and sets
        the gains to their targets without gliding. The resamplers keep their state. */
    void prepare (bool sampleRateChanged);

    //==================================================================================================================
    /** Audio thread. In place; left and right may be the same buffer. */
    void processStereo (float* left, float* right, int numSamples) noexcept;

    /** Audio thread. In place, on the first channel. */
    void processMono (float* samples, int numSamples) noexcept;

    //==================================================================================================================
    const Branch& getLowBoost() const noexcept { return lowBoost; }
    const Branch& getLowAttenuation() const noexcept { return lowAttenuation; }
    const Branch& getHighAttenuation() const noexcept { return highAttenuation; }
    const Band& getMidHigh() const noexcept { return midHigh; }
    const Band& getMidLow() const noexcept { return midLow; }
    const StateVariableFilter<StereoSample>& getMidHighFilter() const noexcept { return midHighFilter; }
    const StateVariableFilter<StereoSample>& getMidLowFilter() const noexcept { return midLowFilter; }

    /** Calls visit (double) with every filter and resampler state value of both channels. */
    template <typename Visitor>
    void forEachState (Visitor&& visit) const
    {
        lowBoostFilter.forEachState (visit);
        lowAttenuationFilter.forEachState (visit);
        highAttenuationFilter.forEachState (visit);
        midHighFilter.forEachState (visit);
        midLowFilter.forEachState (visit);
        firstUpsampler.forEachState (visit);
        secondUpsampler.forEachState (visit);
        secondDownsampler.forEachState (visit);
        firstDownsampler.forEachState (visit);
    }

private:
    /** The fixed parts of one mid band: its switch tables and circuit constants. */
    struct BandDesign
    {
        std::array<double, 7> inductance, capacitance, offset;
        double bandwidthSeriesResistance, attenuationBandwidthScale, strengthSeriesResistance;
        double (*bandwidthLaw) (double v);
    };

    static const BandDesign midHighDesign, midLowDesign;

    void updateLowCutoffs() noexcept;
    void updateHighCutoff() noexcept;
    void setBandMode (Band&, StateVariableFilter<StereoSample>&, const BandDesign&, bool boost) noexcept;
    void setBandStrength (Band&, StateVariableFilter<StereoSample>&, const BandDesign&, double v) noexcept;
    void setBandFrequency (Band&, StateVariableFilter<StereoSample>&, const BandDesign&, int index) noexcept;
    static void updateStrengthResistance (Band&) noexcept;
    static void updateBand (Band&, StateVariableFilter<StereoSample>&, const BandDesign&) noexcept;
    static double centreFrequency (const BandDesign&, int index) noexcept;
    GainGlide::Gains getTargetGains() const noexcept;

    /** The glided gains as the network applies them, the band gains signed by their mode. */
    struct NetworkGains
    {
        double lowBoost, lowAttenuation, highAttenuation, midHigh, midLow;
    };

    NetworkGains getNetworkGains() const noexcept;
    StereoSample processFrame (StereoSample x, const NetworkGains&) noexcept;
    StereoSample processAtTwiceTheRate (StereoSample x, const NetworkGains&) noexcept;
    StereoSample processNetwork (StereoSample x, const NetworkGains&) noexcept;
    void resetIfNotFinite() noexcept;

    const SampleRateConstants& constants;
    const float glideSmoothing; // the constants' smoothing value when the model was built

    Branch lowBoost, lowAttenuation, highAttenuation;
    Band midHigh, midLow;

    std::shared_ptr<const PrewarpTable> prewarpTable; // read by both band filters, replaced on every change of rate
    OnePoleFilter<StereoSample> lowBoostFilter, lowAttenuationFilter, highAttenuationFilter;
    StateVariableFilter<StereoSample> midHighFilter, midLowFilter;

    GainGlide glide;
    SilenceGate gate;

    HalfbandUpsampler<StereoSample> firstUpsampler, secondUpsampler;
    HalfbandDownsampler<StereoSample> secondDownsampler, firstDownsampler;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EqCircuitModel)
};
