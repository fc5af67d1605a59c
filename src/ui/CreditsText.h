#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A multi-line text that rolls slowly upward through the component and starts again from below once it has left
    the top. Paints nothing itself; message thread only.
*/
class CreditsText : public juce::Component, private juce::Timer
{
public:
    explicit CreditsText (const juce::String& text);

    /** Starts the roll from just below the bottom edge. */
    void startScrolling();

    /** Stops the roll; the text stays where it is. */
    void stopScrolling();

    void resized() override;

    /** Moves the text one step; public so that the roll can be driven without waiting for the timer. */
    void timerCallback() override;

    const juce::Label& getLabel() const noexcept { return label; }

private:
    juce::Label label;
    int lineCount = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CreditsText)
};
