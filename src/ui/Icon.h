#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    One vector drawing shown in a single colour that can be changed at any time. The drawing is authored in black;
    each colour change replaces the drawing's present colour with the new one. Message thread only.
*/
class Icon : public juce::Component, public juce::SettableTooltipClient
{
public:
    Icon (std::unique_ptr<juce::Drawable> drawing, const juce::Colour& colour);

    /** Takes the drawing (null removes it) and recolours it from black to the icon's colour. */
    void setDrawable (std::unique_ptr<juce::Drawable> drawing);
    void setIconColour (const juce::Colour& colour);

    bool hasDrawable() const noexcept { return drawable != nullptr; }
    juce::Drawable* getDrawable() const noexcept { return drawable.get(); }
    const juce::Colour& getIconColour() const noexcept { return iconColour; }

    void resized() override;

private:
    std::unique_ptr<juce::Drawable> drawable;
    juce::Colour iconColour { juce::Colours::black };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Icon)
};
