#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_graphics/juce_graphics.h>

class ImageStrippable;
class Skin;

/**
    One image made of equal frames stacked vertically: frame i is the rectangle (0, i x frame height, frame width,
    frame height). The frame count travels in the image's name ("knob_64.png"). Either the strip is empty (null
    image, all numbers 0) or it holds a valid image and at least one frame. A value type; the image is shared.
*/
class ImageStrip
{
public:
    ImageStrip() = default;
    ImageStrip (const juce::Image& image, int frameCount);
    virtual ~ImageStrip() = default;

    ImageStrip (const ImageStrip&) = default;
    ImageStrip& operator= (const ImageStrip&) = default;

    //==============================================================================
    /** The frame count written in an image name: the integer after the last "_" of the file's base name when that
        name ends in a digit (at least 1), else 1. "gfx/knob_64.png" gives 64, "knob_64a.png" 1. */
    static int getFrameCountFromName (const juce::String& name);

    /** The strip of the skin image that the element's attribute names, its frame count taken from that name. */
    static ImageStrip fromSkin (Skin& skin, const juce::ValueTree& element, const juce::Identifier& attribute);

    /** Hands the target the strip of an optional image attribute, under the attribute's name; nothing when the
        element lacks the attribute. */
    static void loadOptional (ImageStrippable& target, Skin& skin, const juce::ValueTree& element,
                              const juce::Identifier& attribute);

    //==============================================================================
    /** Takes the image with that many frames, or clears the strip when the image is null or the count below 1.
        False only when both equal the current ones. */
    bool setImage (const juce::Image& newImage, int frameCount);
    void clear();

    const juce::Image& getImage() const noexcept { return image; }
    bool isEmpty() const noexcept { return image.isNull(); }
    int getFrameWidth() const noexcept { return frameWidth; }
    int getFrameHeight() const noexcept { return frameHeight; }
    int getNumFrames() const noexcept { return numFrames; }

    //==============================================================================
    /** Draws the frame unscaled with its top-left at (x, y). The frame is not clamped; callers pass valid ones. */
    void drawFrame (juce::Graphics& g, int x, int y, int frame) const;

    /** The frame's part of the image (shared pixels), clipped to the image. */
    juce::Image getFrameImage (int frame) const;

    /** frame / (frames - 1) after clamping the frame; 0 for a strip of fewer than two frames. */
    float frameToNormalised (int frame) const;

private:
    juce::Image image;
    int frameWidth = 0;
    int frameHeight = 0;
    int numFrames = 0;

    juce::Rectangle<int> getFrameArea (int frame) const noexcept;
};
