/*
 * Checks a gate that opens at once on a loud sample and closes about 0.63 seconds after the last
 * one. updateDecay is called before stepping, and each step returns whether the gate is open.
 */
#include <gtest/gtest.h>

#include "core/SampleRateConstants.h"
#include "product/SilenceGate.h"

TEST (SilenceGate, ClosesSixtyThreeHundredthsOfASecondAfterTheLastLoudSampleAtAnyRate)
{
    for (const double rate : { 8000.0, 44100.0, 96000.0, 384000.0 })
    {
        SampleRateConstants constants;
        constants.init (rate);
        SilenceGate gate (constants);
        gate.updateDecay();

        EXPECT_FALSE (gate.stepStereo (0.0, 0.0)) << rate << " Hz: starts closed";
        EXPECT_TRUE (gate.stepStereo (0.0, 0.5)) << rate << " Hz";

        int frames = 1;
        // The frame limit ends the loop after two seconds if the gate never closes. At 44100 Hz
        // about 27783 frames are expected, give or take 441.
        while (gate.stepStereo (1.0e-6, -1.0e-6) && frames < (int) rate * 2)
            ++frames;

        EXPECT_NEAR (frames / rate, 0.63, 0.01) << rate << " Hz";
    }
}

TEST (SilenceGate, MonoStepsWatchOnlyTheFirstChannel)
{
    SampleRateConstants constants;
    constants.init (44100.0);
    SilenceGate gate (constants);
    gate.updateDecay();

    EXPECT_TRUE (gate.stepMono (0.1));
    int frames = 1;
    while (gate.stepMono (0.0) && frames < 100000)
        ++frames;
    EXPECT_NEAR (frames / 44100.0, 0.63, 0.01);

    // The loop above ended with the gate closed, so this step shows that a level equal to the
    // threshold does not open it.
    EXPECT_FALSE (gate.stepMono (SilenceGate::threshold)) << "the threshold itself is silence";
    // A negative sample opens the gate as well, because its magnitude is what counts.
    EXPECT_TRUE (gate.stepMono (-2.0 * SilenceGate::threshold));
}
