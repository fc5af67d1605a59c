#pragma once

#include <juce_graphics/juce_graphics.h>

/** An image to draw into with pixel probes: a Graphics context over an ARGB image filled with one colour. */
struct RenderProbe
{
    explicit RenderProbe (int width, int height, juce::Colour background = juce::Colours::white)
        : image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType())
    {
        g.fillAll (background);
    }

    juce::Colour at (int x, int y) const { return image.getPixelAt (x, y); }

    /** Pixels within the area that differ from the colour by more than a little anti-aliasing noise. */
    int countPixelsUnlike (juce::Colour colour, juce::Rectangle<int> area) const
    {
        int count = 0;
        for (auto y = area.getY(); y < area.getBottom(); ++y)
            for (auto x = area.getX(); x < area.getRight(); ++x)
                if (! isClose (image.getPixelAt (x, y), colour))
                    ++count;
        return count;
    }

    int countPixelsUnlike (juce::Colour colour) const { return countPixelsUnlike (colour, image.getBounds()); }

    static bool isClose (juce::Colour a, juce::Colour b, int tolerance = 2)
    {
        return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance &&
               std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
    }

    juce::Image image;
    juce::Graphics g { image };
};

/** Checks two colours channel by channel, allowing for rounding in JUCE's blending. */
#define EXPECT_COLOUR_NEAR(actual, expected)                                                                           \
    EXPECT_TRUE (RenderProbe::isClose ((actual), (expected)))                                                          \
        << "got " << (actual).toString() << ", expected " << (expected).toString()
