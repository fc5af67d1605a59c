#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A yellow frame laid over the undo and redo controls that lights up when a step is recorded and fades out within
    half a second; a developer's aid. Ignores the mouse. Message thread. */
class UndoFlashOverlay : public juce::Component, private juce::Timer
{
public:
    UndoFlashOverlay();
    ~UndoFlashOverlay() override;

    /** Shows the frame at full strength and starts the fade. */
    void flash();

    float getAlpha() const noexcept { return alpha; }

    void paint (juce::Graphics& g) override;

private:
    float alpha = 0.0f;

    void timerCallback() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UndoFlashOverlay)
};
