#pragma once

#include "content/ContentHost.h"

/** The plug-in as content sources see it: one settings folder for every content type. */
struct TestContentHost : public ContentHost
{
    explicit TestContentHost (const juce::File& settings) : settingsFolder (settings) {}

    juce::File getSettingsDirectory (int) const override { return settingsFolder; }
    bool isRestoredFromBackup() const override { return restoredFromBackup; }

    juce::File settingsFolder;
    bool restoredFromBackup = false;
};
