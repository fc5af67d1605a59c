/*
 * Answers each request for a text button's font without consulting the button.
 */
#include "ui/DialogButtonLF.h"

juce::Font DialogButtonLF::getTextButtonFont (juce::TextButton&, int)
{
    return getButtonFont().withHeight (14.5f);
}
