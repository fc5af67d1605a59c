#pragma once

#include <juce_core/juce_core.h>

/** Takes what is logged while it lives. */
struct CapturedLog : public juce::Logger
{
    CapturedLog() { juce::Logger::setCurrentLogger (this); }
    ~CapturedLog() override { juce::Logger::setCurrentLogger (nullptr); }
    void logMessage (const juce::String& message) override { text << message << "\n"; }

    juce::String text;
};
