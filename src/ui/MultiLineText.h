#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A label that wraps its text and fits its own height to it, at most maxLines lines high; text beyond the last
    line is not shown, so a long message cannot push what follows it out of a window. Message thread only.
*/
class MultiLineText : public juce::Label
{
public:
    explicit MultiLineText (const juce::String& text = {});

    /** Values below 1 count as 1; a change refits the height. */
    void setMaxLines (int newMaxLines);
    int getMaxLines() const noexcept { return maxLines; }

    /** Sets the width (0 keeps the current one; nothing happens when that is 0 too) and fits the height. */
    void fitToWidth (int width);

    void lookAndFeelChanged() override;
    void paint (juce::Graphics& g) override;
    void textWasChanged() override;

private:
    int maxLines = 1;

    juce::Font getTextFont();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MultiLineText)
};
