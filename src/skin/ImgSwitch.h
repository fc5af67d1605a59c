#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "skin/ContainedComponent.h"
#include "skin/ImageStripComponent.h"
#include "skin/ParameterController.h"
#include "skin/WidgetIcon.h"
#include "ui/DefaultSliderLAF.h"

class Skin;

/**
    The skinned multi-position selector ("ImgSwitch" elements): a slider that steps through the integer values of
    one IntParameter and shows each value as one frame of its image strip. "Rotary" is changed by dragging
    vertically; "Vertical" and "Horizontal" follow the mouse along their axis, with the travel shortened by half
    the thumb and the margins at both ends. The slider's own mouse, wheel and value machinery is JUCE's; presses
    with Shift or the secondary button are left to the editor, together with the drags and the release that follow
    them.

    Built on the skin-loading thread; used on the message thread afterwards.
*/
class ImgSwitch : public juce::Slider,
                  public ImageStripComponent,
                  public ParameterController,
                  public ContainedComponent,
                  public WidgetIcon
{
public:
    /** The switch's look: no thumb, so without a text box the whole component is the slider's active region. */
    class LF : public DefaultSliderLAF
    {
    public:
        LF() = default;

        int getSliderThumbRadius (juce::Slider&) override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LF)
    };

    enum class Style
    {
        rotary,
        vertical,
        horizontal
    };

    //==============================================================================
    /** Reads "name", "x", "y", "img", "style", "noDrag", "imgHasExtraFrame", "thumb", "imgFrames", "border",
        "param" and a "Container" child. Without an image the switch shows its placeholder at 60 x 60; otherwise it
        takes the size of one frame. */
    ImgSwitch (const juce::ValueTree& element, Skin& skin);
    ~ImgSwitch() override;

    /** The slider's value setter; the parameter's is reached through ParameterController. */
    using juce::Slider::setValue;

    //==============================================================================
    Style getStyle() const noexcept { return style; }

    /** Where the travel starts and ends, as proportions of the frame's length along the axis. */
    double getStartProportion() const noexcept { return startProportion; }
    double getEndProportion() const noexcept { return startProportion + 1.0 / scale; }

    //==============================================================================
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void enablementChanged() override;
    void paint (juce::Graphics& g) override;

    void startedDragging() override;
    void stoppedDragging() override;
    void valueChanged() override;
    double proportionOfLengthToValue (double proportion) override;
    double valueToProportionOfLength (double value) override;

    int getPreviousFrame() const override;
    int getNextFrame() const override;
    int getStepDownFrame() const override;
    int getStepUpFrame() const override;

protected:
    //==============================================================================
    void imageStripChanged() override;
    bool acceptsParameter (Parameter* parameter) override;
    void parameterValueChanged (Parameter* parameter) override;
    void parameterAttached (Parameter* parameter) override;
    void frameChanged (int requestedFrame) override;

private:
    LF lookAndFeel;
    Style style = Style::rotary;
    int startMargin = 0, endMargin = 0; // pixels, counted in the direction in which the value grows
    int thumbLength = 0;
    double scale = 1.0, startProportion = 0.0;
    bool isDragIgnored = false;
    bool hasExtraFrame = false;
    juce::Range<int> usedFrames;
    int firstFrame = 0, lastFrame = 0;
    bool isTrackingPress = false; // a press the switch took, until its release

    void setStyle (Style newStyle);
    void setMargins (int start, int end);
    void updateTravelMapping();
    void updateUsedFrameRange();
    void updateFrame();

    bool hasRotaryFrameRange() const noexcept;
    double getValueOfRotaryFrame (int frame) const;
    int getRotaryFrameOfValue (double value) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImgSwitch)
};
