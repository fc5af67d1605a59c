#pragma once

#include <juce_core/juce_core.h>

/** The product's identity texts, as shown in the about window and written into logs and state files.
    BasePlugin answers the framework's part; the product supplies the rest. Any thread. */
class SoftwareDesignation
{
public:
    virtual ~SoftwareDesignation() = default;

    virtual juce::String getProductName() const = 0;
    virtual juce::String getDescription() const = 0;
    virtual juce::String getVersion() const = 0;
    virtual juce::String getWebPage() const = 0;
    virtual juce::String getYear() const = 0;
    virtual juce::String getPluginFilePath() const = 0;
    virtual juce::String getBuildDate() const = 0;
    virtual juce::String getBuildCommit() const = 0;
    virtual juce::String getArchitecture() const = 0;
    virtual juce::String getBuildBranch() const = 0;
    virtual juce::String getVersionNumber() const = 0;
};
