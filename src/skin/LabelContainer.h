#pragma once

#include "skin/ContainedComponent.h"
#include "ui/DefaultLookAndFeel.h"

/**
    Decoration that shows a caption of one or more lines above, below, left or right of the widget. A caption above
    or below is at least 120 pixels wide with the widget centred under it; one beside the widget is 120 wide, with
    the widget centred beside it when the caption is taller. The caption's text leans towards the widget.
*/
class LabelContainer : public ContainedComponent::Container
{
public:
    //==============================================================================
    /** Follows the shared theme and gives every label the caption font: the embedded regular face, bold, 16 high,
        slightly narrowed and tightened. */
    class LabelLF : public DefaultLookAndFeel
    {
    public:
        LabelLF();

        juce::Font getLabelFont (juce::Label&) override;

    private:
        const juce::Font captionFont;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LabelLF)
    };

    //==============================================================================
    /** Reads "justification" (default centredBottom), "offset", "label" (lines separated by ";") and "txtCol". */
    LabelContainer (const juce::ValueTree& element, juce::Component& widget);
    ~LabelContainer() override;

    /** Pixels between caption and widget. */
    virtual int getLabelGap() const;

    /** Where the caption goes (justification flags): only centredTop, centredBottom, centredLeft and centredRight
        place one. Also turns the caption's text towards the widget. */
    void setPosition (int justificationFlags);

    const juce::Label& getCaption() const noexcept { return caption; }

    //==============================================================================
    juce::BorderSize<int> getBorder() const override;
    void updateLayout() override;
    void updateVisibility() override;

private:
    static constexpr int lineHeight = 16;
    static constexpr int minimumCaptionWidth = 120;

    LabelLF lookAndFeel;
    juce::Label caption;
    int position = juce::Justification::centredBottom;
    int offset = 0;
    juce::BorderSize<int> border;
    int numLines = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LabelContainer)
};
