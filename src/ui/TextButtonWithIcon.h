#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "skin/ParameterController.h"

/**
    A text button with a small vector icon on its left, drawn in the button's own text colours for its state (off
    or on; normal, under the mouse or disabled). When bound to a boolean parameter the toggle state follows the
    parameter and the button writes its state back. Takes no keyboard focus. Message thread only.
*/
class TextButtonWithIcon : public juce::TextButton, public ParameterController
{
public:
    explicit TextButtonWithIcon (const juce::String& buttonText);
    ~TextButtonWithIcon() override;

    /** Takes six copies of the drawing, one per state, authored in black. */
    void setIcon (const juce::Drawable& icon);

    void setText (const juce::String& newText, bool fitWidth);

    /** Width of text, icon area and end margin at the height (negative: the current height). */
    void changeWidthToFitText (int height);

    int getIconAreaWidth() const;
    void setIconSize (float newIconSize);

    /** Recolours the six copies to the button's text colours for their states. */
    void updateIconColours();

    juce::Drawable* getShownIcon() const noexcept { return shownIcon; }
    const juce::Rectangle<int>& getIconArea() const noexcept { return iconArea; }

    //==============================================================================
    void lookAndFeelChanged() override;
    void enablementChanged() override;
    void resized() override;
    void colourChanged() override;
    void paintButton (juce::Graphics& g, bool isHighlighted, bool isDown) override;
    void buttonStateChanged() override;

protected:
    void parameterValueChanged (Parameter* parameter) override;

private:
    enum IconState
    {
        offIcon,
        onIcon,
        offOverIcon,
        onOverIcon,
        offDisabledIcon,
        onDisabledIcon,
        numIconStates
    };

    std::unique_ptr<juce::Drawable> icons[numIconStates];
    juce::Colour iconColours[numIconStates];
    float marginRatio = 0.65f;
    float iconSize = 0.75f;
    juce::Drawable* shownIcon = nullptr; // one of icons, or none
    juce::Rectangle<int> iconArea;

    int getIconAreaWidthFor (int height) const;
    void showIconForState();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextButtonWithIcon)
};
