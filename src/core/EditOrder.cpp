#include "core/EditOrder.h"

#include <algorithm>
#include <atomic>
#include <limits>

namespace
{
/** The least place an edit made now may take. */
std::atomic<juce::int64> earliest { 0 };

void raiseEarliest (juce::int64 order)
{
    auto last = earliest.load();

    while (order > last && ! earliest.compare_exchange_weak (last, order))
    {
    }
}
} // namespace

juce::int64 EditOrder::next()
{
    // A burst of edits shares a millisecond rather than running ahead of the clock, which would put them after edits
    // other processes make a while later.
    raiseEarliest (juce::Time::currentTimeMillis());
    return earliest.load();
}

void EditOrder::seen (juce::int64 order)
{
    // A number read from a file may be anything: kept well short of the largest, so that places after it exist.
    constexpr auto highest = std::numeric_limits<juce::int64>::max() / 2;
    raiseEarliest (std::min (order, highest) + 1);
}
