#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "skin/ContainedComponent.h"
#include "skin/ImageStripComponent.h"
#include "skin/ParameterController.h"
#include "skin/WidgetIcon.h"

class Skin;

/**
    The rotary control of a skin: a rotary, vertical-drag slider over 0 to 1 bound to one float parameter, drawn as
    the frame of its image strip that its value picks (or as a vector knob under a placeholder icon without an
    image). It writes the normalised value on every user change, inside the parameter's gesture, and tells its
    listeners: gesture or wheel started, value changed, gesture or wheel ended. Presses with Shift or the secondary
    button are left to the editor. Built on the skin-loading thread, used on the message thread.
*/
class ImgKnob : public juce::Slider,
                public ImageStripComponent,
                public ParameterController,
                public ContainedComponent,
                public WidgetIcon
{
public:
    /** Reads "name", "x", "y", "img", "param" and a "Container" child. The knob is the size of one frame of its
        strip, or 60 x 60 without one. */
    ImgKnob (const juce::ValueTree& element, Skin& skin);
    ~ImgKnob() override;

    /** Called on a double click, which does nothing else; empty unless the owner sets it. */
    std::function<void()> onDoubleClick;

    //==================================================================================================================
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;

    void startedDragging() override;
    void stoppedDragging() override;
    void valueChanged() override;

    /** Shows the frame and moves the knob to its value, without writing the parameter; always true. */
    bool setFrame (int frame) override;

    /** A tenth of the frames back or on, within the strip. */
    int getStepDownFrame() const override;
    int getStepUpFrame() const override;

protected:
    void imageStripChanged() override;
    void frameChanged (int requestedFrame) override;
    bool acceptsParameter (Parameter* parameter) override;
    void parameterValueChanged (Parameter* parameter) override;

private:
    float lineThickness = 2.5f;
    float pointerLength = 0.7f;
    bool wheelInProgress = false;
    bool pressTaken = false;   // the last press went to the slider, so its drags and release do too
    bool showingValue = false; // the frame follows the slider's value, which must not move again

    /** Shows the frame that the slider's value picks. */
    void showValueFrame();

    /** Whether a press with these modifiers is the editor's. */

    void paintVectorKnob (juce::Graphics& g);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImgKnob)
};
