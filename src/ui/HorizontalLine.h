#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A one-pixel separator inside margins. Message thread only. */
class HorizontalLine : public juce::Component
{
public:
    HorizontalLine() = default;

    /** Stores the margins and sets the height to the preferred height, keeping the width. */
    void setMargins (juce::BorderSize<int> newMargins);
    const juce::BorderSize<int>& getMargins() const noexcept { return margins; }

    int getPreferredHeight() const noexcept { return 1 + margins.getTopAndBottom(); }

    /** Sets the size to (width, preferred height); a width of 0 keeps the current width. */
    void fitHeight (int width = 0);

    void paint (juce::Graphics& g) override;

private:
    juce::BorderSize<int> margins { 5 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HorizontalLine)
};
