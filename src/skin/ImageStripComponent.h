#pragma once

#include <functional>

#include "skin/AnimatedComponent.h"
#include "skin/ImageStrip.h"

class Skin;

/**
    The frame interface over one image strip with a current frame. Widgets resize themselves in imageStripChanged
    and repaint in frameChanged. A mix-in, not a component: the widget paints with paintFrame. The strip is loaded
    while the widget is built (skin-loading thread); frames change and are drawn on the message thread.
*/
class ImageStripComponent : public AnimatedComponent
{
public:
    ImageStripComponent() = default;
    ~ImageStripComponent() override = default;

    //==============================================================================
    /** Called after every change of the current frame; empty unless the owner sets it. */
    std::function<void()> onFrameChanged;

    //==============================================================================
    /** Takes the other strip's image and frame count; imageStripChanged follows when that changed anything. */
    void setImageStrip (const ImageStrip& newStrip);

    /** Loads the strip named by the element's "img" attribute. True when that changed the strip and it now holds an
        image; false without "img", for a missing image, or when nothing changed (the widget then shows its
        placeholder). */
    bool loadImageStrip (const juce::ValueTree& element, Skin& skin);

    const ImageStrip& getImageStrip() const noexcept { return strip; }

    //==============================================================================
    /** Draws the frame, clamped to the strip, at (0, 0); nothing without an image. */
    void drawFrame (juce::Graphics& g, int frame) const;

    /** Draws the current frame. */
    void paintFrame (juce::Graphics& g) const;

    /** The current frame as a value in [0, 1]. */
    float getFrameNormalised() const;

    //==============================================================================
    int getFrame() const override;

    /** Clamps the frame to the strip (0 for an empty one); on a change calls frameChanged with the frame as
        requested, then onFrameChanged. */
    bool setFrame (int frame) override;

    /** v clamped to [0, 1] and rounded to the nearest frame; a value that is not a number gives frame 0. */
    void setFrameNormalised (float v) override;

    int getNumFrames() const override;

protected:
    /** After the strip changed. */
    virtual void imageStripChanged();

    /** After the current frame changed, with the frame that was requested. */
    virtual void frameChanged (int requestedFrame);

private:
    ImageStrip strip;
    int currentFrame = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageStripComponent)
};
