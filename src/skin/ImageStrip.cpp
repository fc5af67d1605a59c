/*
 * Cuts one tall image into equal frames and converts between frame numbers, pixel areas and the 0
 * to 1 range. The frame count is read from the image's name and goes with the image into
 * setImage(), which sets image, count and frame size together, or clears them all.
 */
#include "skin/ImageStrip.h"

#include <limits>

#include "skin/ImageStrippable.h"
#include "skin/Skin.h"

namespace
{
/** The leading integer of a text, saturated instead of overflowing: names come from skin files. */
int readSaturatedInt (const juce::String& text)
{
    auto p = text.trimStart().getCharPointer();
    const auto negative = *p == '-';

    if (negative || *p == '+')
        ++p;

    juce::int64 value = 0;

    // Clamping at each digit keeps value within int range, so the next multiplication cannot
    // overflow 64 bits. "99999999999" ends as 2147483647, and a text without leading digits gives
    // 0.
    for (; p.isDigit(); ++p)
        value = juce::jmin ((juce::int64) std::numeric_limits<int>::max(), value * 10 + (*p - '0'));

    return (int) (negative ? -value : value);
}
} // namespace

ImageStrip::ImageStrip (const juce::Image& newImage, int frameCount)
{
    setImage (newImage, frameCount);
}

//==============================================================================
int ImageStrip::getFrameCountFromName (const juce::String& name)
{
    // The folder is cut off first so that its "_" and "." do not count: "set_2/knob.png" is read
    // as "knob" and gives 1.
    const auto fileName = name.fromLastOccurrenceOf ("/", false, false);
    const auto base = fileName.containsChar ('.') ? fileName.upToLastOccurrenceOf (".", false, false) : fileName;

    // Without the "_" test a name such as "64.png" would be read whole and give 64 frames.
    if (base.isEmpty() || ! juce::CharacterFunctions::isDigit (base.getLastCharacter()) || ! base.containsChar ('_'))
        return 1;

    // The last character being a digit does not make the whole part a number: "knob_a4" reads as 0
    // and is raised to 1.
    return juce::jmax (1, readSaturatedInt (base.fromLastOccurrenceOf ("_", false, false)));
}

ImageStrip ImageStrip::fromSkin (Skin& skin, const juce::ValueTree& element, const juce::Identifier& attribute)
{
    const auto name = element[attribute].toString();
    return { skin.getImage (name), getFrameCountFromName (name) };
}

void ImageStrip::loadOptional (ImageStrippable& target, Skin& skin, const juce::ValueTree& element,
                               const juce::Identifier& attribute)
{
    if (element.hasProperty (attribute))
        target.setImageStrip (attribute.toString(), fromSkin (skin, element, attribute));
}

//==============================================================================
bool ImageStrip::setImage (const juce::Image& newImage, int frameCount)
{
    // Images compare by their shared pixel data, not by content, so an equal picture loaded
    // separately counts as new.
    if (newImage == image && frameCount == numFrames)
        return false;

    if (frameCount < 1 || ! newImage.isValid())
    {
        clear();
        return true;
    }

    image = newImage;
    numFrames = frameCount;
    frameWidth = image.getWidth();
    // Rounds down, so an image 100 high with 3 frames gets frames of 33 and its last pixel row is
    // not used.
    frameHeight = image.getHeight() / frameCount;
    return true;
}

void ImageStrip::clear()
{
    image = {};
    frameWidth = frameHeight = numFrames = 0;
}

//==============================================================================
juce::Rectangle<int> ImageStrip::getFrameArea (int frame) const noexcept
{
    return { 0, frame * frameHeight, frameWidth, frameHeight };
}

void ImageStrip::drawFrame (juce::Graphics& g, int x, int y, int frame) const
{
    const auto area = getFrameArea (frame);
    g.drawImage (image, x, y, area.getWidth(), area.getHeight(), area.getX(), area.getY(), area.getWidth(),
                 area.getHeight());
}

juce::Image ImageStrip::getFrameImage (int frame) const
{
    return image.getClippedImage (getFrameArea (frame));
}

float ImageStrip::frameToNormalised (int frame) const
{
    // Fewer than two frames would make the divisor below 0 or negative. With 5 frames, frame 1
    // gives 0.25 and frame 4 gives 1.
    if (image.isNull() || numFrames < 2)
        return 0.0f;

    return (float) juce::jlimit (0, numFrames - 1, frame) / (float) (numFrames - 1);
}
