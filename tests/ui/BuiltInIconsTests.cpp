/*
 * Checks what the SVG reader turns away, the full range of icon ids and the two ready-made paths.
 * Icons are judged mostly by their pixels: they are drawn into a 40 x 40 probe, and the ink is
 * then counted or compared, so the checks do not depend on how a drawable is built up inside.
 */
#include <gtest/gtest.h>

#include "ui/BuiltInIcons.h"
#include "ui/RenderProbe.h"

namespace
{
juce::Image render (const juce::Drawable& drawable)
{
    RenderProbe probe (40, 40, juce::Colours::transparentWhite);
    drawable.drawWithin (probe.g, { 0.0f, 0.0f, 40.0f, 40.0f }, juce::RectanglePlacement::centred, 1.0f);
    return probe.image;
}

bool sameImage (const juce::Image& a, const juce::Image& b)
{
    // Only a's size is walked, so the two images must be equally large; render() asks for 40 x 40
    // each time.
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}
} // namespace

TEST (BuiltInIcons, RefuseAnythingButSvg)
{
    const juce::String html = "<html><body/></html>";
    const juce::String notXml = "this is no document";

    // The length is in bytes of UTF-8, not in characters.
    EXPECT_EQ (createDrawableFromSvg (html.toRawUTF8(), (int) html.getNumBytesAsUTF8()), nullptr);
    EXPECT_EQ (createDrawableFromSvg (notXml.toRawUTF8(), (int) notXml.getNumBytesAsUTF8()), nullptr);
    EXPECT_EQ (createDrawableFromSvg ("", 0), nullptr);
    // The length of 10 makes this differ from the empty case above: the pointer itself has to be
    // tested before anything is read.
    EXPECT_EQ (createDrawableFromSvg (nullptr, 10), nullptr);

    const juce::String svg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 4 4"><rect width="4" height="4"/></svg>)";
    EXPECT_NE (createDrawableFromSvg (svg.toRawUTF8(), (int) svg.getNumBytesAsUTF8()), nullptr);
}

TEST (BuiltInIcons, KnowsIdsZeroToTwentyEight)
{
    EXPECT_EQ (createBuiltInIcon (-1), nullptr);
    EXPECT_EQ (createBuiltInIcon (29), nullptr);

    for (int id = 0; id <= 28; ++id)
    {
        const auto icon = createBuiltInIcon (id);
        // An assertion that ends the test, because the icon is dereferenced right below.
        ASSERT_NE (icon, nullptr) << "icon " << id;

        // Drawn in black only: recoloured to red, no black ink may remain and some red must show.
        icon->replaceColour (juce::Colours::black, juce::Colours::red);
        RenderProbe probe (40, 40, juce::Colours::white);
        icon->drawWithin (probe.g, { 0.0f, 0.0f, 40.0f, 40.0f }, juce::RectanglePlacement::centred, 1.0f);

        int red = 0, dark = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
            {
                const auto c = probe.at (x, y);
                // White paper (255, 255, 255) fails both tests through its green. Full red (255,
                // 0, 0) counts as red and black (0, 0, 0) as dark, while a half-covered red edge,
                // about (255, 128, 128), counts as neither.
                red += c.getRed() > 200 && c.getGreen() < 60 ? 1 : 0;
                dark += c.getRed() < 60 && c.getGreen() < 60 ? 1 : 0;
            }

        EXPECT_GT (red, 20) << "icon " << id;
        EXPECT_EQ (dark, 0) << "icon " << id;
    }

    // Ids 17 and 18 must give the same picture, pixel for pixel.
    EXPECT_TRUE (sameImage (render (*createBuiltInIcon (17)), render (*createBuiltInIcon (18))));
}

TEST (BuiltInIcons, CloseCrossRecolours)
{
    const auto cross = createBuiltInIcon (0);
    // replaceColour returns true only when it found the colour, so this fails if the cross holds
    // no pure black.
    EXPECT_TRUE (cross->replaceColour (juce::Colours::black, juce::Colours::white));
}

TEST (BuiltInIcons, ThirtyTwoPixelIconsKeepTheirWholeViewBox)
{
    // The transparent background keeps a small shape placed where it sits in its 32 x 32 box.
    for (const auto id : { 1, 14, 24 })
        EXPECT_EQ (createBuiltInIcon (id)->getDrawableBounds(), juce::Rectangle<float> (0.0f, 0.0f, 32.0f, 32.0f))
            << "icon " << id;
}

TEST (BuiltInIcons, PathsAreParsedAndUsable)
{
    const auto tick = createTickPath();
    const auto chevron = createSubMenuChevronPath();

    EXPECT_FALSE (tick.isEmpty());
    EXPECT_NEAR (tick.getBounds().getWidth(), 440.0f, 10.0f);
    EXPECT_FALSE (chevron.isEmpty());
    EXPECT_LE (chevron.getBounds().getRight(), 320.0f);
    EXPECT_LE (chevron.getBounds().getBottom(), 512.0f);
}
