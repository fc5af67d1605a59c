/*
 * Checks that text is drawn with the embedded typefaces, whether a font carries its typeface or is
 * looked up by name. Typefaces are compared by pointer, which proves that the very same embedded
 * face was returned and not a system font of the same name. Drawn text is judged by the number of
 * pixels it marks.
 */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/DefaultLookAndFeel.h"
#include "ui/EmbeddedFonts.h"
#include "ui/RenderProbe.h"

namespace
{
// Draws black text on white and counts the pixels that changed, partly covered ones included. Text
// that draws nothing gives 0, and a heavier face gives more than a lighter one at the same height.
int inkOf (const juce::Font& font, const juce::String& text)
{
    RenderProbe probe (200, 40);
    probe.g.setColour (juce::Colours::black);
    probe.g.setFont (font);
    probe.g.drawText (text, probe.image.getBounds(), juce::Justification::centredLeft, false);
    return probe.countPixelsUnlike (juce::Colours::white);
}

/** Makes a DefaultLookAndFeel JUCE's default while the test runs, as the editor does. */
struct EmbeddedFontsByName : ::testing::Test
{
    EmbeddedFontsByName()
    {
        // The cache is cleared after the default is set, because a typeface cached under the
        // former look-and-feel would otherwise be returned without asking laf.
        juce::LookAndFeel::setDefaultLookAndFeel (&laf);
        juce::Typeface::clearTypefaceCache();
    }

    // The destructor body runs before the member laf is destroyed, so JUCE never keeps a default
    // that is gone.
    ~EmbeddedFontsByName() override { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    DefaultLookAndFeel laf;
};
} // namespace

TEST (EmbeddedFonts, EveryEmbeddedFaceDrawsText)
{
    const auto& fonts = EmbeddedFonts::get();

    EXPECT_EQ (fonts.regularTypeface->getName(), "DejaVu Sans");
    EXPECT_EQ (fonts.boldTypeface->getName(), "DejaVu Sans");
    EXPECT_TRUE (fonts.boldFont.isBold());

    for (const auto* font : { &fonts.regularFont, &fonts.boldFont, &fonts.displayFont, &fonts.labelBaseFont })
        EXPECT_GT (inkOf (font->withHeight (20.0f), "Abc 123"), 50) << font->getTypefaceName();

    EXPECT_GT (inkOf (fonts.boldFont.withHeight (20.0f), "Abc 123"),
               inkOf (fonts.regularFont.withHeight (20.0f), "Abc 123"))
        << "the bold face is the heavier one";
}

TEST (EmbeddedFonts, DefaultFontIsFourFifthsOfTheHeight)
{
    const auto font = makeDefaultFont (20);

    // 20 * 0.8 = 16.
    EXPECT_FLOAT_EQ (font.getHeight(), 16.0f);
    EXPECT_EQ (font.getTypefacePtr(), EmbeddedFonts::get().regularTypeface);
}

TEST (EmbeddedFonts, EveryRequestIsAnsweredByAnEmbeddedFace)
{
    struct Case
    {
        juce::String name;
        int style;
        juce::Typeface::Ptr expected;
    };

    const auto& fonts = EmbeddedFonts::get();
    // Names that are not embedded, such as Tahoma, fall back to the regular or bold face according
    // to style. Italic gets the regular face, and the display face is found by its own name.
    const Case cases[] = {
        { "DejaVu Sans", juce::Font::plain, fonts.regularTypeface },
        { "DejaVu Sans", juce::Font::bold, fonts.boldTypeface },
        { "Tahoma", juce::Font::plain, fonts.regularTypeface },
        { "Tahoma", juce::Font::bold, fonts.boldTypeface },
        { juce::Font::getDefaultSansSerifFontName(), juce::Font::plain, fonts.regularTypeface },
        { juce::Font::getDefaultMonospacedFontName(), juce::Font::italic, fonts.regularTypeface },
        { fonts.displayTypeface->getName(), juce::Font::plain, fonts.displayTypeface },
    };

    DefaultLookAndFeel laf;
    for (const auto& c : cases)
        EXPECT_EQ (laf.getTypefaceForFont (juce::Font (c.name, 12.0f, c.style)), c.expected)
            << c.name << " style " << c.style;
}

TEST_F (EmbeddedFontsByName, RestyledAndUnknownFontsStillDrawText)
{
    const auto& fonts = EmbeddedFonts::get();

    // A re-styled embedded font loses its typeface and is looked up again by name.
    const auto restyled = fonts.regularFont.withHeight (20.0f).boldened();
    // The lookup goes through JUCE's default look-and-feel, which is why this test needs the
    // fixture.
    EXPECT_EQ (restyled.getTypefacePtr(), fonts.boldTypeface);
    EXPECT_GT (inkOf (restyled, "Abc 123"), 50);

    const juce::Font unknown ("Tahoma", 20.0f, juce::Font::plain);
    EXPECT_EQ (unknown.getTypefacePtr(), fonts.regularTypeface);
    EXPECT_GT (inkOf (unknown, "Abc 123"), 50);
}
