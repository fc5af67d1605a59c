#pragma once

#include <juce_core/juce_core.h>

class Parameter;

/** Optional provider of a parameter's display text, consulted only for display format 0. */
class ValueTextFormatter
{
public:
    virtual ~ValueTextFormatter() = default;

    virtual juce::String getValueText (const Parameter& parameter) = 0;
};
