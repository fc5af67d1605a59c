#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A component that takes the focus and every key, as a results list does, and keeps the text of the keys. */
struct KeyTaker : public juce::Component
{
    KeyTaker() { setWantsKeyboardFocus (true); }

    bool keyPressed (const juce::KeyPress& key) override
    {
        typed += key.getTextCharacter();
        return true;
    }

    juce::String typed;
};
