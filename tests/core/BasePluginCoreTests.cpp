/*
 * Checks which parameters pushAllParameters hands to a core, depending on its ranges and on
 * whether it skips, and that one batch encloses them even when there are none.
 */
#include <gtest/gtest.h>

#include "support/RecordingPlugin.h"

namespace
{
struct PushCase
{
    const char* name;
    juce::Array<juce::Range<int>> ranges;
    bool skips;
    std::vector<int> expected;
};
} // namespace

TEST (BasePluginCore, PushAllParametersHandsOverTheChosenParametersInsideOneBatch)
{
    RecordingPlugin plugin;
    plugin.createDsp();
    auto& core = plugin.getRecordingCore();
    auto& manager = plugin.getParameterManager();

    std::vector<int> everyIndex;
    // Positions run without gaps but indices do not, so the expected list is gathered from the
    // manager.
    for (int position = 0; position < manager.getNumParameters(); ++position)
        everyIndex.push_back (manager.getParameterAt (position)->getIndex());

    // The end of a range is exclusive: 1 to 3 gives 1 and 2. The range 4 to 7 gives only 4, so
    // indices without a parameter are passed over.
    const PushCase cases[] = {
        { "no ranges: every parameter, the framework's too", {}, false, everyIndex },
        { "ranges: only their indices", { juce::Range<int> { 1, 3 }, juce::Range<int> { 4, 7 } }, false, { 1, 2, 4 } },
        { "skipping: only the batch", {}, true, {} },
    };

    for (const auto& c : cases)
    {
        core.changedIndices.clear();
        core.numBatchBegins = core.numBatchEnds = 0;
        core.ranges = c.ranges;
        core.skips = c.skips;

        core.pushAllParameters();
        EXPECT_EQ (core.changedIndices, c.expected) << c.name;
        EXPECT_EQ (core.numBatchBegins, 1) << c.name;
        EXPECT_EQ (core.numBatchEnds, 1) << c.name;
    }

    EXPECT_GT (everyIndex.size(), 5u);
    EXPECT_NE (std::find (everyIndex.begin(), everyIndex.end(), 100000), everyIndex.end());
}
