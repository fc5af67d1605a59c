#pragma once

#include <juce_core/juce_core.h>

class Parameter;
class ParameterManager;

/** Base of a product's DSP core. Receives parameter values one by one, content-load brackets and parameter
    batches; every operation has a neutral default. The plug-in calls it under its process lock, except for
    pushAllParameters() at start-up, which runs before audio can arrive. */
class BasePluginCore
{
public:
    /** The manager is the plug-in's and outlives the core. */
    explicit BasePluginCore (ParameterManager& parameterManager);
    virtual ~BasePluginCore() = default;

    //==============================================================================
    virtual void prepare (bool sampleRateChanged, bool blockSizeChanged);
    virtual void parameterChanged (Parameter* parameter);
    virtual void beginContentLoad (int slot);
    virtual void endContentLoad (int slot);
    virtual void beginParameterBatch();
    virtual void endParameterBatch();

    /** The parameter indices the core wants from pushAllParameters(); empty means every parameter. */
    virtual juce::Array<juce::Range<int>> getParameterRanges() const;

    /** True when pushAllParameters() should only bracket an empty batch. */
    virtual bool skipsParameters() const;

    //==============================================================================
    /** Hands every parameter value to the core, inside one batch. */
    void pushAllParameters();

    ParameterManager& getParameterManager() const noexcept { return parameterManager; }

private:
    ParameterManager& parameterManager; // the plug-in's

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BasePluginCore)
};
