#pragma once

#include <memory>
#include <vector>

#include <juce_core/juce_core.h>

#include "core/SampleRateConstants.h"

/** The band filters' prewarp table for one sample rate, built once per process and shared read-only.

    Building a table costs 88200 tangents, more than the rest of a plug-in instance's start-up, and every instance at
    the same rate would build the same values. The tables of the last few rates asked for stay alive between
    instances, so hosts that build and destroy throw-away instances do not pay for them again.
*/
class PrewarpTable
{
public:
    /** Builds the table for the constants' rate; forRate shares the result. */
    explicit PrewarpTable (const SampleRateConstants& constants);

    /** Any thread but the audio thread: may build the table, allocate and lock. The result never changes, so any
        number of filters on any threads may read it. */
    static std::shared_ptr<const PrewarpTable> forRate (const SampleRateConstants& constants);

    const double* getValues() const noexcept { return values.data(); }

    /** How many entries, from the first, lie below the oversampled Nyquist frequency. */
    int getNumUsable() const noexcept { return numUsable; }

private:
    std::vector<double> values;
    int numUsable = 0;

    // No leak detector: the kept tables are destroyed with the other statics at exit, after it.
    JUCE_DECLARE_NON_COPYABLE (PrewarpTable)
};
