#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "skin/ParameterController.h"

/**
    The framework's check box: a text button that toggles on click and draws a rounded box with a check mark and
    its caption beside it. Bound to a parameter, it shows the parameter's boolean value and writes its own toggle
    changes to it; unbound, it is a plain toggle. It never takes keyboard focus. Message thread, except for the
    construction of skin-built check boxes on the skin-loading thread.
*/
class CheckBox : public juce::TextButton, public ParameterController
{
public:
    /** The text is both the button's name and its caption. */
    explicit CheckBox (const juce::String& captionText);
    ~CheckBox() override;

    bool isChecked() const;

    /** Sizes the check box to its caption's width in the look-and-feel's text-button font for the height, plus
        1.2 x the height; a negative height means the current one. */
    void changeWidthToFitText (int height = -1);

    void lookAndFeelChanged() override;
    void resized() override;

    /** The check mark shown over the box. */
    juce::Drawable* getIcon() const noexcept { return icon.get(); }

protected:
    void enablementChanged() override;
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void buttonStateChanged() override;
    void parameterValueChanged (Parameter* parameter) override;

private:
    std::unique_ptr<juce::Drawable> icon;
    juce::Colour iconColour { juce::Colours::black }; // the colour the icon is drawn in now
    bool mirroredState = false;                       // the toggle state the parameter last heard or gave

    void updateIcon();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CheckBox)
};
