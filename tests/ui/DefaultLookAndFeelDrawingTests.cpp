/*
 * Renders single widgets through DefaultLookAndFeel into small off-screen probe images and checks
 * chosen pixels, fonts and sizes. Each test follows one path: pick a theme, build a component
 * bound to the fixture's look-and-feel, set its colours or state, call a draw or measure method,
 * then sample. The probe page is white in these tests, so untouched pixels read as white. The
 * theme object is shared, so a test that needs theme 3 selects it itself, while the fixture
 * constructor puts theme 1 back before each test.
 */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/DefaultLookAndFeel.h"
#include "ui/EmbeddedFonts.h"
#include "ui/HardLabel.h"
#include "ui/RenderProbe.h"
#include "ui/UiColourIds.h"

namespace
{
// GoogleTest builds a fresh fixture for each test. Both members exist before the constructor body
// runs, so laf is already alive when theme 1 is chosen; tests that later switch to theme 3
// likewise rely on the change reaching an existing laf.
class DefaultLookAndFeelDrawing : public ::testing::Test
{
protected:
    DefaultLookAndFeelDrawing() { theme->setTheme (1); }

    // Holders of a SharedResourcePointer in the process get the same GuiTheme, which is created
    // with the first holder and deleted with the last. Calling setTheme here therefore affects
    // anything else holding one.
    juce::SharedResourcePointer<GuiTheme> theme;
    DefaultLookAndFeel laf;
};

// Ties a component to a look-and-feel for exactly its own lifetime. The fixture's laf outlives
// locals of a test body, and the destructor detaches it before the base class is torn down, so no
// component is left pointing at it. ComponentType needs a virtual destructor for the override to
// compile.
template <typename ComponentType>
struct Styled : ComponentType
{
    template <typename... Args>
    Styled (juce::LookAndFeel& laf, int width, int height, Args&&... args)
        : ComponentType (std::forward<Args> (args)...)
    {
        // Attached before sizing, so that any layout triggered by the new size already uses the
        // given look-and-feel.
        this->setLookAndFeel (&laf);
        this->setSize (width, height);
    }

    ~Styled() override { this->setLookAndFeel (nullptr); }
};

int channelSum (juce::Colour c)
{
    return c.getRed() + c.getGreen() + c.getBlue();
}

/** Ink columns: x positions inside the rows that have any pixel unlike the background. */
juce::Range<int> inkColumns (const RenderProbe& probe, juce::Colour background)
{
    // The -1 marks that no ink has been seen. Ink in columns 12 to 40 gives [12, 41), with the end
    // exclusive. A blank image gives [-1, 0), which fails the callers' lower bounds, so drawing
    // nothing can't pass as staying inside the margins.
    auto first = -1, last = -1;
    for (int x = 0; x < probe.image.getWidth(); ++x)
        if (probe.countPixelsUnlike (background, { x, 0, 1, probe.image.getHeight() }) > 0)
        {
            if (first < 0)
                first = x;
            last = x;
        }
    return { first, last + 1 };
}
} // namespace

TEST_F (DefaultLookAndFeelDrawing, ButtonBackgroundFollowsPressAndEnablement)
{
    Styled<juce::TextButton> button (laf, 60, 30);
    // A transparent frame leaves only the fill and the white page to influence the sampled pixels.
    button.setColour (UiColourIds::buttonFrameOff, juce::Colours::transparentBlack);
    const juce::Colour grey (0xff808080);

    struct Case
    {
        const char* name;
        juce::Colour background;
        bool isDown;
        bool isEnabled;
        juce::Colour expectedCentre;
    };
    // The half-transparent case expects solid grey: an enabled button ignores partial alpha in the
    // colour it is given, yet a fully transparent colour still paints nothing. Disabling halves
    // the alpha instead, so grey 128 over white 255 comes out near 191.
    const Case cases[] = {
        { "normal", grey, false, true, grey },
        { "pressed", grey, true, true, grey.darker (0.15f) },
        { "disabled", grey, false, false, juce::Colours::white.overlaidWith (grey.withAlpha (0.5f)) },
        { "half-transparent, enabled", grey.withAlpha (0.5f), false, true, grey },
        { "transparent", juce::Colours::transparentBlack, false, true, juce::Colours::white },
    };

    for (const auto& c : cases)
    {
        button.setEnabled (c.isEnabled);
        // A new page for each case, so paint from the previous one can't show through.
        RenderProbe probe (60, 30);
        laf.drawButtonBackground (probe.g, button, c.background, false, c.isDown);
        EXPECT_COLOUR_NEAR (probe.at (30, 15), c.expectedCentre) << c.name;
        EXPECT_COLOUR_NEAR (probe.at (0, 0), juce::Colours::white) << c.name << ": corner rounded off";
    }
}

TEST_F (DefaultLookAndFeelDrawing, ButtonFrameByToggleStateInsideTheBounds)
{
    Styled<juce::TextButton> button (laf, 60, 30);
    // Only the "on" frame colour is overridden. The first half of the test thus sees the theme's
    // own "off" frame, and the red can appear only once the button is toggled.
    button.setColour (UiColourIds::buttonFrameOn, juce::Colours::red);

    RenderProbe off (60, 30);
    laf.drawButtonBackground (off.g, button, juce::Colours::transparentBlack, false, false);
    // Columns 0 and 59 are the outermost of a 60-pixel image, and column 1 is already white: the
    // frame is one pixel wide and lies wholly inside the bounds.
    EXPECT_COLOUR_NEAR (off.at (0, 15), juce::Colour (0xff514747));
    EXPECT_COLOUR_NEAR (off.at (59, 15), juce::Colour (0xff514747));
    EXPECT_COLOUR_NEAR (off.at (1, 15), juce::Colours::white);

    button.setToggleState (true, juce::dontSendNotification);
    RenderProbe on (60, 30);
    laf.drawButtonBackground (on.g, button, juce::Colours::transparentBlack, false, false);
    EXPECT_COLOUR_NEAR (on.at (30, 0), juce::Colours::red);
}

TEST_F (DefaultLookAndFeelDrawing, TextButtonFontAndWidthDependOnTheFrame)
{
    Styled<juce::TextButton> button (laf, 100, 40, "Save");

    // A visible frame takes one pixel off the top and bottom before the 0.8 factor: (40 - 2) * 0.8
    // = 30.4, against 40 * 0.8 = 32 once the frame is transparent.
    EXPECT_FLOAT_EQ (laf.getTextButtonFont (button, 40).getHeight(), (40.0f - 2.0f) * 0.8f);

    button.setColour (UiColourIds::buttonFrameOff, juce::Colours::transparentBlack);
    const auto font = laf.getTextButtonFont (button, 40);
    EXPECT_FLOAT_EQ (font.getHeight(), 40.0f * 0.8f);
    // The button height doubles as the horizontal padding, here 40 pixels. The font was fetched
    // after the frame became transparent, so both sides of the comparison measure the same
    // frameless state.
    EXPECT_EQ (laf.getTextButtonWidthToFitText (button, 40), font.getStringWidth ("Save") + 40);
}

TEST_F (DefaultLookAndFeelDrawing, ButtonTextStaysInsideThePadding)
{
    Styled<juce::TextButton> button (laf, 200, 20, "A very long caption that cannot fit");
    RenderProbe probe (200, 20);
    laf.drawButtonText (probe.g, button, false, false);

    const auto ink = inkColumns (probe, juce::Colours::white);
    // Ten pixels are kept free on each side of the 200. The range end is exclusive, so the last
    // column that may hold ink is 189.
    EXPECT_GE (ink.getStart(), 10);
    EXPECT_LE (ink.getEnd(), 190);
    EXPECT_COLOUR_NEAR (juce::Colour (0xff871d1d), laf.findColour (juce::TextButton::textColourOffId));
}

TEST_F (DefaultLookAndFeelDrawing, ToggleButtonGeometry)
{
    theme->setTheme (3); // the toggle's fill is white in theme 1, so theme 3 shows it against a white page
    // The circle is a filled disc, not an outline: when the toggle is off, its centre shows the
    // ring colour where the dot was.
    const juce::Colour ring (0xff54524e), dot (0xffc1ab8c);

    Styled<juce::ToggleButton> toggle (laf, 100, 20, "On");
    toggle.setToggleState (true, juce::dontSendNotification);

    RenderProbe probe (100, 20);
    laf.drawToggleButton (probe.g, toggle, false, false);

    // Circle of diameter 16 at (10, 2); dot of diameter 8 at (14, 6).
    EXPECT_COLOUR_NEAR (probe.at (18, 10), dot);
    // The disc is centred on (18, 10). Row 4 lies within it but above the dot, which starts at row
    // 6; column 8 is left of the disc and row 0 above it.
    EXPECT_COLOUR_NEAR (probe.at (18, 4), ring);
    EXPECT_COLOUR_NEAR (probe.at (8, 10), juce::Colours::white);
    EXPECT_COLOUR_NEAR (probe.at (18, 0), juce::Colours::white);

    // The caption starts at 24 + 10 and uses the main text colour.
    EXPECT_EQ (probe.countPixelsUnlike (juce::Colours::white, { 27, 0, 7, 20 }), 0);
    // The disc ends at column 25, so columns 27 to 33 form an empty gap before the caption begins
    // at 34.
    EXPECT_GT (probe.countPixelsUnlike (juce::Colours::white, { 34, 0, 66, 20 }), 10);

    toggle.setToggleState (false, juce::dontSendNotification);
    RenderProbe off (100, 20);
    laf.drawToggleButton (off.g, toggle, false, false);
    EXPECT_COLOUR_NEAR (off.at (18, 10), ring);
}

TEST_F (DefaultLookAndFeelDrawing, ToggleCaptionColour)
{
    Styled<juce::ToggleButton> toggle (laf, 100, 30, "MMMM");
    // Antialiasing blends glyph edges with the white page, so the darkest pixel is the one closest
    // to the true text colour; the wide strokes of "MMMM" offer fully covered pixels. The lambda
    // captures by reference and renders anew on every call, so it picks up colour changes made
    // between calls. Scanning starts at column 40 to sample the caption and not the disc.
    const auto darkestCaptionPixel = [&]
    {
        RenderProbe probe (100, 30);
        laf.drawToggleButton (probe.g, toggle, false, false);
        auto darkest = juce::Colours::white;
        for (int y = 0; y < 30; ++y)
            for (int x = 40; x < 100; ++x)
                if (channelSum (probe.at (x, y)) < channelSum (darkest))
                    darkest = probe.at (x, y);
        return darkest;
    };

    EXPECT_COLOUR_NEAR (darkestCaptionPixel(), juce::Colour (0xff000000)) << "main text colour, toggle off";

    // laf has its own value for this id, yet the first check saw black. Only a colour set on the
    // toggle itself replaces the main text colour.
    toggle.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff0000ff));
    EXPECT_COLOUR_NEAR (darkestCaptionPixel(), juce::Colour (0xff0000ff)) << "the button's own text colour";
}

TEST_F (DefaultLookAndFeelDrawing, ComboBoxCaretFollowsTheTheme)
{
    Styled<juce::ComboBox> box (laf, 100, 24);

    struct Case
    {
        int themeNumber;
        juce::Colour caret;
    };
    for (const auto& c : { Case { 1, juce::Colour (0xff747474) }, Case { 3, juce::Colour (0xff54524e) } })
    {
        theme->setTheme (c.themeNumber);
        // A white box merges with the page, so whatever differs from white between the edges has
        // to be the caret.
        box.setColour (juce::ComboBox::backgroundColourId, juce::Colours::white);

        RenderProbe probe (100, 24);
        // The button rectangle is passed as zeros, so the caret position must come from the box
        // size alone.
        laf.drawComboBox (probe.g, 100, 24, false, 0, 0, 0, 0, box);

        // The caret is fitted into (83, 7, 10, 10).
        EXPECT_COLOUR_NEAR (probe.at (88, 11), c.caret) << "theme " << c.themeNumber;
        // Columns 70 to 81 and 94 to 97 bracket the caret. The ranges stay two pixels away from
        // the top, bottom and right edges, so the box outline isn't counted.
        EXPECT_EQ (probe.countPixelsUnlike (juce::Colours::white, { 70, 2, 12, 20 }), 0) << "theme " << c.themeNumber;
        EXPECT_EQ (probe.countPixelsUnlike (juce::Colours::white, { 94, 2, 4, 20 }), 0) << "theme " << c.themeNumber;
    }
}

TEST_F (DefaultLookAndFeelDrawing, ComboBoxTextBorders)
{
    Styled<juce::ComboBox> box (laf, 120, 24);
    juce::Label label;
    laf.positionComboBoxText (box, label);

    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (0, 0, 120, 24));
    // BorderSize takes top, left, bottom, right. The 30 on the right keeps text clear of the caret
    // and leaves 120 - 6 - 30 = 84 pixels for it.
    EXPECT_EQ (label.getBorderSize(), juce::BorderSize<int> (3, 6, 2, 30));
}

TEST_F (DefaultLookAndFeelDrawing, LabelFontHeight)
{
    struct Case
    {
        juce::BorderSize<int> border;
        bool hasOutline;
        float expectedHeight;
    };
    // The font is 0.8 of the height left after vertical insets. An outline costs two pixels when
    // the border is zero, but isn't added to a larger border: 30 - 4 - 3 = 23, not 21. The side
    // borders of 5 don't affect the height.
    const Case cases[] = {
        { juce::BorderSize<int> (0), false, 30.0f * 0.8f },
        { juce::BorderSize<int> (0), true, 28.0f * 0.8f },
        { { 1, 5, 1, 5 }, false, 28.0f * 0.8f },
        { { 4, 0, 3, 0 }, true, 23.0f * 0.8f },
    };

    Styled<juce::Label> label (laf, 100, 30);
    for (const auto& c : cases)
    {
        // Border and outline are both set on every pass, because the one label carries its state
        // from case to case.
        label.setBorderSize (c.border);
        label.setColour (juce::Label::outlineColourId,
                         c.hasOutline ? juce::Colours::red : juce::Colours::transparentBlack);
        EXPECT_FLOAT_EQ (laf.getLabelFont (label).getHeight(), c.expectedHeight)
            << "border " << c.border.getTopAndBottom() << (c.hasOutline ? " with outline" : "");
    }
}

TEST_F (DefaultLookAndFeelDrawing, DisabledLabelTextAtHalfAlpha)
{
    // This default is process-wide while laf dies with the fixture, so it has to be cleared before
    // the test ends. The checks in between are EXPECT, not ASSERT, so a failed one doesn't return
    // early and skip the reset.
    juce::LookAndFeel::setDefaultLookAndFeel (&laf);
    Styled<juce::Label> label (laf, 100, 30, juce::String(), "MMM");

    const auto darkest = [&]
    {
        RenderProbe probe (100, 30);
        laf.drawLabel (probe.g, label);
        auto value = 1.0f;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 100; ++x)
                value = juce::jmin (value, probe.at (x, y).getBrightness());
        return value;
    };

    EXPECT_LT (darkest(), 0.05f);
    label.setEnabled (false);
    // Black at half alpha over white gives a brightness of 0.5, where the enabled text came out
    // close to 0.
    EXPECT_NEAR (darkest(), 0.5f, 0.05f);
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

TEST_F (DefaultLookAndFeelDrawing, AHardLabelDrawsOnlyItsTextInsideItsBorder)
{
    juce::LookAndFeel::setDefaultLookAndFeel (&laf);
    Styled<HardLabel> label (laf, 100, 30, juce::String(), "MMMMMMMMMMMMMMMMMMMM");
    // Loud colours that must not appear: if the label painted its background or outline, the
    // corner pixel would no longer be white.
    label.setColour (juce::Label::backgroundColourId, juce::Colours::red);
    label.setColour (juce::Label::outlineColourId, juce::Colours::blue);
    label.setColour (juce::Label::textColourId, juce::Colours::black);
    // Top, left, bottom, right: the text may use columns 20 to 79, 60 pixels in all. The overlong
    // caption must cover more than half of them, which rules out a label that drops text it can't
    // fit.
    label.setBorderSize ({ 0, 20, 0, 20 });

    RenderProbe enabled (100, 30);
    label.paint (enabled.g);
    EXPECT_COLOUR_NEAR (enabled.at (0, 0), juce::Colours::white) << "no background and no outline";
    const auto ink = inkColumns (enabled, juce::Colours::white);
    EXPECT_GE (ink.getStart(), 20);
    EXPECT_LE (ink.getEnd(), 80);
    EXPECT_GT (ink.getLength(), 30) << "text too long for the label still fills it";

    label.setEnabled (false);
    RenderProbe disabled (100, 30);
    label.paint (disabled.g);
    auto darkest = 1.0f;
    for (int x = 20; x < 80; ++x)
        for (int y = 0; y < 30; ++y)
            darkest = juce::jmin (darkest, disabled.at (x, y).getBrightness());
    EXPECT_NEAR (darkest, 0.5f, 0.05f);
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

TEST_F (DefaultLookAndFeelDrawing, TextEditorBackgroundAndOutline)
{
    // Theme 3 fills the editor with a dark colour that stands out from the white page, so the
    // unpainted corner at (0, 0) reveals the rounding.
    theme->setTheme (3);
    Styled<juce::TextEditor> editor (laf, 80, 24);
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colours::red);

    RenderProbe probe (80, 24);
    // Fill first, outline second; the other way round, the fill could cover the red edge sampled
    // at (40, 0).
    laf.fillTextEditorBackground (probe.g, 80, 24, editor);
    laf.drawTextEditorOutline (probe.g, 80, 24, editor);

    EXPECT_COLOUR_NEAR (probe.at (40, 12), juce::Colour (0xff54524e));
    EXPECT_COLOUR_NEAR (probe.at (40, 0), juce::Colours::red);
    EXPECT_COLOUR_NEAR (probe.at (0, 0), juce::Colours::white);
}

TEST_F (DefaultLookAndFeelDrawing, ScrollBarDrawsOnlyItsThumb)
{
    Styled<juce::ScrollBar> bar (laf, 12, 100, true);

    struct Case
    {
        const char* name;
        bool isEnabled;
        bool isMouseOver;
        juce::Colour thumb;
    };
    const juce::Colour thumb (0xff6e6e6e);
    // The disabled case also passes mouse-over as true, yet expects the normal thumb at half
    // strength: disabling wins over hovering. Grey 110 over white 255 gives about 182.
    const Case cases[] = {
        { "normal", true, false, thumb },
        { "under the mouse", true, true, juce::Colour (0xff000000) },
        { "disabled", false, true, juce::Colours::white.overlaidWith (thumb.withAlpha (0.5f)) },
    };

    EXPECT_FALSE (laf.areScrollbarButtonsVisible());
    EXPECT_EQ (laf.getDefaultScrollbarWidth(), 12);

    for (const auto& c : cases)
    {
        bar.setEnabled (c.isEnabled);
        RenderProbe probe (12, 100);
        // A thumb starting at 20 with length 30 covers rows 20 to 49, so row 35 is its middle and
        // row 10 is clear of it. Column 1 stays white even beside the thumb, which is narrower
        // than the bar.
        laf.drawScrollbar (probe.g, bar, 0, 0, 12, 100, true, 20, 30, c.isMouseOver, false);

        EXPECT_COLOUR_NEAR (probe.at (6, 35), c.thumb) << c.name;
        EXPECT_COLOUR_NEAR (probe.at (1, 35), juce::Colours::white) << c.name << ": no track";
        EXPECT_COLOUR_NEAR (probe.at (6, 10), juce::Colours::white) << c.name;
    }
}

TEST_F (DefaultLookAndFeelDrawing, DrawableButtonUsesItsOnBackground)
{
    Styled<juce::DrawableButton> button (laf, 40, 40, "b", juce::DrawableButton::ImageFitted);
    // No image is set on the button, so the centre pixel shows its background alone.
    button.setColour (juce::DrawableButton::backgroundOnColourId, juce::Colours::red);
    button.setToggleState (true, juce::dontSendNotification);

    RenderProbe probe (40, 40);
    laf.drawDrawableButton (probe.g, button, false, false);
    EXPECT_COLOUR_NEAR (probe.at (20, 20), juce::Colours::red);
}

TEST_F (DefaultLookAndFeelDrawing, WindowsGetTheBoldTitleFontThroughTheirInterface)
{
    // Binding to the interface compiles only if DefaultLookAndFeel derives from it, and the call
    // then takes the route a window would use.
    WindowComponent::LookAndFeelMethods& methods = laf;
    const auto font = methods.getWindowTitleFont();

    EXPECT_FLOAT_EQ (font.getHeight(), 15.0f);
    // Compares typeface pointers, so the font must hold the very object kept by EmbeddedFonts, not
    // merely one of the same name.
    EXPECT_EQ (font.getTypefacePtr(), EmbeddedFonts::get().boldTypeface);
}
