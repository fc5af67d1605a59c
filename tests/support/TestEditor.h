#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/DefaultLookAndFeel.h"
#include "ui/FrontWindow.h"

/** A stand-in for the plug-in editor: a component that shows windows over itself, drawn by the framework's look. */
struct TestEditor : public juce::Component, public FrontWindow
{
    explicit TestEditor (int width = 1000, int height = 600) : FrontWindow (static_cast<juce::Component&> (*this))
    {
        setLookAndFeel (&lookAndFeel);
        setSize (width, height);
    }

    ~TestEditor() override
    {
        closeAll();
        setLookAndFeel (nullptr);
    }

    DefaultLookAndFeel lookAndFeel;
};
