#pragma once

#include "skin/EnumDisplay.h"

/**
    The invisible slider that covers an EnumDisplay in "VerticalSlider" mode: dragging up raises the choice. It binds
    the display's parameter, writes whole values inside the parameter's gesture and reports through the display's
    listeners. The display underneath shows the value. Message thread once built.
*/
class EnumDisplay::FrontSlider : public juce::Slider, public ParameterController
{
public:
    explicit FrontSlider (EnumDisplay& display);
    ~FrontSlider() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void parentHierarchyChanged() override;
    void paint (juce::Graphics& g) override;
    void parentSizeChanged() override;
    void startedDragging() override;
    void stoppedDragging() override;
    void valueChanged() override;

protected:
    void parameterAttached (Parameter* parameter) override;
    void parameterValueChanged (Parameter* parameter) override;

private:
    EnumDisplay& display;
    bool pressTaken = false; // the last press went to the slider, so its drags and release do too

    /** Whole values from minimum to maximum; a range without two values leaves nothing to drag. */
    void setChoiceRange (int minimum, int maximum);
    void fillParent();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FrontSlider)
};
