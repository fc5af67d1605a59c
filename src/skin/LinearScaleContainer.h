#pragma once

#include "skin/LabelContainer.h"
#include "skin/ScaleTicks.h"

/**
    Decoration that puts tick marks and value texts along one side of a slider or meter, with an optional caption
    below everything and an optional background behind the widget. The ticks and values are spread evenly along the
    strip beside the widget; the container grows so that nothing lies at a negative coordinate.
*/
class LinearScaleContainer : public ContainedComponent::Container
{
public:
    /** Reads "scale", "values", "txtCol", "position", "padding", "bkgInset", "bkgCol", "bkgState" and "label". */
    LinearScaleContainer (const juce::ValueTree& element, juce::Component& widget);
    ~LinearScaleContainer() override;

    /** Where the ticks and the values lie, in the container's coordinates, after the last layout. */
    juce::Rectangle<float> getTickArea() const noexcept { return tickArea; }
    juce::Rectangle<float> getValuesArea() const noexcept { return valuesArea; }

    const juce::Label& getCaption() const noexcept { return caption; }

    //==============================================================================
    juce::BorderSize<int> getBorder() const override;
    void updateLayout() override;
    void paintDecoration (juce::Graphics& g) override;
    void updateVisibility() override;

private:
    static constexpr float captionLineHeight = 16.0f;

    LabelContainer::LabelLF lookAndFeel;
    juce::BorderSize<int> border;
    juce::Colour textColour { 0xff000000 };
    int position = juce::Justification::bottom; // the side of the widget: left, right, top or bottom
    juce::BorderSize<int> padding;
    juce::StringArray values;
    float widestValue = 0.0f;
    juce::Rectangle<float> valuesArea;
    ScaleTicks ticks;
    juce::Rectangle<float> tickArea;
    juce::BorderSize<int> backgroundInset;
    bool showBackground = false;
    juce::Colour backgroundColour;
    juce::Label caption;
    int captionLines = 0;
    float captionWidest = 0.0f;
    juce::Rectangle<float> captionArea;
    juce::Font valuesFont;
    juce::Rectangle<float> widgetArea; // the widget's place in the container

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LinearScaleContainer)
};
