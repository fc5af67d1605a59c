/*
 * Checks the cache of prewarp tables, which hands out one shared table per sample rate. The
 * contents must equal what the filter's own fill function produces, and a table someone still
 * holds must survive being dropped from the cache.
 */
#include <gtest/gtest.h>

#include "product/PrewarpTable.h"
#include "product/SampleLanes.h"
#include "product/StateVariableFilter.h"

TEST (PrewarpTable, EachRateGetsOneSharedTableWithTheFiltersValues)
{
    for (const double sampleRate : { 44100.0, 96000.0, 22050.0 })
    {
        SampleRateConstants constants;
        constants.init (sampleRate);
        const auto table = PrewarpTable::forRate (constants);

        std::vector<double> expected;
        const auto numUsable = StateVariableFilter<StereoSample>::fillPrewarpTable (expected, constants);

        ASSERT_NE (table, nullptr);
        EXPECT_EQ (table->getNumUsable(), numUsable) << sampleRate;
        // The comparison is exact and reads as many values as the filter wrote, so the shared
        // table must be at least that long.
        EXPECT_EQ (std::vector<double> (table->getValues(), table->getValues() + expected.size()), expected)
            << sampleRate;
        // Compares pointers, not contents: a second request must return the same table while the
        // first is still held.
        EXPECT_EQ (PrewarpTable::forRate (constants), table) << "asked again at " << sampleRate;
    }
}

TEST (PrewarpTable, ATableOutlivesTheCacheThatDroppedIt)
{
    SampleRateConstants first;
    first.init (8000.0);
    const auto kept = PrewarpTable::forRate (first);
    const auto firstValue = kept->getValues()[1000];

    // More rates than the cache keeps push the first one out.
    for (const double sampleRate : { 11025.0, 16000.0, 32000.0, 64000.0, 128000.0 })
    {
        SampleRateConstants constants;
        constants.init (sampleRate);
        ASSERT_NE (PrewarpTable::forRate (constants), nullptr);
    }

    EXPECT_EQ (kept->getValues()[1000], firstValue);
    // Only values are compared, since the rebuilt table may be a different object from the one
    // still held.
    const auto rebuilt = PrewarpTable::forRate (first);
    EXPECT_EQ (rebuilt->getValues()[1000], firstValue) << "a dropped rate is built again with the same values";
}
