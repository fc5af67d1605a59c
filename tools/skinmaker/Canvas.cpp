/*
 * Sets up scaled images for drawing code that works in 1x units, and offers the text and line
 * helpers used on them. paintStrip builds on paint, giving each frame its own origin and clip, and
 * drawTextOutside works out a centre and leaves the drawing to drawTextCentred.
 */
#include "Canvas.h"

#include <cmath>

#include "FaceplateLayout.h"
#include "SkinStyle.h"

namespace Canvas
{
juce::Image paint (juce::Image::PixelFormat format, int width, int height, float scale,
                   const std::function<void (juce::Graphics&)>& paint)
{
    // The image starts out cleared, so in an ARGB image whatever is not painted stays transparent.
    juce::Image image (format, juce::roundToInt ((float) width * scale), juce::roundToInt ((float) height * scale),
                       true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    // The parameter hides the function's name here, so this runs the callback.
    paint (g);
    return image;
}

juce::Image paintStrip (int frameWidth, int frameHeight, int numFrames, float scale,
                        const std::function<void (juce::Graphics&, int frame)>& paintFrame)
{
    return paint (juce::Image::ARGB, frameWidth, frameHeight * numFrames, scale,
                  [&] (juce::Graphics& g)
                  {
                      for (int frame = 0; frame < numFrames; ++frame)
                      {
                          // Restores origin and clip after each frame. Without it the offsets
                          // would add up: with 40-pixel frames, frame 2 would start at 0 + 40 + 80
                          // = 120 instead of 80.
                          juce::Graphics::ScopedSaveState state (g);
                          g.setOrigin (0, frame * frameHeight);
                          g.reduceClipRegion (0, 0, frameWidth, frameHeight);
                          paintFrame (g, frame);
                      }
                  });
}

void drawTextCentred (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Point<float> centre)
{
    // The 2 spare pixels keep the last glyph from being cut off when the measured width is
    // slightly short.
    const auto width = font.getStringWidthFloat (text) + 2.0f;
    g.setFont (font);
    g.drawText (text, juce::Rectangle<float> (width, font.getHeight()).withCentre (centre),
                juce::Justification::centred, false);
}

void drawTextOutside (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Point<float> centre,
                      float radius, float angle)
{
    // How far the centre of a box lies from its edge in this direction: its support distance.
    const auto halfWidth = 0.5f * font.getStringWidthFloat (text), halfHeight = 0.36f * font.getHeight();
    // Straight up or down only the half height counts, sideways only the half width. A text 40
    // wide in a font 10 high has halves of 20 and 3.6, so it moves out by 3.6 at the top, 20 at
    // the side and about 16.7 at 45 degrees.
    const auto reach = std::abs (std::sin (angle)) * halfWidth + std::abs (std::cos (angle)) * halfHeight;
    drawTextCentred (g, text, font, FaceplateLayout::onCircle (centre, radius + reach, angle));
}

void drawEngravedLine (juce::Graphics& g, juce::Line<float> line)
{
    // Meant for upright or level lines; a slanting one is treated as vertical.
    const auto isHorizontal = std::abs (line.getStartY() - line.getEndY()) < 0.5f;
    const juce::Point<float> shift (isHorizontal ? 0.0f : 1.0f, isHorizontal ? 1.0f : 0.0f);

    g.setColour (SkinColours::engraveDark);
    g.drawLine (line, 1.0f);
    g.setColour (SkinColours::engraveLight.withAlpha (0.7f));
    g.drawLine ({ line.getStart() + shift, line.getEnd() + shift }, 1.0f);
}
} // namespace Canvas
