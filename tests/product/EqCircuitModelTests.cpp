/*
 * Sets the controls of an equaliser circuit model and compares the resistances, gains, cutoffs and
 * filter values it reports with the same formulas written out independently. A ModelAt brings the
 * rate constants and the model to the wanted sample rate, then the tests call setters and read the
 * band getters back. The mid bands are checked along the whole chain, from control position
 * through resistance and circuit quality to the damping of the filter behind the band. One model
 * serves each loop, so settings carry over from case to case, and a case must set whatever its
 * expected values depend on.
 */
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "core/SampleRateConstants.h"
#include "product/EqCircuitModel.h"

namespace
{
constexpr double twoPi = 6.283185307179586;

// Holds a model together with the rate constants it is built on. The constants are declared first
// and so are destroyed last, after the model that was constructed from them.
struct ModelAt
{
    explicit ModelAt (double rate)
    {
        constants.init (44100.0);
        model = std::make_unique<EqCircuitModel> (constants);
        // The model is built at 44100 Hz and prepared again only if setSampleRate returns true, so
        // this constructor also exercises the rate change path.
        if (constants.setSampleRate (rate))
            model->prepare (true);
    }

    SampleRateConstants constants;
    std::unique_ptr<EqCircuitModel> model;
};

::testing::AssertionResult isClose (double actual, double expected)
{
    // The tolerance is absolute for expected values up to 1 and relative above that: for 10001 it
    // is about 1.0e-8. A NaN fails the comparison and is therefore reported as a difference.
    if (std::abs (actual - expected) <= 1.0e-12 * std::max (1.0, std::abs (expected)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " differs from " << expected;
}

// Inductors, capacitors and resistance offsets of the bands' switch positions.
struct BandTable
{
    // The three arrays run in parallel, so one switch index picks an entry from each. An offset is
    // added to the computed resistance and may be negative, which lowers the total and raises the
    // circuit quality.
    double inductance[7], capacitance[7], offset[7];
};
const BandTable midHighTable { { 0.15, 0.1, 0.09, 0.045, 0.045, 0.03, 0.03 },
                               { 1.8e-08, 1.5e-08, 1e-08, 8.2e-09, 5.6e-09, 5.6e-09, 3.3e-09 },
                               { 72, 16, 100, -25, 67, -30, 100 } };
const BandTable midLowTable { { 0.42, 0.277, 0.145, 0.145, 0.108, 0.061, 0.034 },
                              { 1.515e-06, 1e-06, 6.8e-07, 3.3e-07, 2.2e-07, 1.8e-07, 1.8e-07 },
                              { 3.2, 3.2, -9.6, 28.8, 36.8, 13.6, -15.2 } };
} // namespace

TEST (EqCircuitModel, ShelvingBranchesFollowThePotentiometerLawsAndSwitchTables)
{
    ModelAt m (48000.0);
    auto& model = *m.model;
    const double lowBoostCaps[] = { 1.300401586830616e-06, 5.264015868306161e-07, 2.806981094181538e-07,
                                    1.695168763399124e-07 };
    const double lowCutCaps[] = { 1.0025296252965927e-07, 4.8252962529659274e-08, 2.029651403427124e-08,
                                  1.1463501490652562e-08 };
    const double highCaps[] = { 2.4306850135326386e-07, 1.2068264186382293e-07, 6.219013035297394e-08 };

    for (const double v : { 0.0, 0.37, 1.0 })
    {
        for (int index = 0; index < 4; ++index)
        {
            SCOPED_TRACE ("v = " + std::to_string (v) + ", index " + std::to_string (index));
            // The rising index matters for the high switch: index 2 is set just before index 3, so
            // its capacitor is the one still in place when index 3 is ignored.
            model.setLowFrequency (index);
            model.setLowBoost (v);
            // Attenuation runs opposite to boost, so each pass pairs different positions and a
            // mix-up of the two controls would show at v = 0 and v = 1.
            model.setLowAttenuation (1.0 - v);
            model.setHighFrequency (index);
            model.setHighAttenuation (v);

            // The exponential law is scaled to span 0 to 1: v = 0 gives 1 ohm, v = 0.37 about 1656
            // and v = 1 gives 10001. The extra ohm keeps the cutoff's divisor above zero at v = 0.
            const double rlb = (std::pow (2.0, 3.0 * v) - 1.0) / 7.0 * 10000.0 + 1.0;
            EXPECT_TRUE (isClose (model.getLowBoost().resistance, rlb));
            EXPECT_TRUE (isClose (model.getLowBoost().gain, rlb / 10000.0 * 5.623413251903491));
            EXPECT_TRUE (isClose (model.getLowBoost().cutoffHz, 1.0 / (twoPi * rlb * lowBoostCaps[index])));

            // The position here is 1 - v. At v = 0 the power is 0.25, so -0.75 / -0.75 gives the
            // full 10001, while v = 1 leaves only the 1 ohm.
            const double rla = (std::pow (2.0, -2.0 * (1.0 - v)) - 1.0) / -0.75 * 10000.0 + 1.0;
            EXPECT_TRUE (isClose (model.getLowAttenuation().resistance, rla));
            EXPECT_TRUE (isClose (model.getLowAttenuation().gain, rla / 10000.0 * 0.9033949121010187));
            EXPECT_TRUE (isClose (model.getLowAttenuation().cutoffHz, 1.0 / (twoPi * rla * lowCutCaps[index])));

            // Index 3 is beyond the high switch, which then keeps its capacitor (that of index 2).
            const double cha = highCaps[std::min (index, 2)];
            const double rha = (std::pow (2.2, v) - 1.0) / 1.2 * 1000.0 + 1.0;
            EXPECT_TRUE (isClose (model.getHighAttenuation().resistance, rha));
            EXPECT_TRUE (isClose (model.getHighAttenuation().gain, rha / 1000.0 * 0.908798916064409));
            // Unlike the two low branches, a fixed 75 ohms is in series for the cutoff but does
            // not enter the gain. At v = 1 the sum is 1001 + 75 = 1076.
            EXPECT_TRUE (isClose (model.getHighAttenuation().cutoffHz, 1.0 / ((rha + 75.0) * twoPi * cha)));
        }
    }

    model.setLowBoost (1.0);
    model.setLowAttenuation (1.0);
    // The extra ohm makes the gain at full boost exceed its nominal factor by one part in 10000.
    EXPECT_DOUBLE_EQ (model.getLowBoost().gain, 10001.0 / 10000.0 * 5.623413251903491);
    EXPECT_DOUBLE_EQ (model.getLowAttenuation().resistance, 10001.0);
}

TEST (EqCircuitModel, MidBandsFollowTheirCircuitFormulas)
{
    ModelAt m (44100.0);
    auto& model = *m.model;

    struct Case
    {
        bool isHigh, isBoost;
        double strength, bandwidth;
        int index;
    };
    const Case cases[] = { { true, true, 1.0, 0.0, 0 },  { true, false, 1.0, 0.3, 6 }, { true, true, 0.25, 1.0, 3 },
                           { true, false, 0.6, 0.8, 2 }, { false, true, 1.0, 0.0, 0 }, { false, false, 1.0, 0.5, 6 },
                           { false, true, 0.4, 1.0, 4 }, { false, false, 0.1, 0.0, 1 } };

    // The cases alternate between bands, modes and switch positions on one model, so each sets the
    // four controls of its band before reading anything.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.isHigh ? "mid high" : "mid low") + (c.isBoost ? " boost" : " attenuation") +
                      ", strength " + std::to_string (c.strength) + ", bandwidth " + std::to_string (c.bandwidth) +
                      ", index " + std::to_string (c.index));
        if (c.isHigh)
        {
            model.setMidHighStrength (c.strength);
            model.setMidHighMode (c.isBoost);
            model.setMidHighBandwidth (c.bandwidth);
            model.setMidHighFrequency (c.index);
        }
        else
        {
            model.setMidLowStrength (c.strength);
            model.setMidLowMode (c.isBoost);
            model.setMidLowBandwidth (c.bandwidth);
            model.setMidLowFrequency (c.index);
        }

        const auto& band = c.isHigh ? model.getMidHigh() : model.getMidLow();
        const auto& filter = c.isHigh ? model.getMidHighFilter() : model.getMidLowFilter();
        const auto& table = c.isHigh ? midHighTable : midLowTable;
        const double inductance = table.inductance[c.index], capacitance = table.capacitance[c.index];

        // Full strength gives (3 - 1) * 0.5 = 1 for boost but 2 * 0.5 * 1.15 = 1.15 for
        // attenuation, so the attenuation resistance may exceed 10000.
        const double s =
            c.isBoost ? (std::pow (3.0, c.strength) - 1.0) * 0.5 : 2.0 * (std::pow (1.5, c.strength) - 1.0) * 1.15;
        const double rs = s * 9999.0 + 1.0;
        EXPECT_TRUE (isClose (band.strengthResistance, rs));
        EXPECT_TRUE (isClose (band.gain, rs * 0.0001 * 3.3496543915782766));

        // Both laws run from 0 at bandwidth 0 to 2500 at bandwidth 1; only the curvature differs
        // between the bands.
        const double rbw = c.isHigh ? (std::pow (5.0, c.bandwidth) - 1.0) * 0.25 * 2500.0
                                    : (std::pow (40.0, c.bandwidth) - 1.0) / 39.0 * 2500.0;
        EXPECT_TRUE (isClose (band.bandwidthResistance, rbw));

        // Resonance of the switched inductor and capacitor. Mid high index 0 has 0.15 * 1.8e-08 =
        // 2.7e-09, which gives about 3062.9 Hz.
        const double f0 = 1.0 / (std::sqrt (inductance * capacitance) * twoPi);
        EXPECT_TRUE (isClose (band.centreHz, f0));
        // The filter works on whole hertz and drops the fraction, so 3062.9 Hz becomes index 3062.
        EXPECT_EQ (filter.getCentreIndex(), (int) f0);

        // Boost uses the whole bandwidth resistance, attenuation only a fifth (mid high) or three
        // fifths (mid low). At full bandwidth in mid high that means 2500 + 500 = 3000 against 500
        // + 500 = 1000.
        const double a =
            c.isBoost ? rbw + (c.isHigh ? 500.0 : 100.0) : (c.isHigh ? 0.2 : 0.6) * rbw + (c.isHigh ? 500.0 : 100.0);
        const double b = rs + (c.isHigh ? 1000.0 : 100.0);
        // The two paths are in parallel and the offset comes on top. In the first case 500 beside
        // 11000 gives about 478.3, plus 72 makes 550.3, and the quality is 2886.8 / 550.3, about
        // 5.25.
        const double total = 1.0 / (1.0 / a + 1.0 / b) + table.offset[c.index];
        const double quality = std::sqrt (inductance / capacitance) / total;
        EXPECT_TRUE (isClose (band.circuitQuality, quality));

        // Only attenuation depends on strength here: a low resistance pushes the factor towards 8,
        // while the full 11499.85 brings it below 1, to about 0.73.
        const double k = c.isBoost ? 1.0 : std::pow (2.0, (1.0 - 0.0001 * rs) * 3.0);
        const double x = quality * (c.isBoost ? 1.0 : 0.1) * k / 2.0;
        const double q = (std::pow (2.0, x) - std::pow (2.0, -x)) / (2.0 * std::sqrt (2.0));
        // The offset keeps the divisor above zero even when q is 0. In the first case x is about
        // 2.62 and q about 2.12, so the damping is 1 / 2.65, about 0.377.
        EXPECT_TRUE (isClose (filter.getDamping(), 1.0 / (q + (c.isBoost ? 0.53 : 0.21))));
    }
}

// No mode is set before the first readings, so the expected 10000 also relies on the model
// starting in boost.
TEST (EqCircuitModel, FullMidHighStrengthGivesTheNominalResistancesInBothModes)
{
    ModelAt m (44100.0);
    m.model->setMidHighStrength (1.0);
    EXPECT_DOUBLE_EQ (m.model->getMidHigh().strengthResistance, 10000.0);
    EXPECT_DOUBLE_EQ (m.model->getMidHigh().gain, 3.3496543915782766);

    // Switching the mode recomputes the resistance from the stored strength.
    m.model->setMidHighMode (false);
    EXPECT_DOUBLE_EQ (m.model->getMidHigh().strengthResistance, 11499.85);
}
