#pragma once

#include "core/parameters/ParameterManager.h"

/** The equaliser's parameter table, read from the definition document embedded in the plug-in. */
class TarnovexParameterManager : public ParameterManager
{
public:
    TarnovexParameterManager();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarnovexParameterManager)
};
