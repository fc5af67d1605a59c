/*
 * Draws hex numbers from a generator per thread, seeded once at that thread's first call, so no
 * lock is needed.
 */
#include "core/RandomNameNumber.h"

#include <random>

juce::String RandomNameNumber::draw()
{
    thread_local std::mt19937_64 generator = []
    {
        std::random_device device;
        std::seed_seq seed { device(), device(), device(), device() };
        return std::mt19937_64 (seed);
    }();

    return juce::String::toHexString ((juce::int64) generator());
}
