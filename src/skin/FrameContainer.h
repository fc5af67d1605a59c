#pragma once

#include "skin/ContainedComponent.h"
#include "skin/FrameComponent.h"

/** Decoration that draws a frame (background, coloured border, header caption) around the widget, which sits inside
    the frame's border and header strip. */
class FrameContainer : public ContainedComponent::Container
{
public:
    /** The frame reads the "Container" element as a frame element. */
    FrameContainer (const juce::ValueTree& element, juce::Component& widget);
    ~FrameContainer() override;

    const FrameComponent& getFrame() const noexcept { return frame; }

    //==============================================================================
    /** The frame's border widened by its header strip. */
    juce::BorderSize<int> getBorder() const override;
    void resized() override;

private:
    FrameComponent frame;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FrameContainer)
};
