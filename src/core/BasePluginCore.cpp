/*
 * Supplies do-nothing defaults for the core's callbacks and one routine with logic, which sends
 * parameter values into the core as a single batch. That routine asks the virtual
 * skipsParameters() and getParameterRanges() what to send, so a derived core can narrow the push
 * without replacing it.
 */
#include "core/BasePluginCore.h"

#include "core/parameters/ParameterManager.h"

BasePluginCore::BasePluginCore (ParameterManager& manager) : parameterManager (manager) {}

void BasePluginCore::prepare (bool, bool) {}

void BasePluginCore::parameterChanged (Parameter*) {}

void BasePluginCore::beginContentLoad (int) {}

void BasePluginCore::endContentLoad (int) {}

void BasePluginCore::beginParameterBatch() {}

void BasePluginCore::endParameterBatch() {}

juce::Array<juce::Range<int>> BasePluginCore::getParameterRanges() const
{
    return {};
}

bool BasePluginCore::skipsParameters() const
{
    return false;
}

void BasePluginCore::pushAllParameters()
{
    beginParameterBatch();

    if (! skipsParameters())
    {
        const auto ranges = getParameterRanges();

        if (ranges.isEmpty())
        {
            for (int position = 0; position < parameterManager.getNumParameters(); ++position)
                parameterChanged (parameterManager.getParameterAt (position));
        }
        else
        {
            // Range ends are exclusive: 0 to 3 sends indices 0, 1 and 2. An index without a
            // parameter is passed over.
            for (const auto& range : ranges)
                for (auto index = range.getStart(); index < range.getEnd(); ++index)
                    if (auto* parameter = parameterManager.getParameter (index))
                        parameterChanged (parameter);
        }
    }

    endParameterBatch();
}
