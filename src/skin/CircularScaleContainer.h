#pragma once

#include "skin/LabelContainer.h"
#include "skin/ScaleTicks.h"

/**
    Decoration that puts radial tick marks around a knob, spread symmetrically from a start angle to its negative
    (clockwise from twelve o'clock), with texts at its minimum, middle and maximum and an optional caption below.
*/
class CircularScaleContainer : public ContainedComponent::Container
{
public:
    /** Reads "min", "mid", "max", "txtCol", "scale" (default "-....-....-"), "angle" (default -150, kept within
        -180 to 0) and "label". */
    CircularScaleContainer (const juce::ValueTree& element, juce::Component& widget);
    ~CircularScaleContainer() override;

    /** The centre of the ticks and the text areas, in the container's coordinates, after the last layout. */
    juce::Point<float> getCentre() const noexcept { return centre; }
    juce::Rectangle<float> getMinimumArea() const noexcept { return minimumArea; }
    juce::Rectangle<float> getMiddleArea() const noexcept { return middleArea; }
    juce::Rectangle<float> getMaximumArea() const noexcept { return maximumArea; }
    float getStartAngle() const noexcept { return startAngle; }

    const juce::Label& getCaption() const noexcept { return caption; }

    //==============================================================================
    juce::BorderSize<int> getBorder() const override;
    void updateLayout() override;
    void paintDecoration (juce::Graphics& g) override;
    void updateVisibility() override;

private:
    static constexpr float captionLineHeight = 16.0f;
    static constexpr float tickLength = 8.0f; // how far the ticks reach beyond the knob's inscribed circle

    LabelContainer::LabelLF lookAndFeel;
    juce::BorderSize<int> border;
    float diameter = 0.0f;
    juce::Point<float> centre;
    juce::String minimumText, middleText, maximumText;
    juce::Rectangle<float> middleArea, minimumArea, maximumArea;
    ScaleTicks ticks;
    float startAngle = -150.0f;
    juce::Label caption;
    int captionLines = 0;
    juce::Rectangle<float> captionArea;
    juce::Font valuesFont;
    juce::Colour textColour { 0xff000000 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CircularScaleContainer)
};
