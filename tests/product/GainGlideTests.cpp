/*
 * Checks that five gains glide exponentially to their targets, each step closing a fixed fraction
 * of the remaining distance. Coefficient and targets are set first, jumpToTargets fixes the start,
 * and new targets then begin the glide.
 */
#include <cmath>
#include <gtest/gtest.h>

#include "product/GainGlide.h"

TEST (GainGlide, MovesByTheCoefficientPerStepAndSkipsOnlyWhenNothingWouldChange)
{
    const float coefficient = 0.002f;
    GainGlide glide;
    glide.setCoefficient (coefficient);
    glide.setTargets ({ 1.0, 2.0, 0.5, 0.0, 3.0 });
    glide.jumpToTargets();
    // The third gain already sits on its target, while the second falls to zero and keeps changing
    // long after the others have settled.
    glide.setTargets ({ 2.0, 0.0, 0.5, 1.0e-3, 5.623413251903491 });

    // The same recurrence without any skipping; the glide must agree bit for bit at every step.
    GainGlide::Gains reference { 1.0, 2.0, 0.5, 0.0, 3.0 };
    const auto targets = GainGlide::Gains { 2.0, 0.0, 0.5, 1.0e-3, 5.623413251903491 };

    for (int step = 1; step <= 40000; ++step)
    {
        glide.step();
        for (size_t i = 0; i < reference.size(); ++i)
            reference[i] -= (reference[i] - targets[i]) * (double) coefficient;

        ASSERT_EQ (glide.getCurrent(), reference) << "step " << step;
    }

    // The glide stalls once a step is below half a rounding unit. Near 2.0 that happens about
    // 5.5e-14 short of the target, well inside the tolerance.
    EXPECT_NEAR (glide.getCurrent()[0], 2.0, 1.0e-12);
    EXPECT_NEAR (glide.getCurrent()[4], 5.623413251903491, 1.0e-12);
}

TEST (GainGlide, HalfwayAfterTheExpectedNumberOfSteps)
{
    GainGlide glide;
    glide.setCoefficient (0.002f);
    glide.setTargets ({ 0.0, 0.0, 0.0, 0.0, 0.0 });
    glide.jumpToTargets();
    glide.setTargets ({ 1.0, 1.0, 1.0, 1.0, 1.0 });

    // The distance left after n steps is (1 - c)^n, which gives 346 steps here. Rounding to a
    // whole step costs at most about 0.0005, hence the tolerance.
    const int halfwaySteps = (int) std::round (std::log (0.5) / std::log (1.0 - (double) 0.002f));
    for (int step = 0; step < halfwaySteps; ++step)
        glide.step();

    EXPECT_NEAR (glide.getCurrent()[2], 0.5, 1.0e-3);
}
