#pragma once

#include "ui/DefaultLookAndFeel.h"

/** The look-and-feel of dialog buttons: the framework's button font at a fixed height of 14.5, whatever the button's
    height and frame. Every dialog owns one and gives it to its text buttons. Message thread.
*/
class DialogButtonLF : public DefaultLookAndFeel
{
public:
    DialogButtonLF() = default;
    ~DialogButtonLF() override = default;

    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DialogButtonLF)
};
