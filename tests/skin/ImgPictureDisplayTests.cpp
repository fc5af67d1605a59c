/*
 * Checks a control that shows one picture out of a list, from its XML element to its painted
 * pixels. Each test hands a list of child elements to PictureFixture, which fills a skin with
 * solid colours, so that one sampled pixel tells which picture was drawn. The display is then
 * moved with setFrame and painted straight into an image, without a window or a message loop.
 */
#include <gtest/gtest.h>

#include "skin/ImgPictureDisplay.h"
#include "support/JucePrinters.h"
#include "support/SkinnedControls.h"

using namespace SkinnedControls;

namespace
{
/** An image of the given size filled with one colour. */
juce::Image filled (int width, int height, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    // The temporary Graphics is gone at the end of this statement, so the drawing is finished
    // before the image is returned.
    juce::Graphics (image).fillAll (colour);
    return image;
}

const juce::Colour red (0xffff0000), green (0xff00ff00), blue (0xff0000ff);

/** A display built through the skin's factory over three 10 x 10 pictures "a.png", "b.png", "c.png". */
struct PictureFixture
{
    explicit PictureFixture (const juce::String& pictures)
    {
        // The images are registered before the display is created, so they are present while its
        // element is read.
        skin.images["a.png"] = filled (10, 10, red);
        skin.images["b.png"] = filled (10, 10, green);
        skin.images["c.png"] = filled (10, 10, blue);
        // 20 x 12 is larger than the 10 x 10 pictures, which leaves bare pixels to test.
        display = skin.create<ImgPictureDisplay> ("<ImgPictureDisplay name=\"Logo\" x=\"3\" y=\"4\" w=\"20\" h=\"12\">"
                                                  "<pictures>" +
                                                  pictures + "</pictures></ImgPictureDisplay>");
    }

    /** The display painted into a transparent image of its size. */
    juce::Image render() const
    {
        // The image starts cleared, so a pixel that paint leaves alone reads as transparent.
        juce::Image image (juce::Image::ARGB, display->getWidth(), display->getHeight(), true);
        juce::Graphics g (image);
        display->paint (g);
        return image;
    }

    // Declared before the display and therefore destroyed after it.
    ControlSkin skin;
    std::unique_ptr<ImgPictureDisplay> display;
};
} // namespace

TEST (ImgPictureDisplay, IsBuiltFromItsElementAndShowsTheFirstPicture)
{
    PictureFixture f ("<p file=\"a.png\"/><p file=\"b.png\"/><p file=\"c.png\"/>");
    ASSERT_NE (f.display, nullptr);
    EXPECT_EQ (f.skin.findComponent<ImgPictureDisplay> ("Logo"), f.display.get());
    EXPECT_EQ (f.display->getBounds(), juce::Rectangle<int> (3, 4, 20, 12));
    EXPECT_EQ (f.display->getNumFrames(), 3);
    EXPECT_EQ (f.display->getFrame(), 0);

    const auto image = f.render();
    EXPECT_EQ (image.getPixelAt (5, 5), red);
    EXPECT_TRUE (image.getPixelAt (15, 5).isTransparent()) << "drawn at its natural size, not stretched";
}

TEST (ImgPictureDisplay, FramesAreLimitedToThePictures)
{
    PictureFixture f ("<p file=\"a.png\"/><p file=\"b.png\"/><p file=\"c.png\"/>");

    // With three pictures the frames are 0 to 2, so 5 becomes 2 and -1 becomes 0. A limited
    // request still returns true.
    const struct
    {
        int requested, shown;
        juce::Colour colour;
    } cases[] = { { 1, 1, green }, { 5, 2, blue }, { -1, 0, red }, { 2, 2, blue } };

    for (const auto& c : cases)
    {
        EXPECT_TRUE (f.display->setFrame (c.requested)) << c.requested;
        EXPECT_EQ (f.display->getFrame(), c.shown) << c.requested;
        EXPECT_EQ (f.render().getPixelAt (5, 5), c.colour) << c.requested;
    }
}

TEST (ImgPictureDisplay, PicturesThatDoNotLoadAreSkipped)
{
    PictureFixture f ("<p file=\"a.png\"/><p file=\"missing.png\"/><p/><other file=\"c.png\"/>");
    EXPECT_EQ (f.display->getNumFrames(), 2) << "any child type counts; missing names and no name are skipped";

    // Only a.png and c.png loaded, as frames 0 and 1.
    f.display->setFrame (1);
    EXPECT_EQ (f.render().getPixelAt (5, 5), blue) << "the third file moved up to index 1";
}

TEST (ImgPictureDisplay, WithoutPicturesItRefusesEveryFrameAndDrawsAGreyOutline)
{
    for (const auto* pictures : { "", "<p file=\"missing.png\"/>" })
    {
        PictureFixture f (pictures);
        EXPECT_EQ (f.display->getNumFrames(), 0);
        EXPECT_FALSE (f.display->setFrame (0));
        EXPECT_FALSE (f.display->setFrame (3));
        EXPECT_EQ (f.display->getFrame(), 0);

        const auto image = f.render();
        // (0, 0) and (19, 11) are opposite corners of the 20 x 12 bounds; the clear centre shows
        // that the grey is an outline and not a fill.
        EXPECT_EQ (image.getPixelAt (0, 0), juce::Colour (0xff808080));
        EXPECT_EQ (image.getPixelAt (19, 11), juce::Colour (0xff808080));
        EXPECT_TRUE (image.getPixelAt (10, 6).isTransparent());
    }
}
