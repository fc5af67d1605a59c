/*
 * Puts the equaliser model through input that could upset recursive filters or its silence gate:
 * noise at many sample rates, NaN and infinity, long decays and levels below the threshold. The
 * tests set the controls, call prepare and then process buffers in place. Some judge the output
 * samples, others walk the filter states through forEachState, which shows trouble that the output
 * could hide. The last test holds the mono, stereo and shared buffer paths against each other.
 */
#include <cfloat>
#include <cmath>
#include <gtest/gtest.h>

#include "core/SampleRateConstants.h"
#include "product/EqCircuitModel.h"

namespace
{
/** Every control at an extreme that makes its filter sharpest, the 16 kHz band included. */
void engageEveryBand (EqCircuitModel& model)
{
    model.setLowFrequency (0);
    model.setLowBoost (1.0);
    model.setLowAttenuation (1.0);
    model.setMidLowFrequency (0);
    model.setMidLowStrength (1.0);
    model.setMidHighFrequency (6);
    model.setMidHighStrength (1.0);
    model.setHighFrequency (2);
    model.setHighAttenuation (1.0);
    model.prepare (false);
}

std::vector<float> noise (size_t length, float amplitude, int seed)
{
    juce::Random random (seed);
    std::vector<float> samples (length);
    for (auto& s : samples)
        s = amplitude * (2.0f * random.nextFloat() - 1.0f);
    return samples;
}

// Works in place and takes its length from left, so right must be at least as long. The last block
// may be short: 8268 samples in blocks of 256 give 32 full blocks and one of 76.
void processInBlocks (EqCircuitModel& model, std::vector<float>& left, std::vector<float>& right, int blockSize)
{
    for (size_t start = 0; start < left.size(); start += (size_t) blockSize)
    {
        const auto n = (int) std::min (left.size() - start, (size_t) blockSize);
        model.processStereo (left.data() + start, right.data() + start, n);
    }
}

int countStates (const EqCircuitModel& model, bool (*predicate) (double))
{
    int count = 0;
    model.forEachState ([&] (double value) { count += predicate (value) ? 1 : 0; });
    return count;
}

// DBL_MIN is the smallest normal double, not the most negative one. Exact zero is left out because
// a fully decayed state is welcome.
bool isSubnormal (double value)
{
    return value != 0.0 && std::abs (value) < DBL_MIN;
}

bool isNotFinite (double value)
{
    return ! std::isfinite (value);
}
} // namespace

TEST (EqCircuitModelProcessing, EveryBandStaysStableFrom8To384Kilohertz)
{
    for (const double rate : { 6000.0, 8000.0, 11025.0, 22050.0, 44100.0, 48000.0, 96000.0, 192000.0, 384000.0 })
    {
        SampleRateConstants constants;
        constants.init (44100.0);
        EqCircuitModel model (constants);
        // The rate changes after the model was constructed, so prepare has to follow for the
        // coefficients to suit the new rate.
        constants.setSampleRate (rate);
        model.prepare (true);
        engageEveryBand (model);

        // Noise excites every resonance; a small constant input afterwards keeps the gate open while the response
        // settles to its DC gain, which an unstable filter would never do.
        auto left = noise ((size_t) (0.25 * rate), 0.5f, 1);
        auto right = noise (left.size(), 0.5f, 2);
        // Appends the constant behind the noise: at 48 kHz, 12000 noise samples are followed by
        // 24000 of 0.001. The right channel is resized to the new length of left, so this line has
        // to run first.
        left.resize (left.size() + (size_t) (0.5 * rate), 0.001f);
        right.resize (left.size(), -0.001f);
        processInBlocks (model, left, right, 256);

        EXPECT_EQ (countStates (model, isNotFinite), 0) << rate << " Hz";
        // The two bounds allow a factor of ten either way around the input level of 0.001. The
        // lower one also fails if the gate has closed, since that gives exact zeros.
        EXPECT_LT (std::abs (left.back()), 0.01f) << rate << " Hz";
        EXPECT_GT (std::abs (left.back()), 0.0001f) << rate << " Hz";
    }
}

TEST (EqCircuitModelProcessing, NonFiniteInputDoesNotLeaveTheFiltersStuck)
{
    for (const float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity() })
    {
        SampleRateConstants constants;
        constants.init (48000.0);
        EqCircuitModel model (constants);
        engageEveryBand (model);

        auto left = noise (512, 0.1f, 3), right = noise (512, 0.1f, 4);
        // The bad samples sit at different places, so each channel meets its own within the same
        // call. The output of that call is not judged, only that of the next.
        left[100] = bad;
        right[300] = bad;
        model.processStereo (left.data(), right.data(), 512);

        auto nextLeft = noise (512, 0.1f, 5), nextRight = noise (512, 0.1f, 6);
        model.processStereo (nextLeft.data(), nextRight.data(), 512);

        for (size_t i = 0; i < nextLeft.size(); ++i)
        {
            ASSERT_TRUE (std::isfinite (nextLeft[i]) && std::isfinite (nextRight[i])) << "input " << bad << ", " << i;
            // Far above what input of 0.1 should produce, so this catches a filter that is finite
            // but still ringing from the bad sample.
            ASSERT_LT (std::abs (nextLeft[i]) + std::abs (nextRight[i]), 10.0f) << "input " << bad << ", " << i;
        }
        EXPECT_EQ (countStates (model, isNotFinite), 0);
    }
}

TEST (EqCircuitModelProcessing, StatesNeverDecayIntoSubnormalsAfterABurst)
{
    SampleRateConstants constants;
    constants.init (44100.0);
    EqCircuitModel model (constants);
    // All five setters share one signature, so a loop over member function pointers can zero them.
    // The frequency selections stay as the constructor left them.
    for (void (EqCircuitModel::*setter) (double) :
         { &EqCircuitModel::setLowBoost, &EqCircuitModel::setLowAttenuation, &EqCircuitModel::setMidLowStrength,
           &EqCircuitModel::setMidHighStrength, &EqCircuitModel::setHighAttenuation })
        (model.*setter) (0.0);
    model.prepare (false);

    auto left = noise (4410, 0.5f, 7), right = noise (4410, 0.5f, 8);
    processInBlocks (model, left, right, 64);

    // Silence for 0.6 s keeps the gate open while every state decays through the subnormal range.
    std::vector<float> silentLeft (16), silentRight (16);
    int subnormals = 0;
    // The cast applies before the division, so this is 26460 / 16, cut down to 1653 blocks.
    for (int block = 0; block < (int) (0.6 * 44100.0) / 16; ++block)
    {
        // Processing overwrites the buffers, so without a refill the model would be fed its own
        // output instead of silence.
        std::fill (silentLeft.begin(), silentLeft.end(), 0.0f);
        std::fill (silentRight.begin(), silentRight.end(), 0.0f);
        model.processStereo (silentLeft.data(), silentRight.data(), 16);
        // Counted after each short block, because a state may pass through the subnormal range and
        // reach zero before the end.
        subnormals += countStates (model, isSubnormal);
    }

    EXPECT_EQ (subnormals, 0);
}

TEST (EqCircuitModelProcessing, ClosedGateGivesExactSilenceUntilTheFirstLoudSample)
{
    SampleRateConstants constants;
    constants.init (44100.0);
    EqCircuitModel model (constants);
    model.setLowBoost (0.5);
    model.prepare (false);

    // Loud, then 0.7 s below the threshold (about -100 dBFS).
    std::vector<float> left (44100, 0.1f), right (44100, 0.1f);
    // The loud part is 13230 samples, or 0.3 s, which leaves 30870 quiet ones for the gate to
    // close in.
    std::fill (left.begin() + 13230, left.end(), 1.0e-5f);
    std::fill (right.begin() + 13230, right.end(), -1.0e-5f);
    processInBlocks (model, left, right, 512);
    EXPECT_NE (left[13230 + 20000], 0.0f) << "still processing 0.45 s after the loud part";

    std::vector<float> quietLeft (512, 1.0e-5f), quietRight (512, 1.0e-5f);
    // Only the left channel gets a loud sample, yet the right one is checked below too: either
    // channel opens the gate for both.
    quietLeft[200] = 0.5f;
    model.processStereo (quietLeft.data(), quietRight.data(), 512);

    // The input here is 1.0e-5, so exact zeros show that a closed gate mutes the signal and does
    // not pass it through.
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ (quietLeft[(size_t) i], 0.0f) << i;
    EXPECT_NE (quietLeft[200], 0.0f);
    EXPECT_NE (quietRight[511], 0.0f) << "once processing, the whole rest of the call is processed";
}

TEST (EqCircuitModelProcessing, MonoSharedBufferAndSeparateBuffersAgree)
{
    SampleRateConstants constants;
    constants.init (48000.0);
    EqCircuitModel mono (constants), separate (constants), shared (constants);
    for (auto* model : { &mono, &separate, &shared })
        engageEveryBand (*model);

    for (int block = 0; block < 20; ++block)
    {
        const auto input = noise (480, 0.3f, 10 + block);
        // Each path needs its own copy, as processing is in place. The models live on across the
        // 20 blocks, so a difference in their states would show up in a later block.
        auto monoBuffer = input, left = input, right = input, sharedBuffer = input;

        mono.processMono (monoBuffer.data(), 480);
        separate.processStereo (left.data(), right.data(), 480);
        // Both channel pointers name the same buffer; filtering it once per channel would apply
        // the equaliser twice.
        shared.processStereo (sharedBuffer.data(), sharedBuffer.data(), 480);

        // Compared without tolerance: the paths must do the same arithmetic, not merely come
        // close.
        ASSERT_EQ (monoBuffer, left) << "block " << block;
        ASSERT_EQ (left, right) << "block " << block;
        ASSERT_EQ (sharedBuffer, left) << "block " << block;
    }
}
