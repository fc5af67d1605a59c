#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "skin/ContainedComponent.h"
#include "skin/ImageStripComponent.h"
#include "skin/ParameterController.h"
#include "skin/WidgetIcon.h"

class Skin;

/**
    A display-only image widget: shows the frame of its image strip that a value picks (a meter, a lamp, an
    ornament). Bound to a parameter of any kind it follows the parameter's normalised value; unbound, its owner sets
    its frames. It never writes a parameter. Built on the skin-loading thread, used on the message thread.
*/
class ImgAnim : public juce::Component,
                public ImageStripComponent,
                public ParameterController,
                public ContainedComponent,
                public WidgetIcon
{
public:
    /** Reads "name", "x", "y", "img", "param" and a "Container" child. The widget is the size of one frame of its
        strip, or 60 x 60 without one. */
    ImgAnim (const juce::ValueTree& element, Skin& skin);

    /** A widget that reads no element: no strip until its owner gives it one, no parameter, no decoration and no
        placeholder icon; 0 x 0 until then. */
    explicit ImgAnim (const juce::String& name);
    ~ImgAnim() override;

    /** Called on a press when onModifierClick is not set; empty unless the owner sets it. */
    std::function<void()> onClick;

    /** Called on a press with its modifier keys; empty unless the owner sets it. */
    std::function<void (const juce::ModifierKeys&)> onModifierClick;

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void blinkStateChanged() override;

protected:
    void parameterValueChanged (Parameter* parameter) override;
    void imageStripChanged() override;
    void frameChanged (int requestedFrame) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImgAnim)
};
