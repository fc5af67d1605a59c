#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "browser/TagGroup.h"

class FilterComp;

/**
    The Any/All switch of a tag group row: "Any", a switch, "All". Switching sets the group's all flag and tells
    the owner through onOperatorChanged. Its colours come from the ids anyAllSwitchText, anyAllSwitchIcon and
    anyAllSwitchIconOver set on it. Message thread only.
*/
class FilterTagsOperatorComp : public juce::Component
{
public:
    FilterTagsOperatorComp (FilterComp& owner, TagGroup& group);
    ~FilterTagsOperatorComp() override;

    /** Sizes the labels, the switch and itself for that height. */
    void setHeight (int h);

    juce::DrawableButton& getSwitchButton() noexcept { return switchButton; }
    const juce::Label& getAnyLabel() const noexcept { return anyLabel; }
    const juce::Label& getAllLabel() const noexcept { return allLabel; }

    //==============================================================================
    void resized() override;
    void lookAndFeelChanged() override;

private:
    FilterComp& owner;
    TagGroup& group;
    juce::Label anyLabel { {}, "Any" }, allLabel { {}, "All" };
    juce::DrawableButton switchButton { "AnyAllButton", juce::DrawableButton::ImageFitted };
    juce::Colour normalColour { juce::Colours::black }, hoverColour { juce::Colours::black };
    std::unique_ptr<juce::Drawable> normalImage, hoverImage, normalOnImage, hoverOnImage;

    void updateLabels();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterTagsOperatorComp)
};
