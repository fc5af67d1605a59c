#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A label that shows nothing but its text: no background, no outline, one line that is never shortened with an
    ellipsis. Its look-and-feel draws it (DefaultLookAndFeel does); any other look-and-feel draws it as a plain
    label. Message thread.
*/
class HardLabel : public juce::Label
{
public:
    /** The drawing a look-and-feel supplies for hard labels. */
    class LookAndFeelMethods
    {
    public:
        virtual ~LookAndFeelMethods() = default;
        virtual void drawHardLabel (juce::Graphics& g, juce::Label& label) = 0;
    };

    using juce::Label::Label;

    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HardLabel)
};
