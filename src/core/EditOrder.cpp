#include "core/EditOrder.h"

#include <atomic>

namespace
{
/** The latest place given or seen in this process. */
std::atomic<juce::int64> latest { 0 };
} // namespace

juce::int64 EditOrder::next()
{
    // A burst of edits shares a millisecond rather than running ahead of the clock, which would put them after edits
    // other processes make a while later.
    seen (juce::Time::currentTimeMillis());
    return latest.load();
}

void EditOrder::seen (juce::int64 order)
{
    auto last = latest.load();

    while (order > last && ! latest.compare_exchange_weak (last, order))
    {
    }
}
