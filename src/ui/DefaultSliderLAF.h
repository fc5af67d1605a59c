#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The framework's lowest look-and-feel: JUCE's V3 look with a flat grey linear-slider track, a small glassy thumb,
    a fixed thumb radius of 10 and a bold text box when it sits right of the slider.

    Base of DefaultLookAndFeel and of the skins' slider look-and-feels. Message thread.
*/
class DefaultSliderLAF : public juce::LookAndFeel_V3
{
public:
    DefaultSliderLAF();
    ~DefaultSliderLAF() override = default;

    //==============================================================================
    void drawLinearSliderBackground (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                                     float minSliderPos, float maxSliderPos, const juce::Slider::SliderStyle,
                                     juce::Slider&) override;
    void drawLinearSliderThumb (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                                float minSliderPos, float maxSliderPos, const juce::Slider::SliderStyle,
                                juce::Slider&) override;
    int getSliderThumbRadius (juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;

private:
    void drawThumb (juce::Graphics&, int x, int y, int width, int height);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DefaultSliderLAF)
};
