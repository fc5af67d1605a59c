#pragma once

#include <juce_core/juce_core.h>

#include "product/Tarnovex.h"

/** The product as if its binary lay in a bundle of a test's or benchmark's own, so "AppData" is that bundle's
    Resources. */
class TarnovexInBundle : public Tarnovex
{
public:
    explicit TarnovexInBundle (const juce::File& bundleToUse) : bundle (bundleToUse) {}

    juce::String getPluginFilePath() const override
    {
        return bundle.getChildFile ("Contents/x86_64-linux/Tarnovex.so").getFullPathName();
    }

private:
    juce::File bundle;
};
