#pragma once

#include <functional>

#include <juce_graphics/juce_graphics.h>

/** Images drawn in 1x pixels at a scale: the 2x skin is drawn afresh at twice the resolution, never enlarged. */
namespace Canvas
{
/** An image of the 1x size times the scale; paint draws in 1x pixels. */
juce::Image paint (juce::Image::PixelFormat format, int width, int height, float scale,
                   const std::function<void (juce::Graphics&)>& paint);

/** A strip of numFrames frames stacked downwards, each frameWidth x frameHeight 1x pixels; paintFrame draws one
    frame in its own 1x coordinates, clipped to it. */
juce::Image paintStrip (int frameWidth, int frameHeight, int numFrames, float scale,
                        const std::function<void (juce::Graphics&, int frame)>& paintFrame);

/** Draws the text centred on a point. */
void drawTextCentred (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Point<float> centre);

/** Draws the text centred on the point of the circle where its box just touches the circle from outside, so a
    ring of labels keeps the same gap to its ticks whatever the words' widths. */
void drawTextOutside (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Point<float> centre,
                      float radius, float angle);

/** An engraved line: a dark line with a light one below (horizontal) or to its right (vertical). */
void drawEngravedLine (juce::Graphics& g, juce::Line<float> line);
} // namespace Canvas
