/*
 * Turns control positions into component values, cutoffs, qualities and gains, and filters audio
 * with the result. Setters store values in the branch and band structs and push filter settings
 * straight to the filters, but gains reach the sound only when a process call hands them to the
 * glide as new targets. Each unmuted frame goes through two nested halfband stages, so the network
 * of five parallel filters runs four times per input sample. The constructor and prepare bring
 * filters, tables and glide into step before any audio runs. Setters, prepare and processing share
 * all this state without locking here, so the caller must keep them apart.
 */
#include "product/EqCircuitModel.h"

#include <cmath>

#include <juce_audio_basics/juce_audio_basics.h>

namespace
{
constexpr double twoPi = 6.283185307179586;
// Must agree with the two nested doubling stages in processFrame and processAtTwiceTheRate (2 * 2
// = 4). The one-pole filters receive it as their rate factor, so changing only this constant would
// shift their cutoffs.
constexpr int oversampling = 4;

// Each shelf law runs from 0 to 1 and is scaled by its maximum here; the same maximum divides the
// resistance again when the gain is formed.
constexpr double lowBoostPotMax = 10000.0, lowAttenuationPotMax = 10000.0, highAttenuationPotMax = 1000.0;

// Capacitors of the "Low Frequency" switch positions 20, 30, 60 and 100 Hz.
constexpr std::array<double, 4> lowBoostCapacitors { 1.300401586830616e-06, 5.264015868306161e-07,
                                                     2.806981094181538e-07, 1.695168763399124e-07 };
// Uses the same index as the boost capacitors, so both tables need the same length:
// setLowFrequency checks the index against the boost table only.
constexpr std::array<double, 4> lowAttenuationCapacitors { 1.0025296252965927e-07, 4.8252962529659274e-08,
                                                           2.029651403427124e-08, 1.1463501490652562e-08 };

// Capacitors of the "High Frequency" switch positions 5k, 10k and 20k.
constexpr std::array<double, 3> highAttenuationCapacitors { 2.4306850135326386e-07, 1.2068264186382293e-07,
                                                            6.219013035297394e-08 };

// An attenuating band subtracts its output scaled down by this factor.
constexpr double attenuationDivisor = 1.3031667784522993;

// Exponential taper from 0 to 2500 ohms: v = 0.5 gives (2.236 - 1) * 0.25 * 2500, about 773 ohms.
double midHighBandwidthLaw (double v)
{
    return (std::pow (5.0, v) - 1.0) * 0.25 * 2500.0;
}

// Same end points as the mid-high law but a much steeper taper: v = 0.5 gives (6.325 - 1) / 39 *
// 2500, about 341 ohms.
double midLowBandwidthLaw (double v)
{
    return (std::pow (40.0, v) - 1.0) / 39.0 * 2500.0;
}
} // namespace

// Entry i of the first three arrays belongs to switch position i, so they must stay aligned.
// Position 0 resonates at 1 / (2 pi * sqrt (0.15 * 1.8e-8)), about 3063 Hz.
const EqCircuitModel::BandDesign EqCircuitModel::midHighDesign { { 0.15, 0.1, 0.09, 0.045, 0.045, 0.03, 0.03 },
                                                                 { 1.8e-08, 1.5e-08, 1e-08, 8.2e-09, 5.6e-09, 5.6e-09,
                                                                   3.3e-09 },
                                                                 { 72.0, 16.0, 100.0, -25.0, 67.0, -30.0, 100.0 },
                                                                 500.0,
                                                                 0.2,
                                                                 1000.0,
                                                                 midHighBandwidthLaw };

// Position 0 resonates at about 200 Hz and position 3, the constructor's choice, at about 728 Hz.
const EqCircuitModel::BandDesign EqCircuitModel::midLowDesign { { 0.42, 0.277, 0.145, 0.145, 0.108, 0.061, 0.034 },
                                                                { 1.515e-06, 1e-06, 6.8e-07, 3.3e-07, 2.2e-07, 1.8e-07,
                                                                  1.8e-07 },
                                                                { 3.2, 3.2, -9.6, 28.8, 36.8, 13.6, -15.2 },
                                                                100.0,
                                                                0.6,
                                                                100.0,
                                                                midLowBandwidthLaw };

EqCircuitModel::EqCircuitModel (const SampleRateConstants& rateConstants)
    : constants (rateConstants), glideSmoothing (rateConstants.smoothing002F),
      lowBoostFilter (rateConstants, oversampling, 1.0), lowAttenuationFilter (rateConstants, oversampling, 1.0),
      highAttenuationFilter (rateConstants, oversampling, 1.0), midHighFilter (rateConstants),
      midLowFilter (rateConstants), gate (rateConstants)
{
    // The capacitances must be set before prepare, because their default of 0 would make the
    // cutoff divisions infinite. These starting values are not in the switch tables and hold until
    // a frequency setter with a valid index replaces them.
    lowBoost.capacitance = 3.3e-7;
    lowAttenuation.capacitance = 1.5e-8;
    highAttenuation.capacitance = 1.5e-8;

    midHigh.frequencyIndex = 0;
    midHigh.centreHz = centreFrequency (midHighDesign, midHigh.frequencyIndex);
    midLow.frequencyIndex = 3;
    midLow.centreHz = centreFrequency (midLowDesign, midLow.frequencyIndex);

    prepare (true);
}

//======================================================================================================================
void EqCircuitModel::setLowBoost (double v) noexcept
{
    // The added ohm keeps the resistance above zero, so the cutoff stays finite. For v = 0.5 the
    // taper is (2.828 - 1) / 7 = 0.261, giving about 2613 ohms and a gain near 1.47.
    lowBoost.resistance = (std::exp2 (3.0 * v) - 1.0) / 7.0 * lowBoostPotMax + 1.0;
    lowBoost.gain = lowBoost.resistance / lowBoostPotMax * 5.623413251903491; // +15 dB at full boost
    updateLowCutoffs();
}

void EqCircuitModel::setLowAttenuation (double v) noexcept
{
    // Both numerator and divisor are negative, so the result rises with v, quickly at first: v =
    // 0.5 gives (0.5 - 1) / -0.75 = 0.667, about 6668 ohms, and v = 1 gives 10001 ohms.
    lowAttenuation.resistance = (std::exp2 (-2.0 * v) - 1.0) / -0.75 * lowAttenuationPotMax + 1.0;
    lowAttenuation.gain = lowAttenuation.resistance / lowAttenuationPotMax * 0.9033949121010187;
    updateLowCutoffs();
}

void EqCircuitModel::setLowFrequency (int index) noexcept
{
    // One switch position selects the capacitors of both low branches. A rejected index leaves
    // them as they were, and the update below then just recomputes the same cutoffs.
    if (juce::isPositiveAndBelow (index, (int) lowBoostCapacitors.size()))
    {
        lowBoost.capacitance = lowBoostCapacitors[(size_t) index];
        lowAttenuation.capacitance = lowAttenuationCapacitors[(size_t) index];
    }
    updateLowCutoffs();
}

void EqCircuitModel::setHighAttenuation (double v) noexcept
{
    // v = 0.5 gives (1.483 - 1) / 1.2 = 0.403, about 404 ohms. The gain follows the potentiometer
    // alone; the series resistance enters only in updateHighCutoff.
    highAttenuation.resistance = (std::pow (2.2, v) - 1.0) / 1.2000000000000002 * highAttenuationPotMax + 1.0;
    highAttenuation.gain = highAttenuation.resistance / highAttenuationPotMax * 0.908798916064409;
    updateHighCutoff();
}

void EqCircuitModel::setHighFrequency (int index) noexcept
{
    if (juce::isPositiveAndBelow (index, (int) highAttenuationCapacitors.size()))
        highAttenuation.capacitance = highAttenuationCapacitors[(size_t) index];
    updateHighCutoff();
}

void EqCircuitModel::setMidLowMode (bool boost) noexcept
{
    setBandMode (midLow, midLowFilter, midLowDesign, boost);
}

void EqCircuitModel::setMidLowStrength (double v) noexcept
{
    setBandStrength (midLow, midLowFilter, midLowDesign, v);
}

void EqCircuitModel::setMidLowBandwidth (double v) noexcept
{
    // The bandwidth affects only the quality, not the band gain, so updateBand is enough and the
    // strength resistance can stay.
    midLow.bandwidthResistance = midLowDesign.bandwidthLaw (v);
    updateBand (midLow, midLowFilter, midLowDesign);
}

void EqCircuitModel::setMidLowFrequency (int index) noexcept
{
    setBandFrequency (midLow, midLowFilter, midLowDesign, index);
}

void EqCircuitModel::setMidHighMode (bool boost) noexcept
{
    setBandMode (midHigh, midHighFilter, midHighDesign, boost);
}

void EqCircuitModel::setMidHighStrength (double v) noexcept
{
    setBandStrength (midHigh, midHighFilter, midHighDesign, v);
}

void EqCircuitModel::setMidHighBandwidth (double v) noexcept
{
    midHigh.bandwidthResistance = midHighDesign.bandwidthLaw (v);
    updateBand (midHigh, midHighFilter, midHighDesign);
}

void EqCircuitModel::setMidHighFrequency (int index) noexcept
{
    setBandFrequency (midHigh, midHighFilter, midHighDesign, index);
}

//======================================================================================================================
void EqCircuitModel::updateLowCutoffs() noexcept
{
    // Resistance also sets the gain, so turning a low control up lowers its cutoff. With the first
    // boost capacitor, 10001 ohms gives about 12 Hz, while 1 ohm gives about 122 kHz, which is why
    // the filter has to clamp.
    lowBoost.cutoffHz = 1.0 / (twoPi * lowBoost.resistance * lowBoost.capacitance);
    lowAttenuation.cutoffHz = 1.0 / (twoPi * lowAttenuation.resistance * lowAttenuation.capacitance);
    lowBoostFilter.setCutoff (lowBoost.cutoffHz);
    lowAttenuationFilter.setCutoff (lowAttenuation.cutoffHz);
}

// With the first capacitor the cutoff falls from about 8615 Hz at v = 0 (76 ohms) to about 609 Hz
// at v = 1 (1076 ohms).
void EqCircuitModel::updateHighCutoff() noexcept
{
    // 75 ohms of source resistance stay in series with the potentiometer.
    highAttenuation.cutoffHz = 1.0 / ((highAttenuation.resistance + 75.0) * twoPi * highAttenuation.capacitance);
    highAttenuationFilter.setCutoff (highAttenuation.cutoffHz);
}

void EqCircuitModel::setBandMode (Band& band, StateVariableFilter<StereoSample>& filter, const BandDesign& design,
                                  bool boost) noexcept
{
    // The mode must be stored first, since both update calls below branch on it. The strength law
    // differs between modes, so the resistance is derived again from the stored control position
    // before updateBand reads it.
    band.isBoost = boost;
    band.modeFactor = boost ? 1.0 : 0.1;
    filter.setQOffset (boost ? 0.53 : 0.21);
    updateStrengthResistance (band);
    updateBand (band, filter, design);
}

void EqCircuitModel::setBandStrength (Band& band, StateVariableFilter<StereoSample>& filter, const BandDesign& design,
                                      double v) noexcept
{
    band.strength = v;
    updateStrengthResistance (band);
    updateBand (band, filter, design);
}

void EqCircuitModel::setBandFrequency (Band& band, StateVariableFilter<StereoSample>& filter, const BandDesign& design,
                                       int index) noexcept
{
    // An index outside the tables keeps the previous position. frequencyIndex therefore always
    // suits the unchecked array accesses in updateBand, and centreHz changes together with it.
    if (juce::isPositiveAndBelow (index, (int) design.inductance.size()))
    {
        band.frequencyIndex = index;
        band.centreHz = centreFrequency (design, index);
    }
    updateBand (band, filter, design);
}

void EqCircuitModel::updateStrengthResistance (Band& band) noexcept
{
    const double v = band.strength;
    // Boost reaches 1 at v = 1, but attenuation reaches 2 * 0.5 * 1.15 = 1.15. The resistance is
    // then 10000 or about 11500 ohms, and the gain about 3.35 or 3.85 before getNetworkGains
    // scales the attenuating one down.
    const double s = band.isBoost ? (std::pow (3.0, v) - 1.0) * 0.5 : 2.0 * (std::pow (1.5, v) - 1.0) * 1.15;
    band.strengthResistance = s * 9999.0 + 1.0;
    band.gain = band.strengthResistance * 0.0001 * 3.3496543915782766;
}

double EqCircuitModel::centreFrequency (const BandDesign& design, int index) noexcept
{
    const auto i = (size_t) index;
    // Resonance of an inductor and a capacitor, 1 / (2 pi * sqrt (L * C)). The index is not
    // checked here; callers pass a valid one.
    return 1.0 / (std::sqrt (design.inductance[i] * design.capacitance[i]) * twoPi);
}

void EqCircuitModel::updateBand (Band& band, StateVariableFilter<StereoSample>& filter,
                                 const BandDesign& design) noexcept
{
    const double bandwidthBranch =
        band.isBoost ? band.bandwidthResistance + design.bandwidthSeriesResistance
                     : design.attenuationBandwidthScale * band.bandwidthResistance + design.bandwidthSeriesResistance;
    // Narrows a weak attenuation and widens a strong one: the factor is about 8 at 1 ohm and about
    // 0.73 at 11500 ohms. Boost leaves the quality alone.
    const double k = band.isBoost ? 1.0 : std::exp2 ((1.0 - 0.0001 * band.strengthResistance) * 3.0);
    const double strengthBranch = band.strengthResistance + design.strengthSeriesResistance;
    const auto i = (size_t) band.frequencyIndex;
    // The two branches are in parallel, followed by a correction for the switch position. Mid-high
    // boost at position 0, with 500 and 1001 ohms, gives 333 + 72 = 405 ohms and a quality of 2887
    // / 405, about 7.1. Some offsets are negative, but for controls within 0..1 the parallel part
    // is larger (at least about 50 ohms in the low band, 333 in the high), so the total stays
    // positive.
    const double total = 1.0 / (1.0 / bandwidthBranch + 1.0 / strengthBranch) + design.offset[i];
    const double quality = std::sqrt (design.inductance[i] / design.capacitance[i]) / total;

    // Keeps the plain circuit value; the filter gets it scaled by the mode factor and k.
    band.circuitQuality = quality;
    filter.setCentreAndQuality (band.centreHz, quality * band.modeFactor * k);
}

GainGlide::Gains EqCircuitModel::getTargetGains() const noexcept
{
    // This order is a contract with getNetworkGains, which reads the glide by index: high
    // attenuation is last here, at index 4.
    return { lowBoost.gain, lowAttenuation.gain, midHigh.gain, midLow.gain, highAttenuation.gain };
}

//======================================================================================================================
void EqCircuitModel::prepare (bool sampleRateChanged)
{
    if (sampleRateChanged)
    {
        gate.updateDecay();
        lowBoostFilter.initialise();
        lowAttenuationFilter.initialise();
        highAttenuationFilter.initialise();

        // The assignment may release the previous table, so both band filters are given the new
        // values before anything can process.
        prewarpTable = PrewarpTable::forRate (constants);
        midHighFilter.prepare (prewarpTable->getValues(), prewarpTable->getNumUsable());
        midLowFilter.prepare (prewarpTable->getValues(), prewarpTable->getNumUsable());
    }

    // Runs even without a rate change, and after the initialisation above, so that the filters end
    // up with settings for the current rate and controls.
    updateHighCutoff();
    updateBand (midHigh, midHighFilter, midHighDesign);
    updateBand (midLow, midLowFilter, midLowDesign);
    updateLowCutoffs();

    glide.setTargets (getTargetGains());
    glide.setCoefficient (constants.rateScaleF * glideSmoothing);
    // Must follow setTargets: it makes the current gains equal to the targets, so the first block
    // does not glide in from older values.
    glide.jumpToTargets();
}

//======================================================================================================================
void EqCircuitModel::processStereo (float* left, float* right, int numSamples) noexcept
{
    const juce::ScopedNoDenormals noDenormals;
    glide.setTargets (getTargetGains());
    // Fetched anew on each call because a mode change flips a band's sign at once, even if the
    // glide has no movement to report.
    auto gains = getNetworkGains();
    // Once one frame has been processed, the rest of the block is too, even if the gate closes
    // again. Muting can thus cover only the start of a block or all of it, and never cuts off a
    // tail midway.
    bool isProcessing = false;

    for (int i = 0; i < numSamples; ++i)
    {
        // Both inputs are read before either output is written, which is what lets left and right
        // be the same buffer.
        const double l = (double) left[i];
        const double r = (double) right[i];
        // The gate and the glide advance before the mute test, so gains keep moving through
        // silence. The filters and resamplers are skipped while muted and keep their state.
        const bool isOpen = gate.stepStereo (l, r);
        if (glide.step())
            gains = getNetworkGains();

        if (! isOpen && ! isProcessing)
        {
            left[i] = 0.0f;
            right[i] = 0.0f;
            continue;
        }

        isProcessing = true;
        const StereoSample y = processFrame (StereoSample { l, r }, gains);
        left[i] = (float) y[0];
        right[i] = (float) y[1];
    }

    resetIfNotFinite();
}

void EqCircuitModel::processMono (float* samples, int numSamples) noexcept
{
    const juce::ScopedNoDenormals noDenormals;
    glide.setTargets (getTargetGains());
    auto gains = getNetworkGains();
    bool isProcessing = false;

    for (int i = 0; i < numSamples; ++i)
    {
        const double x = (double) samples[i];
        // Takes the gate's mono step; the glide, muting and final check work as in processStereo.
        const bool isOpen = gate.stepMono (x);
        if (glide.step())
            gains = getNetworkGains();

        if (! isOpen && ! isProcessing)
        {
            samples[i] = 0.0f;
            continue;
        }

        isProcessing = true;
        // Both lanes run the same input: it costs the same as one, and the first lane is the first channel.
        samples[i] = (float) processFrame (StereoSample { x, x }, gains)[0];
    }

    resetIfNotFinite();
}

EqCircuitModel::NetworkGains EqCircuitModel::getNetworkGains() const noexcept
{
    // The mode only changes between calls, so the per-sample network never branches or divides.
    const auto& g = glide.getCurrent();
    // An attenuating band becomes a negative gain, so processNetwork can add both bands alike.
    // Full attenuation gives -(3.85 / 1.303), about -2.96.
    return { g[0], g[1], g[4], midHigh.isBoost ? g[2] : -(g[2] / attenuationDivisor),
             midLow.isBoost ? g[3] : -(g[3] / attenuationDivisor) };
}

forcedinline StereoSample EqCircuitModel::processFrame (StereoSample x, const NetworkGains& gains) noexcept
{
    StereoSample up1, up2;
    // The first resampler pair works between the base and double rate, once per frame; the second
    // pair, between double and four times the rate, runs twice per frame. Each instance has its
    // own history, so they cannot be swapped or shared.
    firstUpsampler.process (x, up1, up2);
    const StereoSample down1 = processAtTwiceTheRate (up1, gains);
    const StereoSample down2 = processAtTwiceTheRate (up2, gains);
    return firstDownsampler.process (down1, down2);
}

forcedinline StereoSample EqCircuitModel::processAtTwiceTheRate (StereoSample x, const NetworkGains& gains) noexcept
{
    StereoSample a, b;
    secondUpsampler.process (x, a, b);
    // The network has state, so its two samples must run in time order.
    const StereoSample first = processNetwork (a, gains);
    const StereoSample second = processNetwork (b, gains);
    return secondDownsampler.process (first, second);
}

forcedinline StereoSample EqCircuitModel::processNetwork (StereoSample x, const NetworkGains& gains) noexcept
{
    // All five filters take the same x, so the branches are parallel and their order does not
    // matter. Each must still run on every sample, even at a tiny gain, to keep its state current.
    const StereoSample lowBoostLowPass = lowBoostFilter.processSample (x);
    const StereoSample lowAttenuationLowPass = lowAttenuationFilter.processSample (x);
    const StereoSample highAttenuationLowPass = highAttenuationFilter.processSample (x);
    const StereoSample midHighBand = midHighFilter.processSample (x);
    const StereoSample midLowBand = midLowFilter.processSample (x);

    // High attenuation subtracts what its low-pass removed, x minus the low-pass, and so acts on
    // the highs. At full setting its gain is about 0.91, leaving about 0.09 of a signal that the
    // low-pass blocks entirely, roughly -21 dB.
    const StereoSample shelves =
        ((x - gains.lowAttenuation * lowAttenuationLowPass) + gains.lowBoost * lowBoostLowPass) -
        gains.highAttenuation * (x - highAttenuationLowPass);
    return (shelves + gains.midHigh * midHighBand) + gains.midLow * midLowBand;
}

void EqCircuitModel::resetIfNotFinite() noexcept
{
    // A NaN or infinity would otherwise circulate in the recursive filters forever.
    double probe = 0.0;
    // A finite value times zero adds nothing, while an infinity or NaN yields NaN, which stays in
    // the sum. One comparison then covers every state, since NaN never equals 0.0. This relies on
    // strict floating-point rules; a fast-math build could fold the product to zero.
    forEachState ([&probe] (double value) { probe += value * 0.0; });

    if (probe == 0.0)
        return;

    // Clears everything forEachState visits, because one bad value may already have spread to
    // other stages. The glide and the gate are left as they are. A filter or resampler added to
    // the model belongs in both places.
    lowBoostFilter.reset();
    lowAttenuationFilter.reset();
    highAttenuationFilter.reset();
    midHighFilter.reset();
    midLowFilter.reset();
    firstUpsampler.reset();
    secondUpsampler.reset();
    secondDownsampler.reset();
    firstDownsampler.reset();
}
