/*
 * A changed target or any new coefficient wakes step, while a jump lands on the targets and puts
 * it to rest.
 */
#include "product/GainGlide.h"

void GainGlide::setCoefficient (float newCoefficient) noexcept
{
    coefficient = (double) newCoefficient;
    isSettled = false;
}

void GainGlide::setTargets (const Gains& newTargets) noexcept
{
    if (newTargets == target)
        return;

    target = newTargets;
    isSettled = false;
}

void GainGlide::jumpToTargets() noexcept
{
    current = target;
    isSettled = true;
}
