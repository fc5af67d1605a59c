/*
 * Tests the small widgets one by one: icons, icon buttons, link buttons, the separator line,
 * wrapped text and the text field. Colours are checked by asking a copy of a drawing to replace a
 * colour, and theme colours come from the look and feel of a TestEditor, so a widget has to be
 * added to it first. Clicks are posted, so those tests pump the message loop before they look at
 * the outcome. The last test needs a real display because it follows keyboard focus.
 */
#include <gtest/gtest.h>

#include "support/DisplayTests.h"
#include "support/MessageLoop.h"
#include "support/TestEditor.h"
#include "ui/BuiltInIcons.h"
#include "ui/HorizontalLine.h"
#include "ui/Icon.h"
#include "ui/IconButton.h"
#include "ui/IconLinkButton.h"
#include "ui/IconTextButton.h"
#include "ui/MultiLineText.h"
#include "ui/TextEditorEx.h"
#include "ui/UiColourIds.h"

namespace
{
/** True when the drawing holds the colour somewhere (checked on a copy). */
bool holdsColour (const juce::Drawable& drawing, juce::Colour colour)
{
    // replaceColour returns true only if it found something to replace. It changes the drawing it
    // works on, so without the copy a second check of the same drawing would fail.
    return drawing.createCopy()->replaceColour (colour, juce::Colours::transparentBlack);
}

// A filled 10 x 10 shape. It is black by default because black is the colour that an Icon replaces
// in a drawing it is given.
std::unique_ptr<juce::Drawable> square (juce::Colour colour = juce::Colours::black)
{
    auto path = std::make_unique<juce::DrawablePath>();
    juce::Path p;
    p.addRectangle (0.0f, 0.0f, 10.0f, 10.0f);
    path->setPath (p);
    path->setFill (colour);
    return path;
}
} // namespace

TEST (Icon, RecoloursFromItsPresentColourAndKeepsItForNewDrawings)
{
    Icon icon (square(), juce::Colours::red);
    EXPECT_TRUE (holdsColour (*icon.getDrawable(), juce::Colours::red));

    // The drawing is red by now and holds no black, so the icon has to replace its present colour
    // rather than black.
    icon.setIconColour (juce::Colours::blue);
    EXPECT_TRUE (holdsColour (*icon.getDrawable(), juce::Colours::blue));

    icon.setDrawable (square());
    EXPECT_TRUE (holdsColour (*icon.getDrawable(), juce::Colours::blue)) << "a new drawing takes the icon's colour";

    // Green is neither black nor the icon's colour, so it survives both the constructor and the
    // later recolouring.
    Icon coloured (square (juce::Colours::green), juce::Colours::black);
    coloured.setIconColour (juce::Colours::yellow);
    EXPECT_TRUE (holdsColour (*coloured.getDrawable(), juce::Colours::green)) << "only black parts are replaced";

    icon.setDrawable (nullptr);
    EXPECT_FALSE (icon.hasDrawable());
}

TEST (IconButton, IndentFollowsTheHeightAndWhiteWhenOnStaysWhite)
{
    struct IndentCase
    {
        int height, indent;
    };

    // Both indents match a fifth of the height, rounded down: 30 / 5 is 6 and 24 / 5 is 4.8, so 4.
    for (const auto& c : { IndentCase { 30, 6 }, IndentCase { 24, 4 } })
    {
        IconButton button (square());
        button.setSize (30, c.height);
        EXPECT_EQ (button.getEdgeIndent(), c.indent) << c.height;
    }

    TestEditor editor;
    // Red is the theme's colour for a button that is on. It differs from white, so the checks
    // below can tell whether the button's third argument overrides the theme.
    editor.lookAndFeel.setColour (UiColourIds::iconButtonNormalOn, juce::Colours::red);
    IconButton white (square(), nullptr, true);
    editor.addAndMakeVisible (white);
    white.setToggleState (true, juce::dontSendNotification);
    white.setSize (20, 20);

    auto* shown = white.getCurrentImage();
    ASSERT_NE (shown, nullptr);
    EXPECT_TRUE (holdsColour (*shown, juce::Colours::white));
    EXPECT_FALSE (holdsColour (*shown, juce::Colours::red));
}

TEST (IconTextButton, PutsTheCaptionAboveTheButton)
{
    struct LayoutCase
    {
        int height;
        juce::Rectangle<int> button;
    };

    // The caption takes the upper half and the button the rest, less 3 pixels on each side. At
    // height 44 the button starts at 22 + 3 = 25 and is 44 - 25 - 3 = 16 high. At height 10 it
    // starts at 8 and would be -1 high, which is held at 0.
    for (const auto& c : { LayoutCase { 44, { 3, 25, 54, 16 } }, LayoutCase { 10, { 3, 8, 54, 0 } } })
    {
        IconTextButton button (square(), "Browse");
        button.setSize (60, c.height);
        EXPECT_EQ (button.button.getBounds(), c.button) << c.height;
        EXPECT_EQ (button.getChildComponent (0)->getBounds(), juce::Rectangle<int> (0, 0, 60, c.height / 2));
    }
}

TEST (IconLinkButton, OpensOnlyNonEmptyAddressesThroughItsLauncher)
{
    juce::StringArray launched;
    // Stands in for the browser: it records the address, including its query parameters, and
    // reports success.
    const auto launcher = [&] (const juce::URL& url)
    {
        launched.add (url.toString (true));
        return true;
    };

    IconLinkButton link ("https://example.com", 0, {});
    link.launchUrl = launcher;
    EXPECT_EQ (link.getTooltip(), "https://example.com");
    link.triggerClick();

    IconLinkButton empty ({}, 3, {});
    empty.launchUrl = launcher;
    EXPECT_EQ (empty.getTooltip(), "");
    empty.triggerClick();
    // Both clicks are still waiting in the message queue here. One pump delivers them, so the
    // single entry checked below also shows that the empty link launched nothing.
    MessageLoop::pump (20);

    EXPECT_EQ (launched, juce::StringArray ("https://example.com"));

    IconLinkButton hostile ("file:///etc/passwd", 0, "Tip");
    EXPECT_EQ (hostile.getTooltip(), "Tip");
    // This link keeps the launcher it was built with, which is called directly and has to return
    // false for a file address.
    EXPECT_FALSE (hostile.launchUrl (hostile.getAddress())) << "the default launcher refuses non-web addresses";
}

TEST (IconLinkButton, KnowsEightLinkKinds)
{
    EXPECT_EQ (getLinkKinds(), juce::Array<int> ({ 0, 1, 2, 3, 4, 5, 6, 7 }));

    for (auto kind : getLinkKinds())
    {
        EXPECT_NE (createLinkIcon (kind), nullptr) << kind;
        EXPECT_TRUE (getLinkKindName (kind).isNotEmpty()) << kind;
    }

    EXPECT_EQ (getLinkKindName (4), "X-Twitter");

    // The nearest values outside the range 0 to 7: they give no icon and an empty name.
    for (auto kind : { -1, 8 })
    {
        EXPECT_EQ (createLinkIcon (kind), nullptr) << kind;
        EXPECT_EQ (getLinkKindName (kind), "") << kind;
    }
}

TEST (HorizontalLine, TakesItsHeightFromItsMargins)
{
    HorizontalLine line;
    line.fitHeight (100);
    EXPECT_EQ (line.getBounds(), juce::Rectangle<int> (0, 0, 100, 11));

    line.setMargins (juce::BorderSize<int> (2, 0, 3, 0));
    // The height is the top and bottom margins plus 1 pixel for the line: 2 + 3 + 1 = 6. The new
    // margins take effect at once and leave the width at 100.
    EXPECT_EQ (line.getHeight(), 6);
    EXPECT_EQ (line.getWidth(), 100);
}

TEST (MultiLineText, FitsItsHeightToTheWrappedTextUpToItsLineLimit)
{
    TestEditor editor;
    MultiLineText text ("one two three four five six seven eight nine ten eleven twelve thirteen fourteen");
    editor.addAndMakeVisible (text);
    // Without a border the height comes from the text alone, so it can be compared with whole
    // lines.
    text.setBorderSize (juce::BorderSize<int> (0));

    text.fitToWidth (0);
    EXPECT_EQ (text.getWidth(), 0) << "a zero width does nothing";

    // A limit below one line is raised to 1.
    text.setMaxLines (0);
    EXPECT_EQ (text.getMaxLines(), 1);

    text.setMaxLines (20);
    text.fitToWidth (60);
    const auto lineHeight = text.getFont().getHeight();
    const auto tall = text.getHeight();
    EXPECT_GT (tall, (int) (3 * lineHeight)) << "wrapped over several lines";

    // A new limit refits the height at the present width, without another call to fitToWidth. The
    // text needs more than three lines at width 60, so the limit of 2 decides the height.
    text.setMaxLines (2);
    EXPECT_EQ (text.getHeight(), (int) std::ceil (2 * lineHeight));
    EXPECT_EQ (text.getWidth(), 60);
}

TEST (TextEditorEx, TakesTheFieldColoursAndReadOnlyState)
{
    TestEditor editor;
    TextEditorEx field;
    editor.addAndMakeVisible (field);

    field.setReadOnly (true);
    EXPECT_FALSE (field.getWantsKeyboardFocus());
    EXPECT_EQ (field.findColour (juce::TextEditor::backgroundColourId),
               editor.lookAndFeel.findColour (UiColourIds::textFieldBackgroundReadOnly));

    field.setReadOnly (false);
    EXPECT_TRUE (field.getWantsKeyboardFocus());
    EXPECT_EQ (field.findColour (juce::TextEditor::backgroundColourId),
               editor.lookAndFeel.findColour (UiColourIds::textFieldBackground));
}

TEST (TextEditorExDisplay, GivesItsFocusAwayOnAClickOutside)
{
    ASSERT_TRUE (DisplayTests::prepare()) << "needs an X display (run under xvfb-run)";
    // Held until the end of the test, so it has to be created before the editor's window opens.
    const DisplayTests::ExclusiveDisplay exclusive;

    TestEditor editor (400, 200);
    TextEditorEx field, other;
    editor.addAndMakeVisible (field);
    field.setBounds (10, 10, 200, 25);
    int focusGains = 0;
    field.onFocusGained = [&] { ++focusGains; };
    // The editor has no peer until it is on the desktop, and both the focus checks and the mouse
    // events below go through that peer.
    editor.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor.setVisible (true);
    editor.toFront (true);
    auto* peer = editor.getPeer();
    ASSERT_NE (peer, nullptr);

    // The window system's own focus events arrive late on a busy machine and would hand the focus back.
    MessageLoop::pumpUntil ([&] { return peer->isFocused(); }, 5000);
    MessageLoop::pump (200);
    field.grabKeyboardFocus();
    ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return field.hasKeyboardFocus (false); }, 5000));
    EXPECT_EQ (focusGains, 1);
    MessageLoop::pump (200);

    // A left press and its release 10 ms later, handed straight to the peer. The point 300, 150
    // lies inside the 400 x 200 editor but outside the field, which ends at 210, 35.
    const auto time = juce::Time::currentTimeMillis();
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, { 300.0f, 150.0f },
                            juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, time);
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, { 300.0f, 150.0f }, juce::ModifierKeys(),
                            0.0f, 0.0f, time + 10);

    EXPECT_TRUE (MessageLoop::pumpUntil ([&] { return ! field.hasKeyboardFocus (false); }, 5000));
    editor.removeFromDesktop();
}
