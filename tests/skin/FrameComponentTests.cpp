/*
 * Checks how a frame turns XML attributes into border widths, header settings and painted pixels.
 * The border tests read results through getters, first after construction and then after setter
 * calls. The painting tests size a frame, render it into an offscreen image and search for known
 * colours, so the XML and the colour constants must agree. Drawing text relies on a process-wide
 * default look-and-feel, which the fixture installs before a test body runs.
 */
#include <gtest/gtest.h>

#include "skin/FrameComponent.h"
#include "support/MemorySkin.h"
#include "ui/DefaultLookAndFeel.h"

namespace
{
// frameXml repeats these three values in hex. They are opaque and distinct, so an exact pixel
// comparison tells which part of the frame painted a pixel.
const juce::Colour background (0xff102030), border (0xff00ff00), text (0xffff0000);

juce::String frameXml (const juce::String& attributes)
{
    return "<Panel bkgCol=\"FF102030\" borderCol=\"FF00FF00\" textCol=\"FFFF0000\" " + attributes + "/>";
}

/** The frame's own painting, on an image of its size. */
juce::Image paintFrame (FrameComponent& frame)
{
    juce::Image image (juce::Image::ARGB, frame.getWidth(), frame.getHeight(), true);
    juce::Graphics g (image);
    frame.paint (g);
    return image;
}

/** The area that holds every pixel of the colour; empty when there is none. */
juce::Rectangle<int> areaOf (const juce::Image& image, juce::Colour colour)
{
    juce::Rectangle<int> area;

    // Exact matches alone count, so antialiased glyph edges blended with the background are left
    // out and a caption's area can be slightly smaller than its glyphs.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y) == colour)
                area = area.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : area.getUnion ({ x, y, 1, 1 });

    return area;
}

/** Header texts need a font: the editor makes a DefaultLookAndFeel the default, and so do these tests. */
struct FramePainting : ::testing::Test
{
    FramePainting() { juce::LookAndFeel::setDefaultLookAndFeel (&laf); }
    // The default is a global pointer to laf. A destructor body runs before the members are
    // destroyed, so the pointer is reset while laf still exists.
    ~FramePainting() override { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    DefaultLookAndFeel laf;
};
} // namespace

TEST (FrameComponent, HeaderWidensTheBorderOnItsSide)
{
    struct Case
    {
        const char* attributes;
        juce::BorderSize<int> effective; // top, left, bottom, right
        int position;
    };

    // The header's side takes the larger of its own border and 20 pixels: right with 1;2;3;4 turns
    // the 4 into 20, while bottom with 25 keeps 25. Positions are JUCE justification flags: left
    // 1, right 2, top 8, bottom 16, centred 36. Centred has no side to widen. Names are
    // case-sensitive, so "Top" falls back to 9, top plus left, which widens nothing.
    const Case cases[] = {
        { "border=\"2\" header=\"Mix\"", { 20, 2, 2, 2 }, 8 },
        { "header=\"Mix\" hdrPos=\"left\"", { 0, 20, 0, 0 }, 1 },
        { "header=\"Mix\" hdrPos=\"right\" border=\"1;2;3;4\"", { 1, 2, 3, 20 }, 2 },
        { "header=\"Mix\" hdrPos=\"bottom\" border=\"0;0;25;0\"", { 0, 0, 25, 0 }, 16 },
        { "header=\"Mix\" hdrPos=\"centred\" border=\"3\"", { 3, 3, 3, 3 }, 36 },
        { "header=\"Mix\" hdrPos=\"Top\"", { 0, 0, 0, 0 }, 9 },
        { "header=\"\" border=\"3\"", { 3, 3, 3, 3 }, 8 },
        { "border=\"4\"", { 4, 4, 4, 4 }, 8 },
    };

    for (const auto& c : cases)
    {
        const FrameComponent frame (elementOf (frameXml (c.attributes)));
        EXPECT_EQ (frame.getEffectiveBorder(), c.effective) << c.attributes;
        EXPECT_EQ (frame.getHeaderPosition(), c.position) << c.attributes;
    }

    // An invalid tree must still give usable defaults: position 8 is top and justification 1 is
    // left.
    const FrameComponent invalid ({});
    EXPECT_EQ (invalid.getEffectiveBorder(), juce::BorderSize<int>());
    EXPECT_EQ (invalid.getHeaderPosition(), 8);
    EXPECT_EQ (invalid.getHeaderJustification(), 1);
    EXPECT_FALSE (invalid.isColourSpecified (FrameComponent::backgroundColourId)) << "the look-and-feel's colours";
}

TEST (FrameComponent, SettersKeepTheEffectiveBorderUpToDate)
{
    FrameComponent frame (elementOf (frameXml ("name=\"F\" border=\"2\" hdrJust=\"centred\"")));
    EXPECT_EQ (frame.getName(), "F");
    EXPECT_EQ (frame.getHeaderJustification(), 36);

    // Both setters must recompute the effective border. The header raises the top from 2 to 20; a
    // later border of 30 exceeds 20, so removing the header then changes nothing.
    frame.setHeader ("EQ");
    EXPECT_EQ (frame.getEffectiveBorder(), juce::BorderSize<int> (20, 2, 2, 2));

    frame.setBorder ({ 30, 1, 1, 1 });
    EXPECT_EQ (frame.getEffectiveBorder(), juce::BorderSize<int> (30, 1, 1, 1)) << "a thicker border keeps its width";

    frame.setHeader ({});
    EXPECT_EQ (frame.getEffectiveBorder(), juce::BorderSize<int> (30, 1, 1, 1));
    frame.setBorder ({});
    EXPECT_EQ (frame.getEffectiveBorder(), juce::BorderSize<int>());
}

TEST_F (FramePainting, PaintsBackgroundBorderAndTheCaptionInItsStrip)
{
    FrameComponent frame (elementOf (frameXml ("border=\"2\" header=\"Mix\"")));
    frame.setSize (200, 80);
    const auto image = paintFrame (frame);

    // With a 2-pixel border on a width of 200, columns 0-1 and 198-199 are border, and row 79 is
    // the last of 80.
    EXPECT_EQ (image.getPixelAt (100, 50), background);
    EXPECT_EQ (image.getPixelAt (1, 50), border);
    EXPECT_EQ (image.getPixelAt (198, 50), border);
    EXPECT_EQ (image.getPixelAt (100, 79), border);

    const auto caption = areaOf (image, text);
    ASSERT_FALSE (caption.isEmpty()) << "the caption draws";
    EXPECT_GE (caption.getX(), 4) << "the margin from the frame's end";
    EXPECT_LT (caption.getX(), 8) << "left-justified";
    EXPECT_LE (caption.getBottom(), 20) << "inside the header strip";
    EXPECT_GE (caption.getHeight(), 10) << "a 16-pixel font";
}

TEST_F (FramePainting, SideHeadersReadUpwardsInTheirStrip)
{
    struct Case
    {
        const char* position;
        juce::Range<int> strip;
    };

    const Case cases[] = { { "left", { 0, 20 } }, { "right", { 180, 200 } } };

    for (const auto& c : cases)
    {
        FrameComponent frame (elementOf (frameXml (juce::String ("header=\"Mixer\" hdrPos=\"") + c.position + "\"")));
        frame.setSize (200, 300);
        const auto caption = areaOf (paintFrame (frame), text);

        ASSERT_FALSE (caption.isEmpty()) << c.position;
        EXPECT_GE (caption.getX(), c.strip.getStart()) << c.position;
        EXPECT_LE (caption.getRight(), c.strip.getEnd()) << c.position;
        EXPECT_GT (caption.getHeight(), caption.getWidth()) << c.position << ": it runs along the side";
        EXPECT_GT (caption.getY(), 150) << c.position << ": left-justified reading upwards starts at the bottom";
        EXPECT_LE (caption.getBottom(), 300 - 4) << c.position;
    }
}

TEST_F (FramePainting, NoCaptionWithoutAPlaceForIt)
{
    const char* cases[] = { "header=\"Mix\" hdrPos=\"centred\"", "header=\"\"", "", "header=\"Mix\" hdrPos=\"x\"" };

    for (const auto* attributes : cases)
    {
        FrameComponent frame (elementOf (frameXml (attributes)));
        frame.setSize (100, 40);
        const auto image = paintFrame (frame);

        // Bounds equal to the whole image mean that background pixels reach all four edges, so no
        // side was widened for a header.
        EXPECT_EQ (areaOf (image, background), image.getBounds()) << "only the background: " << attributes;
    }

    FrameComponent unpainted (elementOf (frameXml ("border=\"2\"")));
    unpainted.setSize (10, 10);
    unpainted.setPaintBackground (false);
    const auto image = paintFrame (unpainted);
    // The image starts cleared, so a default colour, which is transparent black, shows that
    // nothing was painted here.
    EXPECT_EQ (image.getPixelAt (5, 5), juce::Colour()) << "no background fill";
    EXPECT_EQ (image.getPixelAt (0, 5), border);
}
