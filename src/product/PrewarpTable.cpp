#include "product/PrewarpTable.h"

#include "core/RecentlyUsedCache.h"
#include "product/SampleLanes.h"
#include "product/StateVariableFilter.h"

PrewarpTable::PrewarpTable (const SampleRateConstants& constants)
    : numUsable (StateVariableFilter<StereoSample>::fillPrewarpTable (values, constants))
{
}

std::shared_ptr<const PrewarpTable> PrewarpTable::forRate (const SampleRateConstants& constants)
{
    // A host changes rate rarely: a few tables cover the start-up rate and its usual rates without holding memory
    // for every rate it ever tried.
    static RecentlyUsedCache<double, PrewarpTable> tables (4);

    return tables.get (constants.sampleRate, [&constants] { return std::make_shared<const PrewarpTable> (constants); });
}
