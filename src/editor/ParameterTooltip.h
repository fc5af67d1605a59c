#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "skin/ParameterController.h"
#include "ui/MultiLineText.h"

class BasePluginEditor;

/**
    The small label that shows a parameter's value beside a control while the user drags it. It stays hidden until
    the first value change after the press, follows every change (text, size and place), and closes itself when the
    parameter's gesture ends. Its text, colours and place come from the editor's tooltip hooks.

    A child component shown through the editor's front-window stack; the editor owns it. Message thread only.
*/
class ParameterTooltip : public juce::Component, public ParameterController
{
public:
    /** The editor, the parameter and the control outlive the tooltip; the control is where it is placed. */
    ParameterTooltip (BasePluginEditor& editor, Parameter* parameter, juce::Component* target);
    ~ParameterTooltip() override;

    /** Called after the tooltip has closed itself at the end of a gesture; it may delete the tooltip. */
    std::function<void()> onClosed;

    /** The point of the control the tooltip stands at, and the point of the tooltip put there (justification
        flags). */
    int getPlacement() const noexcept { return placement; }
    int getTooltipAnchor() const noexcept { return tooltipAnchor; }
    const MultiLineText& getLabel() const noexcept { return label; }

    /** The same centring, with left and right and top and bottom swapped. */
    static int getOppositeAnchor (int justification);

private:
    MultiLineText label;
    BasePluginEditor& editor;
    juce::Component::SafePointer<juce::Component> targetComponent;
    bool firstUpdate = true;
    int placement = juce::Justification::centred;
    int tooltipAnchor = juce::Justification::centred;

    void parameterValueChanged (Parameter* parameter) override;
    void gestureEnded (Parameter* parameter) override;
    void updateSize();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterTooltip)
};
