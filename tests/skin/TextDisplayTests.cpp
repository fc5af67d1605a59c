/*
 * Checks TextDisplay, a text field built from a skin element that can follow a parameter, draws a
 * placeholder and a shadow, and open an inline editor. The tests create a display from XML through
 * the fixture, then drive it with setText, parameter changes or mouse events passed straight to
 * mouseDown. Parameter updates and the opening and closing of the editor are awaited by pumping
 * the message loop before the result is checked. Painting is judged by counting pixels of about a
 * given colour on an off-screen image.
 */
#include <gtest/gtest.h>

#include "core/parameters/StringParameter.h"
#include "skin/DisplayTestSupport.h"
#include "skin/TextDisplay.h"
#include "support/JucePrinters.h"
#include "support/MemorySkin.h"
#include "support/MessageLoop.h"
#include "ui/DefaultLookAndFeel.h"
#include "ui/TextEditorEx.h"
#include "ui/UiColourIds.h"

namespace
{
// Displays are locals of the tests, so they are destroyed before the fixture's look-and-feel,
// parameters and skin.
struct TextDisplayTest : ::testing::Test
{
    TextDisplayTest()
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&laf);
        parameters.manager.addParameter (std::make_unique<StringParameter> (4, "Title", "Warm"));
    }

    // The body runs before the members are destroyed, so the default is moved off laf while laf
    // still exists. Null brings back JUCE's own default.
    ~TextDisplayTest() override { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    // Both arguments are pasted into the XML unchanged: attributes must be complete name="value"
    // pairs and children complete elements.
    std::unique_ptr<TextDisplay> make (const juce::String& attributes, const juce::String& children = {})
    {
        return std::make_unique<TextDisplay> (
            elementOf ("<TextDisplay " + attributes + ">" + children + "</TextDisplay>"), skin);
    }

    /** The display's painting on an image of its size. */
    static juce::Image paintOf (TextDisplay& display)
    {
        // The image starts cleared, so whatever the display does not draw keeps an alpha of 0 and
        // is not counted below.
        juce::Image image (juce::Image::ARGB, display.getWidth(), display.getHeight(), true);
        juce::Graphics g (image);
        display.paint (g);
        return image;
    }

    /** How many pixels of the image are drawn in about the colour (anti-aliased edges count when mostly opaque). */
    static int countPixelsOf (const juce::Image& image, juce::Colour colour)
    {
        int count = 0;

        // Each channel must lie within 39 of the wanted one: for pure red, (220, 30, 30) counts
        // and (210, 0, 0) does not. The alpha test matters for black, because a cleared pixel
        // reads as transparent black.
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (const auto pixel = image.getPixelAt (x, y); pixel.getAlpha() > 128 &&
                                                                std::abs (pixel.getRed() - colour.getRed()) < 40 &&
                                                                std::abs (pixel.getGreen() - colour.getGreen()) < 40 &&
                                                                std::abs (pixel.getBlue() - colour.getBlue()) < 40)
                    ++count;

        return count;
    }

    // The order of these members matters: skin takes the address of the manager inside parameters,
    // which must therefore come first, and laf is destroyed last.
    DefaultLookAndFeel laf;
    SkinTestParameters parameters;
    MemorySkin skin { &parameters.manager };
};
} // namespace

TEST_F (TextDisplayTest, ReadsItsElementWithTheDefaultsForWhatIsAbsent)
{
    const auto plain = make ("");
    EXPECT_EQ (plain->getName(), "");
    EXPECT_EQ (plain->getBounds(), juce::Rectangle<int> (0, 0, 150, 30));
    EXPECT_EQ (plain->getPlaceholder(), "");
    // The default shadow is 200 copies of one character, enough to fill a display of ordinary
    // width. It stays unseen by default because the secondary text colour checked below is fully
    // transparent.
    EXPECT_EQ (plain->getShadowText(), juce::String::repeatedString (juce::String::charToString (0xa5), 200));
    EXPECT_EQ (plain->getJustification(), juce::Justification (juce::Justification::centredLeft));
    EXPECT_EQ (plain->getFont().getTypefaceName(), "Tahoma");
    EXPECT_FLOAT_EQ (plain->getFont().getHeight(), 13.0f);
    EXPECT_EQ (plain->findColour (UiColourIds::textDisplayBackground), juce::Colour (0x00000000));
    EXPECT_EQ (plain->findColour (UiColourIds::textDisplayText), juce::Colour (0xff000000));
    EXPECT_EQ (plain->findColour (UiColourIds::textDisplaySecondaryText), juce::Colour (0x00000000));
    EXPECT_EQ (plain->getParameter(), nullptr);

    const auto full = make ("name=\"Readout\" x=\"5\" y=\"6\" w=\"80\" h=\"20\" placeholder=\"none\" shadow=\"888\" "
                            "justification=\"centred\" txtCol=\"FF102030\" bkgCol=\"80FFFFFF\" shdCol=\"FF404040\"",
                            "<font height=\"20\" kerning=\"0.1\"/>");
    EXPECT_EQ (full->getName(), "Readout");
    EXPECT_EQ (full->getBounds(), juce::Rectangle<int> (5, 6, 80, 20));
    EXPECT_EQ (full->getPlaceholder(), "none");
    EXPECT_EQ (full->getShadowText(), "888");
    EXPECT_EQ (full->getJustification(), juce::Justification (juce::Justification::centred));
    EXPECT_FLOAT_EQ (full->getFont().getHeight(), 20.0f);
    EXPECT_FLOAT_EQ (full->getFont().getExtraKerningFactor(), 0.1f);
    EXPECT_EQ (full->findColour (UiColourIds::textDisplayText), juce::Colour (0xff102030));
    EXPECT_EQ (full->findColour (UiColourIds::textDisplayBackground), juce::Colour (0x80ffffff));
    EXPECT_EQ (full->findColour (UiColourIds::textDisplaySecondaryText), juce::Colour (0xff404040));
}

TEST_F (TextDisplayTest, TakesTheDefaultSizeUnlessBothSidesArePositive)
{
    // One side that is not positive discards the other as well: a width of 100 with a height of 0
    // gives 150 by 30, not 100 by 30. A 1 by 1 display is the smallest that keeps its own size.
    const struct
    {
        const char* attributes;
        juce::Rectangle<int> bounds;
    } cases[] = {
        { "w=\"100\" h=\"0\"", { 0, 0, 150, 30 } },
        { "w=\"0\" h=\"40\"", { 0, 0, 150, 30 } },
        { "w=\"-5\" h=\"-5\"", { 0, 0, 150, 30 } },
        { "w=\"1\" h=\"1\"", { 0, 0, 1, 1 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (make (c.attributes)->getBounds(), c.bounds) << c.attributes;
}

TEST_F (TextDisplayTest, ShowsItsParametersValueTextAndFollowsIt)
{
    auto* gain = parameters.get ("Gain");
    // Set before the display exists, so the first check covers the text taken over at
    // construction, and the later change covers following the parameter.
    gain->setValue (3.5f, false);
    const auto display = make ("param=\"Gain\"");

    ASSERT_EQ (display->getParameter(), gain);
    EXPECT_EQ (display->getText(), Parameter::formatValueText (*gain));

    gain->setValue (-6.0f, true);
    // The new text is awaited on the message loop, since it need not be there when setValue
    // returns.
    ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return display->getText() == Parameter::formatValueText (*gain); }));
    EXPECT_FLOAT_EQ (gain->getValue(), -6.0f) << "the display never writes its parameter";

    // Any kind of parameter is shown; an unknown name leaves the display unbound, showing its placeholder.
    EXPECT_EQ (make ("param=\"Title\"")->getText(), "Warm");
    EXPECT_EQ (make ("param=\"Active\"")->getParameter(), parameters.get ("Active"));

    // The placeholder is painted but is not part of the text, so getText stays empty.
    const auto unbound = make ("param=\"Missing\" placeholder=\"-\"");
    EXPECT_EQ (unbound->getParameter(), nullptr);
    EXPECT_EQ (unbound->getText(), "");
}

TEST_F (TextDisplayTest, DrawsThePlaceholderInTheTextColourOnlyWhileTheTextIsEmpty)
{
    const auto display = make ("w=\"120\" h=\"30\" placeholder=\"MMMM\" txtCol=\"FFFF0000\"", "<font height=\"24\"/>");

    // Four wide letters give a large count to compare with. If the placeholder were still drawn
    // beneath the narrow "i", the second count could not drop below half of it.
    const auto placeholderRed = countPixelsOf (paintOf (*display), juce::Colours::red);
    EXPECT_GT (placeholderRed, 20);

    display->setText ("i");
    EXPECT_LT (countPixelsOf (paintOf (*display), juce::Colours::red), placeholderRed / 2);

    // The default shadow is drawn only with a visible shadow colour.
    const auto shadowed = make ("w=\"120\" h=\"30\" shdCol=\"FF0000FF\"");
    EXPECT_GT (countPixelsOf (paintOf (*shadowed), juce::Colours::blue), 20);
    EXPECT_EQ (countPixelsOf (paintOf (*make ("w=\"120\" h=\"30\"")), juce::Colours::blue), 0);
}

TEST_F (TextDisplayTest, TruncationTooltipFollowsOnlyNewTexts)
{
    const auto display = make ("w=\"40\" h=\"20\"");
    display->setText ("A text far wider than forty pixels");
    EXPECT_EQ (display->getTooltip(), "") << "off by default";

    // Switching the option on judges the text already shown, without waiting for the next setText.
    display->setTooltipWhenTruncated (true);
    EXPECT_EQ (display->getTooltip(), "A text far wider than forty pixels");

    display->setText ("ab");
    EXPECT_EQ (display->getTooltip(), "");

    // The same text again leaves the tooltip as it is.
    display->setTooltip ("kept");
    display->setText ("ab");
    EXPECT_EQ (display->getTooltip(), "kept");
}

TEST_F (TextDisplayTest, ScrollsAnOverLongTextOnlyWhenAsked)
{
    const auto display = make ("w=\"40\" h=\"20\"");
    display->setText ("A text far wider than forty pixels");
    EXPECT_FALSE (display->isScrolling());

    // The flag is set before another over-long text arrives, and scrolling is checked after that
    // text. The short text at the end must stop it again.
    display->scrollWhenTooLong = true;
    display->setText ("Another text far wider than forty pixels");
    EXPECT_TRUE (display->isScrolling());

    display->setText ("ab");
    EXPECT_FALSE (display->isScrolling());
}

TEST_F (TextDisplayTest, ShiftAndSecondaryPressesAreLeftToTheEditor)
{
    const auto display = make ("");
    display->editableOnClick = true;
    int clicks = 0;
    display->onClick = [&] (const juce::MouseEvent&) { ++clicks; };

    for (const int mods :
         std::initializer_list<int> { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier,
                                      juce::ModifierKeys::rightButtonModifier })
        display->mouseDown (mouseEventOn (*display, { 5.0f, 5.0f }, mods));

    // The editor opens through the message loop, so without this pump the check for no editor
    // would pass even if one had been requested.
    MessageLoop::pump();
    EXPECT_EQ (clicks, 0);
    EXPECT_EQ (display->getInlineEditor(), nullptr);

    // A plain left press is the counter-check: the same display does report clicks and open its
    // editor, so the silence above came from the modifiers.
    display->mouseDown (mouseEventOn (*display, { 5.0f, 5.0f }, juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (clicks, 1);
    ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return display->getInlineEditor() != nullptr; }));
}

TEST_F (TextDisplayTest, InlineEditorAppliesOnReturnAndFocusLossAndDiscardsOnEscape)
{
    auto* title = parameters.get ("Title");
    const auto display = make ("w=\"100\" h=\"20\" param=\"Title\"");
    display->editableOnClick = true;
    display->maxInputLength = 12;

    // An owner that wants typed text to become the value routes it through the parameter's own reader.
    juce::StringArray heard;
    // The added "!" makes the editor's starting text differ from the display's, which proves that
    // this function supplied it.
    display->editorTextFunction = [&] { return title->getValueText() + "!"; };
    // The returned string becomes the display's text. The parameter is changed between
    // beginGesture and endGesture, so the edit forms one complete gesture.
    display->textFromEditorFunction = [&] (const juce::String& typed)
    {
        heard.add ("typed " + typed);
        title->beginGesture();
        title->setValueFromText (typed, true);
        title->endGesture();
        return title->getValueText();
    };
    display->onTextEntered = [&] { heard.add ("entered"); };

    // Uses EXPECT because the ASSERT macros return without a value, which a lambda returning a
    // pointer cannot do. The caller therefore checks for null itself.
    const auto open = [&]
    {
        display->mouseDown (mouseEventOn (*display, { 5.0f, 5.0f }, juce::ModifierKeys::leftButtonModifier));
        EXPECT_TRUE (MessageLoop::pumpUntil ([&] { return display->getInlineEditor() != nullptr; }));
        return display->getInlineEditor();
    };

    auto* editor = open();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getText(), "Warm!");
    EXPECT_EQ (editor->getBounds(), display->getLocalBounds());
    EXPECT_EQ (editor->getParentComponent(), display.get());

    editor->setText ("Dark");
    editor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    // The editor is gone after this wait, so the raw pointer must not be used again until open()
    // assigns a new one.
    ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return display->getInlineEditor() == nullptr; }));
    // Gives a late focus-loss message the chance to arrive. Had it applied the discarded "Dark",
    // heard would not be empty.
    MessageLoop::pump();
    EXPECT_EQ (display->getText(), "Warm");
    EXPECT_TRUE (heard.isEmpty());

    editor = open();
    editor->setText ("Bright");
    editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return display->getInlineEditor() == nullptr; }));
    MessageLoop::pump();
    EXPECT_EQ (title->getValueText(), "Bright");
    EXPECT_EQ (display->getText(), "Bright");
    EXPECT_EQ (heard, juce::StringArray ({ "typed Bright", "entered" })) << "applied once, though the focus went too";

    heard.clear();
    editor = open();
    editor->setText ("Soft");
    // Called directly, so the test does not depend on the window system moving the real focus. The
    // typed text must be applied just as with the return key, with the conversion before
    // onTextEntered.
    editor->focusLost (juce::Component::focusChangedByMouseClick);
    ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return display->getInlineEditor() == nullptr; }));
    EXPECT_EQ (display->getText(), "Soft");
    EXPECT_EQ (heard, juce::StringArray ({ "typed Soft", "entered" }));
}

TEST_F (TextDisplayTest, ANewEditRequestReplacesTheOpenEditorWithoutApplyingIt)
{
    const auto display = make ("");
    display->setText ("Kept");
    display->editableOnClick = true;
    int entered = 0;
    display->onTextEntered = [&] { ++entered; };

    display->mouseDown (mouseEventOn (*display, { 5.0f, 5.0f }, juce::ModifierKeys::leftButtonModifier));
    ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return display->getInlineEditor() != nullptr; }));
    // A SafePointer turns null when its component is deleted. Comparing raw addresses would not
    // do, as the new editor could be created where the old one was.
    juce::Component::SafePointer<TextEditorEx> first (display->getInlineEditor());
    first->setText ("Lost");

    // The second press arrives while "Lost" is still unapplied in the open editor. The wait below
    // ends once that editor has been deleted.
    display->mouseDown (mouseEventOn (*display, { 5.0f, 5.0f }, juce::ModifierKeys::leftButtonModifier));
    ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return first == nullptr; }));
    MessageLoop::pump();

    // A second editor is open, yet neither the display's text nor the callback count has changed,
    // so replacing an editor drops its text as escape does.
    EXPECT_NE (display->getInlineEditor(), nullptr);
    EXPECT_EQ (display->getText(), "Kept");
    EXPECT_EQ (entered, 0);
}
