#pragma once

#include "ui/DefaultLookAndFeel.h"

/** Makes the framework's look-and-feel the default while it lives, as the editor does, so that components built
    before they have a parent find every colour. */
struct ScopedDefaultLookAndFeel
{
    ScopedDefaultLookAndFeel() { juce::LookAndFeel::setDefaultLookAndFeel (&laf); }
    ~ScopedDefaultLookAndFeel() { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    DefaultLookAndFeel laf;

    JUCE_DECLARE_NON_COPYABLE (ScopedDefaultLookAndFeel)
};
