/*
 * Stretches one frame over the container's whole area and reports that frame's effective border as
 * the room around the widget.
 */
#include "skin/FrameContainer.h"

FrameContainer::FrameContainer (const juce::ValueTree& element, juce::Component& widget)
    : ContainedComponent::Container (element, widget), frame (element)
{
    addAndMakeVisible (frame);
}

FrameContainer::~FrameContainer() = default;

juce::BorderSize<int> FrameContainer::getBorder() const
{
    return frame.getEffectiveBorder();
}

void FrameContainer::resized()
{
    frame.setBounds (getLocalBounds());
}
