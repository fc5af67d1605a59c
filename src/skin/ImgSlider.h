#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "skin/AnimatedComponent.h"
#include "skin/ContainedComponent.h"
#include "skin/ParameterController.h"
#include "skin/WidgetIcon.h"
#include "ui/DefaultSliderLAF.h"

class Skin;

/**
    The skinned linear fader ("ImgSlider" elements): a vertical or horizontal slider that draws its thumb image at
    the position of its value and nothing else (the track belongs to the panel's background). It binds one
    FloatParameter (normalised values, continuous), IntParameter (its range, in steps of 1) or BoolParameter (0 or
    1). It reports mouse-wheel changes as wheel gestures and drags as ordinary gestures; presses with Shift or the
    secondary button are left to the editor, together with the drags and the release that follow them.

    Built on the skin-loading thread; used on the message thread afterwards.
*/
class ImgSlider : public juce::Slider,
                  public ParameterController,
                  public ContainedComponent,
                  public WidgetIcon,
                  public AnimatedComponent
{
public:
    /** Draws only the thumb image, at its own size; half the image along the travel axis is the thumb radius, so
        the thumb never leaves the component. */
    class LF : public DefaultSliderLAF
    {
    public:
        explicit LF (ImgSlider& owner);

        int getSliderThumbRadius (juce::Slider&) override;
        void drawLinearSliderBackground (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                                         float minSliderPos, float maxSliderPos, const juce::Slider::SliderStyle,
                                         juce::Slider&) override;
        void drawLinearSliderThumb (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                                    float minSliderPos, float maxSliderPos, const juce::Slider::SliderStyle,
                                    juce::Slider&) override;

    private:
        ImgSlider& slider;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LF)
    };

    enum class Style
    {
        vertical,
        horizontal
    };

    //==============================================================================
    /** Reads "name", "dragOnly", "thumb", "style", "x", "y", "w" or "h", "param" and a "Container" child. The side
        across the travel is the thumb image's; without a thumb image the slider shows its placeholder and each side
        below 1 pixel becomes 60. */
    ImgSlider (const juce::ValueTree& element, Skin& skin);
    ~ImgSlider() override;

    /** The slider's value setter; the parameter's is reached through ParameterController. */
    using juce::Slider::setValue;

    //==============================================================================
    Style getStyle() const noexcept { return style; }
    const juce::Image& getThumbImage() const noexcept { return thumbImage; }

    /** True while the bound parameter is an IntParameter or a BoolParameter: values are whole steps. */
    bool isIntegerMode() const noexcept { return integerMode; }

    //==============================================================================
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;

    void startedDragging() override;
    void stoppedDragging() override;
    void valueChanged() override;

    /** In integer mode one frame per value, counted from the minimum; otherwise one per pixel of travel. */
    int getFrame() const override;

    /** Moves the value to the frame and writes it, outside any gesture; the slider's listeners hear of it later.
        Always true. */
    bool setFrame (int frame) override;
    int getNumFrames() const override;

protected:
    //==============================================================================
    bool acceptsParameter (Parameter* parameter) override;
    void parameterValueChanged (Parameter* parameter) override;
    void parameterAttached (Parameter* parameter) override;

private:
    juce::Image thumbImage;
    Style style = Style::vertical;
    bool integerMode = false;
    bool isInWheel = false;
    bool isTrackingPress = false; // a press the slider took, until its release
    LF lookAndFeel { *this };

    void setStyle (Style newStyle);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImgSlider)
};
