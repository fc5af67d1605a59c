/*
 * Tests how a tall image is cut into equally high frames and how widgets pick one of them. Strips
 * are generated in memory with the frame index as grey level, so reading a single pixel reveals
 * which frame was drawn. The tests climb in layers: first the strip on its own, then loading it
 * from a skin by attribute, then a component that clamps frames and reports changes, and last the
 * base class's conversion of normalised values.
 */
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <map>

#include "skin/ImageStripComponent.h"
#include "skin/ImageStrippable.h"
#include "skin/Skin.h"
#include "support/JucePrinters.h"

namespace
{
/** A skin whose only resources are images held in memory. */
class ImageSkin : public Skin
{
public:
    ImageSkin() : Skin (nullptr) {}

    juce::Image getImage (const juce::String& name) override
    {
        // Misses are counted too, so an unchanged counter proves that no image was asked for at
        // all.
        ++imageRequests;
        const auto found = images.find (name);
        return found != images.end() ? found->second : juce::Image();
    }

    bool hasResource (const juce::String& name) override { return images.count (name) > 0; }
    juce::String getResourceText (const juce::String&) override { return {}; }
    juce::ValueTree getGuiTree (const juce::String&) override { return {}; }
    void readResource (const juce::String&, juce::MemoryBlock&) override {}

    std::map<juce::String, juce::Image> images;
    int imageRequests = 0;
};

/** An image of the given frame size whose frame i is filled with the grey level i (frames stacked vertically). */
juce::Image makeStrip (int frameWidth, int frameHeight, int numFrames)
{
    // The image is cleared first and its height is the sum of all frames, so dividing by the frame
    // count gives back frameHeight without a remainder.
    juce::Image image (juce::Image::ARGB, frameWidth, frameHeight * numFrames, true);
    juce::Graphics g (image);

    for (int i = 0; i < numFrames; ++i)
    {
        // Dividing by 255 makes the 8-bit grey level equal to i, so frame 63 reads back as 63.
        // This holds for indices up to 255; higher ones could not be told apart.
        g.setColour (juce::Colour::greyLevel ((float) i / 255.0f));
        g.fillRect (0, i * frameHeight, frameWidth, frameHeight);
    }

    return image;
}

// The three channels of a grey pixel are equal, so red alone gives the frame index.
juce::uint8 greyAt (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getRed();
}

/** Records the hooks a widget would use. */
struct StripWidget : public ImageStripComponent
{
    void imageStripChanged() override { ++stripChanges; }
    void frameChanged (int requested) override { requestedFrames.add (requested); }

    int stripChanges = 0;
    juce::Array<int> requestedFrames;
};

juce::ValueTree elementWith (const char* attribute, const char* value)
{
    juce::ValueTree element ("ImgKnob");
    element.setProperty (attribute, value, nullptr);
    return element;
}
} // namespace

TEST (ImageStrip, ReadsTheFrameCountFromTheImageName)
{
    // The count is the number after the last underscore of the file name, ended by a dot or the
    // end of the name. Trailing letters, a minus sign or zero give 1, the count of a plain image.
    // Folder names play no part: "dir_3/knob.png" gives 1, and the dot in "set.v2/knob_8" does not
    // hide the 8.
    const std::pair<const char*, int> cases[] = {
        { "knob_64.png", 64 },
        { "gfx/knob_64.png", 64 },
        { "knob.png", 1 },
        { "knob_64a.png", 1 },
        { "led_0.png", 1 },
        { "big_knob_v2_32.png", 32 },
        { "knob_64", 64 },
        { "set.v2/knob_8", 8 },
        { "dir_3/knob.png", 1 },
        { "knob_-5.png", 1 },
        { "", 1 },
        { "knob_12.5.png", 12 },
        { "knob_99999999999999.png", std::numeric_limits<int>::max() }, // saturates instead of overflowing
    };

    for (const auto& [name, expected] : cases)
        EXPECT_EQ (ImageStrip::getFrameCountFromName (name), expected) << name;
}

TEST (ImageStrip, SplitsItsImageIntoEqualFrames)
{
    const ImageStrip knob (makeStrip (40, 40, 64), 64);
    EXPECT_EQ (knob.getFrameWidth(), 40);
    EXPECT_EQ (knob.getFrameHeight(), 40);
    EXPECT_EQ (knob.getNumFrames(), 64);

    // Frame 63 starts at row 63 x 40 = 2520 of the strip, yet its image has its own origin at 0,
    // 0. Checking opposite corners catches an offset that reaches into a neighbouring frame.
    const auto last = knob.getFrameImage (63);
    EXPECT_EQ (last.getBounds(), juce::Rectangle<int> (0, 0, 40, 40));
    EXPECT_EQ (greyAt (last, 0, 0), 63);
    EXPECT_EQ (greyAt (last, 39, 39), 63);

    juce::Image target (juce::Image::ARGB, 60, 60, true);
    {
        // The Graphics object lives in its own scope so that drawing is finished before the pixels
        // are read.
        juce::Graphics g (target);
        knob.drawFrame (g, 10, 5, 21);
    }
    // A 40 x 40 frame drawn at 10, 5 covers columns 10 to 49 and rows 5 to 44, so 50, 45 is just
    // past its corner and stays transparent.
    EXPECT_EQ (greyAt (target, 10, 5), 21);
    EXPECT_EQ (greyAt (target, 49, 44), 21);
    EXPECT_EQ (target.getPixelAt (50, 45).getAlpha(), 0) << "drawn at its own size";

    // 100 / 3 = 33, so the three frames use rows 0 to 98.
    const ImageStrip meter (juce::Image (juce::Image::ARGB, 40, 100, true), 3);
    EXPECT_EQ (meter.getFrameHeight(), 33) << "integer division; the last row is never shown";
}

TEST (ImageStrip, ReportsWhetherSetImageChangedAnything)
{
    // Copies of a juce::Image share their pixels, so passing this one again is the same image. The
    // return value then depends on the frame count: 4 again is no change, while 2 is, with frames
    // 40 / 2 = 20 high.
    const auto image = makeStrip (10, 10, 4);
    ImageStrip strip;

    EXPECT_TRUE (strip.setImage (image, 4));
    EXPECT_FALSE (strip.setImage (image, 4));
    EXPECT_TRUE (strip.setImage (image, 2));
    EXPECT_EQ (strip.getFrameHeight(), 20);

    EXPECT_TRUE (strip.setImage (image, 0)) << "a count below 1 clears the strip";
    EXPECT_TRUE (strip.isEmpty());
    EXPECT_EQ (strip.getNumFrames() + strip.getFrameWidth() + strip.getFrameHeight(), 0);

    EXPECT_TRUE (strip.setImage (image, 4));
    EXPECT_TRUE (strip.setImage ({}, 4)) << "a null image clears the strip";
    EXPECT_TRUE (strip.isEmpty());
}

TEST (ImageStrip, MapsFramesToNormalisedValues)
{
    const ImageStrip strip (makeStrip (4, 4, 64), 64);
    // Values are spread over the last index, not the count: frame 21 of 64 is 21 / 63, a third,
    // and frame 63 is exactly 1. Frames outside the strip are clamped first. A single frame has
    // last index 0, so it needs its own answer of 0 rather than a division by zero.
    const std::pair<int, float> cases[] = {
        { 0, 0.0f }, { 21, 21.0f / 63.0f }, { 63, 1.0f }, { 100, 1.0f }, { -3, 0.0f }
    };

    for (const auto& [frame, expected] : cases)
        EXPECT_FLOAT_EQ (strip.frameToNormalised (frame), expected) << "frame " << frame;

    EXPECT_EQ (ImageStrip (makeStrip (4, 4, 1), 1).frameToNormalised (0), 0.0f) << "one frame";
    EXPECT_EQ (ImageStrip().frameToNormalised (3), 0.0f) << "no image";
}

TEST (ImageStrip, TakesSkinImagesByAttribute)
{
    ImageSkin skin;
    skin.images["gfx/slider_16.png"] = makeStrip (8, 8, 16);

    const auto strip = ImageStrip::fromSkin (skin, elementWith ("slider", "gfx/slider_16.png"), "slider");
    EXPECT_EQ (strip.getNumFrames(), 16);
    EXPECT_EQ (strip.getFrameHeight(), 8);

    // Records role and frame count together, so the list shows both which calls arrived and
    // whether the strip they brought was empty.
    struct Target : public ImageStrippable
    {
        void setImageStrip (const juce::String& role, const ImageStrip& s) override
        {
            received.add (role + ":" + juce::String (s.getNumFrames()));
        }

        juce::StringArray received;
    } target;

    // The three calls cover a present image, a role without its attribute, and an attribute naming
    // an image the skin lacks. The second must leave the target untouched; the third must reach it
    // with 0 frames, even though the name ends in _4.
    ImageStrip::loadOptional (target, skin, elementWith ("slider", "gfx/slider_16.png"), "slider");
    ImageStrip::loadOptional (target, skin, elementWith ("slider", "gfx/slider_16.png"), "display");
    ImageStrip::loadOptional (target, skin, elementWith ("display", "missing_4.png"), "display");
    EXPECT_EQ (target.received, juce::StringArray ({ "slider:16", "display:0" }))
        << "an absent attribute hands over nothing; a missing image hands over an empty strip";
}

TEST (ImageStripComponent, ClampsFramesAndReportsOnlyChanges)
{
    StripWidget widget;
    int callbacks = 0;
    widget.onFrameChanged = [&] { ++callbacks; };

    // An empty strip has no last frame to clamp to, so the request for 5 ends at 0, which is no
    // change, and neither the hook nor the callback runs.
    EXPECT_FALSE (widget.setFrame (5)) << "an empty strip stays at frame 0";
    EXPECT_EQ (widget.getFrame(), 0);

    widget.setImageStrip (ImageStrip (makeStrip (4, 4, 64), 64));
    EXPECT_EQ (widget.stripChanges, 1);
    widget.setImageStrip (widget.getImageStrip());
    EXPECT_EQ (widget.stripChanges, 1) << "the same strip is no change";

    // The request is clamped before it is compared with the current frame: 100 becomes 63, and a
    // second 100 is no change. The hook receives the raw request, so an override must not use it
    // as an index without clamping.
    EXPECT_TRUE (widget.setFrame (100));
    EXPECT_EQ (widget.getFrame(), 63);
    EXPECT_FALSE (widget.setFrame (100));
    EXPECT_TRUE (widget.setFrame (-7));
    EXPECT_EQ (widget.getFrame(), 0);
    EXPECT_EQ (widget.requestedFrames, juce::Array<int> ({ 100, -7 })) << "the hook hears the requested frame";
    EXPECT_EQ (callbacks, 2);
}

TEST (ImageStripComponent, SetsNormalisedFramesToTheNearestFrame)
{
    // 0.5 lies at 31.5 on the scale of 0 to 63 and goes up to 32. Values beyond 0 and 1 end at the
    // nearest end, infinity included, while NaN has no nearest frame and gives 0.
    const std::pair<float, int> cases[] = {
        { 0.5f, 32 },
        { 1.2f, 63 },
        { -1.0f, 0 },
        { 0.0f, 0 },
        { 1.0f, 63 },
        { std::numeric_limits<float>::quiet_NaN(), 0 },
        { std::numeric_limits<float>::infinity(), 63 },
    };

    for (const auto& [value, expected] : cases)
    {
        StripWidget widget;
        widget.setImageStrip (ImageStrip (makeStrip (4, 4, 64), 64));
        // Starting from frame 10 makes an expected 0 a real move, not just the initial state left
        // in place.
        widget.setFrame (10);
        widget.setFrameNormalised (value);
        EXPECT_EQ (widget.getFrame(), expected) << "value " << value;
    }

    StripWidget empty;
    empty.setFrameNormalised (0.7f);
    EXPECT_EQ (empty.getFrame(), 0);
}

TEST (ImageStripComponent, StepsOneFrameWithinTheStrip)
{
    StripWidget widget;
    widget.setImageStrip (ImageStrip (makeStrip (4, 4, 8), 8));

    // Steps stop at the ends and do not wrap: from 7, the last of 8 frames, next stays 7. With no
    // override in this widget, the step-up and step-down frames equal the next and previous ones.
    const std::tuple<int, int, int> cases[] = { { 0, 0, 1 }, { 3, 2, 4 }, { 7, 6, 7 } }; // current, previous, next

    for (const auto& [current, previous, next] : cases)
    {
        widget.setFrame (current);
        EXPECT_EQ (widget.getPreviousFrame(), previous) << "frame " << current;
        EXPECT_EQ (widget.getStepDownFrame(), previous) << "frame " << current;
        EXPECT_EQ (widget.getNextFrame(), next) << "frame " << current;
        EXPECT_EQ (widget.getStepUpFrame(), next) << "frame " << current;
    }
}

TEST (ImageStripComponent, LoadsItsStripFromTheImgAttribute)
{
    ImageSkin skin;
    skin.images["knob_32.png"] = makeStrip (20, 20, 32);

    StripWidget loaded;
    // The result tells whether the strip changed, not whether an image was found: loading the same
    // image twice returns false the second time, and so does a missing image on a strip that is
    // already empty.
    EXPECT_TRUE (loaded.loadImageStrip (elementWith ("img", "knob_32.png"), skin));
    EXPECT_EQ (loaded.getNumFrames(), 32);
    EXPECT_EQ (loaded.stripChanges, 1);
    EXPECT_FALSE (loaded.loadImageStrip (elementWith ("img", "knob_32.png"), skin)) << "nothing changed";
    EXPECT_EQ (loaded.stripChanges, 1);

    StripWidget missing;
    EXPECT_FALSE (missing.loadImageStrip (elementWith ("img", "gone_32.png"), skin));
    EXPECT_TRUE (missing.getImageStrip().isEmpty());

    StripWidget noImg;
    const auto requests = skin.imageRequests;
    EXPECT_FALSE (noImg.loadImageStrip (elementWith ("bkg", "knob_32.png"), skin));
    EXPECT_EQ (skin.imageRequests, requests) << "without \"img\" no image is asked for";
}

TEST (ImageStripComponent, DrawsTheClampedFrame)
{
    StripWidget widget;
    widget.setImageStrip (ImageStrip (makeStrip (6, 6, 5), 5));
    widget.setFrame (2);

    // The explicit frame is clamped to 0..4 for this drawing alone. Later paintFrame still shows
    // frame 2, so drawFrame must leave the current frame as it is.
    const std::pair<int, int> cases[] = { { 99, 4 }, { -4, 0 }, { 3, 3 } };

    for (const auto& [frame, shown] : cases)
    {
        juce::Image target (juce::Image::ARGB, 6, 6, true);
        juce::Graphics g (target);
        widget.drawFrame (g, frame);
        EXPECT_EQ (greyAt (target, 3, 3), shown) << "frame " << frame;
    }

    juce::Image target (juce::Image::ARGB, 6, 6, true);
    {
        juce::Graphics g (target);
        widget.paintFrame (g);
    }
    EXPECT_EQ (greyAt (target, 0, 0), 2) << "the current frame";
}

TEST (AnimatedComponent, NormalisedFramesThatAreNotFiniteShowTheFirstFrame)
{
    // Records what the base class passes on, with no clamping of its own, so the raw conversion
    // becomes visible.
    struct TenFrames : public AnimatedComponent
    {
        bool setFrame (int frame) override
        {
            shown.add (frame);
            return true;
        }
        int getNumFrames() const override { return 10; }

        juce::Array<int> shown;
    } widget;

    for (const auto v : { 0.5f, 0.04f, 1.0f, std::numeric_limits<float>::quiet_NaN(),
                          std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity() })
        widget.setFrameNormalised (v);

    // The value is scaled by the count of 10: 0.5 gives 5, 0.04 gives 0, and 1.0 gives 10, one
    // past the last index, so a setFrame override has to clamp. Infinity gives 0 here, unlike the
    // last frame that ImageStripComponent chooses.
    EXPECT_EQ (widget.shown, juce::Array<int> ({ 5, 0, 10, 0, 0, 0 }));
}
