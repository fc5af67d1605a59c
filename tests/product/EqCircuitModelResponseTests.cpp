/*
 * Measures the model's gain with sines and compares it with transfer functions worked out
 * independently in complex arithmetic. FilterBank reads the settings back from a configured model
 * and evaluates one network in two ways: with analog filters, and with bilinear filters at four
 * times the rate inside two nested resampling stages. The main test goes through each setting,
 * sample rate and frequency, measuring on a fresh model each time. The digital form must match
 * closely over the whole range, the analog one only at lower frequencies.
 */
#include <cmath>
#include <complex>
#include <functional>
#include <gtest/gtest.h>

#include "core/SampleRateConstants.h"
#include "product/EqCircuitModel.h"
#include "support/SineMeasurement.h"

namespace
{
using Complex = std::complex<double>;
constexpr double pi = juce::MathConstants<double>::pi;

/** The model's settings as the filter bank sees them, read back from the (separately tested) setters' results. */
struct FilterBank
{
    FilterBank (const EqCircuitModel& model, double rate) : sampleRate (rate)
    {
        // The lower limit keeps the corner above zero, as the formulas below divide by it or by
        // its tangent. The upper one is half the sample rate, 22050 Hz at 44.1 kHz.
        const auto clamp = [rate] (double hz) { return juce::jlimit (0.001, rate / 2.0, hz); };
        branchGain = { model.getLowBoost().gain, model.getLowAttenuation().gain, model.getHighAttenuation().gain };
        cutoffHz = { clamp (model.getLowBoost().cutoffHz), clamp (model.getLowAttenuation().cutoffHz),
                     clamp (model.getHighAttenuation().cutoffHz) };

        for (const auto* band : { &model.getMidHigh(), &model.getMidLow() })
        {
            // A boost uses k = 1. For a cut, k runs from 1 at a strengthResistance of 10000 up to
            // 8 at 0.
            const double k = band->isBoost ? 1.0 : std::exp2 ((1.0 - 0.0001 * band->strengthResistance) * 3.0);
            const double x = band->circuitQuality * band->modeFactor * k / 2.0;
            // With x = 1 this gives (2 - 0.5) / 2.828 = 0.53, so a boost gets a damping of 1 /
            // (0.53 + 0.53) = 0.94. With x = 0 it is zero, and the added constant keeps the
            // division finite.
            const double q = (std::exp2 (x) - std::exp2 (-x)) / (2.0 * std::sqrt (2.0));
            bandDamping.push_back (1.0 / (q + (band->isBoost ? 0.53 : 0.21)));
            // The centre is quantised to whole hertz by design (the prewarp table).
            bandCentreHz.push_back (std::floor (band->centreHz));
            bandGain.push_back (band->isBoost ? band->gain : -band->gain / 1.3031667784522993);
        }
    }

    /** The network with s given in rad/s (analog) or produced by a bilinear map (digital). */
    Complex network (const std::function<Complex (double hz)>& normalisedS) const
    {
        const auto lowPass = [&] (int i) { return 1.0 / (1.0 + normalisedS (cutoffHz[(size_t) i])); };
        // At 0 Hz each low-pass is 1, which leaves 1 - branchGain[1] + branchGain[0]; far above
        // the corners each is 0, which leaves 1 - branchGain[2].
        Complex y =
            1.0 - branchGain[1] * lowPass (1) + branchGain[0] * lowPass (0) - branchGain[2] * (1.0 - lowPass (2));
        for (size_t i = 0; i < 2; ++i)
        {
            const Complex s = normalisedS (bandCentreHz[i]);
            // At the band's centre s is j, so s * s + 1 vanishes and the band adds bandGain /
            // bandDamping. Far from the centre the term fades to nothing.
            y += bandGain[i] * s / (s * s + bandDamping[i] * s + 1.0);
        }
        return y;
    }

    Complex analog (double hz) const
    {
        return network ([hz] (double cornerHz) { return Complex (0.0, hz / cornerHz); });
    }

    /** The network at 4x, each filter the bilinear transform prewarped at its own corner. */
    Complex digitalNetwork (Complex z4) const
    {
        const double floatPeriod = (double) (float) (1.0 / sampleRate);
        return network (
            [&] (double cornerHz)
            {
                // The division by 4 belongs to the fourfold rate. On the unit circle (z4 - 1) /
                // (z4 + 1) is j times the tangent of half the angle, so dividing by g makes s
                // exactly j at the corner, as in the analog form.
                const double g = std::tan (pi * cornerHz * floatPeriod / 4.0);
                return (z4 - 1.0) / (z4 + 1.0) / g;
            });
    }

    /** Up-sampling, the network at 4x and decimation together, in closed form. */
    Complex digital (double hz) const
    {
        // Two first-order all-pass sections in a row, with a magnitude of 1 at every frequency;
        // only their phase matters.
        const auto path = [] (Complex z, double c0, double c1)
        { return (c0 + 1.0 / z) / (1.0 + c0 / z) * (c1 + 1.0 / z) / (1.0 + c1 / z); };
        // Sums two all-pass paths, one of them a sample late. At z = 1 they add up to 2, at z = -1
        // they cancel to 0. The gain of 2 makes up for the zeros inserted by up-sampling, and the
        // factor 0.5 in the stage takes it out of the way down.
        const auto halfband = [&] (Complex z)
        {
            return path (z * z, 0.04245470986526757, 0.39331989319032623) +
                   path (z * z, 0.17073985049749862, 0.7457135887202139) / z;
        };

        // One 2x stage around an inner system at the higher rate, read at the lower rate (z = high-rate variable):
        // W(z^2) / X(z^2) = z (F(z) - F(-z)) / 2, F = down * inner * up, down = up / 2.
        const auto stage = [&] (Complex z, const std::function<Complex (Complex)>& inner)
        {
            const auto f = [&] (Complex v) { return 0.5 * halfband (v) * inner (v) * halfband (v); };
            // f (-z) is the image that folds back when every second sample is dropped. At 0 Hz
            // with an inner gain of 1, f (z) is 2 and f (-z) is 0, so the stage passes 1.
            return z * (f (z) - f (-z)) / 2.0;
        };

        // The square root steps from the 2x variable to the 4x one. Its sign does not matter,
        // because stage gives the same result for z and -z.
        const auto inner2x = [&] (Complex z2)
        { return stage (std::sqrt (z2), [this] (Complex z4) { return digitalNetwork (z4); }); };
        // The angle is that of hz at twice the sample rate, hence pi and not 2 pi. Use frequencies
        // above 0: at 0 Hz an inner term lands on z4 = -1, where the bilinear map divides by zero.
        return stage (std::polar (1.0, pi * hz / sampleRate), inner2x);
    }

    double sampleRate;
    std::array<double, 3> branchGain, cutoffHz;              // low boost, low attenuation, high attenuation
    std::vector<double> bandDamping, bandCentreHz, bandGain; // mid high, mid low
};

// One case of the sweep. apply changes only some controls, so it must run after applyDefaults; the
// name also picks out the case that has to be flat.
struct Setting
{
    const char* name;
    std::function<void (EqCircuitModel&)> apply;
};

// Sets the controls explicitly, so that the cases do not depend on what the constructor chose.
void applyDefaults (EqCircuitModel& model)
{
    model.setLowBoost (0.0);
    model.setLowAttenuation (0.0);
    model.setLowFrequency (3);
    model.setMidLowMode (true);
    model.setMidLowStrength (0.0);
    model.setMidLowBandwidth (0.0);
    model.setMidLowFrequency (3);
    model.setMidHighMode (true);
    model.setMidHighStrength (0.0);
    model.setMidHighBandwidth (0.0);
    model.setMidHighFrequency (3);
    model.setHighAttenuation (0.0);
    model.setHighFrequency (1);
}

const Setting settings[] = {
    { "defaults", [] (EqCircuitModel&) {} },
    { "full low boost at 30 Hz",
      [] (EqCircuitModel& m)
      {
          m.setLowFrequency (1);
          m.setLowBoost (1.0);
      } },
    { "full low attenuation at 60 Hz",
      [] (EqCircuitModel& m)
      {
          m.setLowFrequency (2);
          m.setLowAttenuation (1.0);
      } },
    { "full high attenuation at 5k",
      [] (EqCircuitModel& m)
      {
          m.setHighFrequency (0);
          m.setHighAttenuation (1.0);
      } },
    { "both mid bands boosting",
      [] (EqCircuitModel& m)
      {
          m.setMidLowFrequency (1);
          m.setMidLowStrength (1.0);
          m.setMidHighFrequency (0);
          m.setMidHighStrength (0.8);
          m.setMidHighBandwidth (0.4);
      } },
    { "both mid bands attenuating",
      [] (EqCircuitModel& m)
      {
          m.setMidLowMode (false);
          m.setMidLowFrequency (5);
          m.setMidLowStrength (1.0);
          m.setMidLowBandwidth (0.3);
          m.setMidHighMode (false);
          m.setMidHighFrequency (2);
          m.setMidHighStrength (0.7);
      } },
    { "every band engaged",
      [] (EqCircuitModel& m)
      {
          m.setLowFrequency (0);
          m.setLowBoost (0.7);
          m.setLowAttenuation (0.5);
          m.setMidLowFrequency (4);
          m.setMidLowStrength (0.6);
          m.setMidHighMode (false);
          m.setMidHighFrequency (4);
          m.setMidHighStrength (0.9);
          m.setHighFrequency (2);
          m.setHighAttenuation (0.6);
      } },
};

/** Amplitudes of the left and right outputs for 0.1 sin and 0.1 cos inputs at one frequency, after settling. */
std::pair<double, double> measureModel (const Setting& setting, double rate, double hz)
{
    SampleRateConstants constants;
    constants.init (rate);
    EqCircuitModel model (constants);
    applyDefaults (model);
    setting.apply (model);
    model.prepare (false);

    // A quarter of a second is left for the filters to settle, 11025 samples at 44.1 kHz, and
    // about 0.35 s follows for the measurement.
    const auto settle = (size_t) (0.25 * rate), total = settle + (size_t) (0.35 * rate);
    std::vector<float> left (total), right (total);
    for (size_t n = 0; n < total; ++n)
    {
        const double phase = 2.0 * pi * hz * (double) n / rate;
        left[n] = (float) (0.1 * std::sin (phase));
        // A quarter cycle apart, the channels carry different samples but must show the same gain.
        right[n] = (float) (0.1 * std::cos (phase));
    }

    for (size_t start = 0; start < total; start += 512)
        model.processStereo (left.data() + start, right.data() + start, (int) std::min<size_t> (512, total - start));

    const std::vector<double> l (left.begin(), left.end()), r (right.begin(), right.end());
    return { measureAmplitude (l, hz / rate, settle) / 0.1, measureAmplitude (r, hz / rate, settle) / 0.1 };
}
} // namespace

TEST (EqCircuitModelResponse, MeasuredSinesMatchTheAnalogPrototypeAndTheExactDigitalChain)
{
    for (const double rate : { 44100.0, 96000.0 })
    {
        // The bilinear transform bends away from the analog curve towards the top of the range, so
        // that comparison stops earlier at the lower rate.
        const double analogLimitHz = rate < 50000.0 ? 5000.0 : 10000.0;
        const int numFrequencies = 25;

        for (const auto& setting : settings)
        {
            SampleRateConstants constants;
            constants.init (rate);
            EqCircuitModel reference (constants);
            applyDefaults (reference);
            setting.apply (reference);
            // Copies the settings out of the reference model, so they must be applied first. The
            // reference itself processes no audio.
            const FilterBank bank (reference, rate);

            for (int i = 0; i < numFrequencies; ++i)
            {
                // Equal ratios between neighbours: at 44.1 kHz the steps run from 20 Hz to about
                // 19.8 kHz, each some 1.33 times the one before.
                const double hz = 20.0 * std::pow (0.449 * rate / 20.0, i / (numFrequencies - 1.0));
                SCOPED_TRACE (std::string (setting.name) + " at " + std::to_string (rate) + " Hz, " +
                              std::to_string (hz) + " Hz");
                const auto [leftGain, rightGain] = measureModel (setting, rate, hz);
                const double measuredDb = toDecibels (leftGain);

                EXPECT_NEAR (toDecibels (rightGain), measuredDb, 0.002) << "channels differ";
                EXPECT_NEAR (measuredDb, toDecibels (std::abs (bank.digital (hz))), 0.02) << "digital chain";
                if (hz <= analogLimitHz)
                {
                    EXPECT_NEAR (measuredDb, toDecibels (std::abs (bank.analog (hz))), 0.1) << "analog prototype";
                }
                // The resamplers' transition band bends the top of the range whatever the network does.
                if (std::string (setting.name) == "defaults" && hz < 0.35 * rate)
                {
                    EXPECT_NEAR (measuredDb, 0.0, 0.02) << "defaults are flat";
                }
            }
        }
    }
}
