/*
 * Keeps a strip and the number of its current frame, and announces changes of either. Index and
 * normalised input both end in setFrame(), which clamps and stores the frame, then calls
 * frameChanged() and after it the onFrameChanged callback.
 */
#include "skin/ImageStripComponent.h"

#include <cmath>

#include "skin/Skin.h"

namespace
{
const juce::Identifier imgAttribute { "img" };
} // namespace

void ImageStripComponent::setImageStrip (const ImageStrip& newStrip)
{
    if (strip.setImage (newStrip.getImage(), newStrip.getNumFrames()))
        imageStripChanged();
}

bool ImageStripComponent::loadImageStrip (const juce::ValueTree& element, Skin& skin)
{
    if (! element.hasProperty (imgAttribute))
        return false;

    const auto name = element[imgAttribute].toString();

    // Also false when the element names the strip already held; imageStripChanged() is then not
    // called.
    if (! strip.setImage (skin.getImage (name), ImageStrip::getFrameCountFromName (name)))
        return false;

    imageStripChanged();
    return ! strip.isEmpty();
}

//==============================================================================
void ImageStripComponent::drawFrame (juce::Graphics& g, int frame) const
{
    // Clamped again because a new strip does not reset currentFrame: frame 50 of 64 is drawn as
    // frame 9 once a strip of 10 is set.
    if (! strip.isEmpty())
        strip.drawFrame (g, 0, 0, juce::jlimit (0, strip.getNumFrames() - 1, frame));
}

void ImageStripComponent::paintFrame (juce::Graphics& g) const
{
    drawFrame (g, currentFrame);
}

float ImageStripComponent::getFrameNormalised() const
{
    return strip.frameToNormalised (currentFrame);
}

//==============================================================================
int ImageStripComponent::getFrame() const
{
    return currentFrame;
}

bool ImageStripComponent::setFrame (int frame)
{
    // An empty strip counts as one frame, so the result is then 0.
    const auto newFrame = frame < 0 ? 0 : juce::jmin (frame, juce::jmax (strip.getNumFrames(), 1) - 1);

    if (newFrame == currentFrame)
        return false;

    currentFrame = newFrame;
    // The hook receives the requested frame, before clamping; getFrame() already returns the
    // clamped one.
    frameChanged (frame);

    if (onFrameChanged)
        onFrameChanged();

    return true;
}

void ImageStripComponent::setFrameNormalised (float v)
{
    auto frame = 0;

    // Rounds to the nearest frame, halves upwards: with 5 frames, 0.6 gives 2 and 0.625 gives 3.
    // NaN is kept out because jlimit() would let it through and its conversion to int is
    // undefined.
    if (! strip.isEmpty() && ! std::isnan (v))
        frame = (int) std::floor ((double) juce::jlimit (0.0f, 1.0f, v) * (strip.getNumFrames() - 1) + 0.5);

    setFrame (frame);
}

int ImageStripComponent::getNumFrames() const
{
    return strip.getNumFrames();
}

void ImageStripComponent::imageStripChanged() {}

void ImageStripComponent::frameChanged (int) {}
