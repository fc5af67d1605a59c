#pragma once

#include <array>

#include <juce_core/juce_core.h>

/** Moves five gains toward their targets by a fixed fraction per sample frame, so gain changes never step.

    Audio thread, apart from setCoefficient and jumpToTargets, which the owner calls while not processing. Once a step
    no longer changes any gain, further steps are skipped until a target or the coefficient changes.
*/
class GainGlide
{
public:
    static constexpr int numGains = 5;
    using Gains = std::array<double, numGains>;

    GainGlide() = default;

    /** The fraction of the remaining distance covered per step. */
    void setCoefficient (float newCoefficient) noexcept;

    /** Audio thread. */
    void setTargets (const Gains& newTargets) noexcept;

    /** Sets every current gain to its target. */
    void jumpToTargets() noexcept;

    /** Audio thread. One sample frame: current -= (current - target) * coefficient. Returns whether any gain
        moved. */
    bool step() noexcept
    {
        if (isSettled)
            return false;

        bool hasMoved = false;
        for (size_t i = 0; i < current.size(); ++i)
        {
            const double next = current[i] - (current[i] - target[i]) * coefficient;
            hasMoved = hasMoved || next != current[i];
            current[i] = next;
        }
        isSettled = ! hasMoved;
        return hasMoved;
    }

    const Gains& getCurrent() const noexcept { return current; }

private:
    Gains current {}, target {};
    double coefficient = 0.0;
    bool isSettled = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GainGlide)
};
