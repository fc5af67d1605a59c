#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "skin/ContainedComponent.h"
#include "skin/ImageStripComponent.h"
#include "skin/ParameterController.h"
#include "skin/WidgetIcon.h"

class Skin;

/**
    The skinned push button and on/off switch ("ImgButton" elements). It draws one frame of its image strip, chosen
    from its toggle state, its enablement, the mouse and its pressed state, and binds one BoolParameter by name.

    A toggle button ("toggle") flips its state on each click and writes it; a momentary button's parameter is true
    exactly while the button is held down. Every value a mouse action writes lies inside one parameter gesture.
    Presses with Shift or the secondary button are left to the editor, together with the drags and the release
    that follow them.

    Built on the skin-loading thread; used on the message thread afterwards.
*/
class ImgButton : public juce::Button,
                  public ImageStripComponent,
                  public ParameterController,
                  public ContainedComponent,
                  public WidgetIcon
{
public:
    /** Reads "name", "toggle", "clickOnPress", "x", "y", "img", "param" and a "Container" child. Without an image
        the button shows its placeholder at 60 x 60; otherwise it takes the size of one frame. */
    ImgButton (const juce::ValueTree& element, Skin& skin);
    ~ImgButton() override;

    //==============================================================================
    /** The frame a released momentary button shows (held: one more). The editor's Undo and Redo buttons show 2
        when they can act and 0 otherwise. */
    void setStateFrame (int frame);

    /** Chooses frames by the hover layout (0 off, 1 on or hovered while off, 2 disabled, 3 held or hovered while
        on) and no longer fires on the press. The frame follows with the next event. */
    void useHoverFrames();

    //==============================================================================
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void enablementChanged() override;

protected:
    //==============================================================================
    using juce::Button::clicked;
    void clicked (const juce::ModifierKeys& modifiers) override;
    void paintButton (juce::Graphics& g, bool isMouseOverButton, bool isButtonDown) override;
    void buttonStateChanged() override;

    bool acceptsParameter (Parameter* parameter) override;
    void parameterValueChanged (Parameter* parameter) override;
    void imageStripChanged() override;
    void blinkStateChanged() override;
    void frameChanged (int requestedFrame) override;

private:
    int baseFrame = 0;
    bool lastDown = false; // the held state a momentary button last wrote
    bool usesHoverLayout = false;
    bool isTrackingPress = false; // a press the button took, until its release
    bool isReleasing = false;     // inside JUCE's release handling

    void updateFrame();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImgButton)
};
