#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "skin/AnimatedComponent.h"

class Skin;

/**
    Shows one picture out of a list of images that the skin names; the picture's index is its frame. Bound to no
    parameter and undecorated; its owner picks the picture through the frame interface. Built on the skin-loading
    thread, used on the message thread.
*/
class ImgPictureDisplay : public juce::Component, public AnimatedComponent
{
public:
    /** Reads "x", "y", "w", "h" and the "file" of each child of a "pictures" child, in order; a picture that does
        not load is skipped, so the later ones move up one index. */
    ImgPictureDisplay (const juce::ValueTree& element, Skin& skin);
    ~ImgPictureDisplay() override;

    void paint (juce::Graphics& g) override;

    int getFrame() const override;
    int getNumFrames() const override;

    /** Shows the picture at the index limited to the pictures there are; false, changing nothing, without any. */
    bool setFrame (int frame) override;

private:
    juce::Array<juce::Image> pictures;
    int current = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImgPictureDisplay)
};
