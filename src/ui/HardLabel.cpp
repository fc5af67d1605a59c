/*
 * Lets the look-and-feel draw the label if it implements LookAndFeelMethods.
 */
#include "ui/HardLabel.h"

void HardLabel::paint (juce::Graphics& g)
{
    if (auto* lf = dynamic_cast<LookAndFeelMethods*> (&getLookAndFeel()))
        lf->drawHardLabel (g, *this);
    else
        juce::Label::paint (g);
}
