/*
 * Checks how a skinned widget gets a label or frame container from its XML, and where widget,
 * container and caption end up. A Knob parses its element, takes its bounds and builds the
 * container; adding it to a panel then puts the container into the panel and the widget into the
 * container. Layout inside the container is current at once, but the container's own place in the
 * panel follows through the message loop, so the tests pump it before reading panel coordinates.
 */
#include <gtest/gtest.h>

#include "skin/ContainedComponent.h"
#include "skin/FrameContainer.h"
#include "skin/LabelContainer.h"
#include "support/JucePrinters.h"
#include "support/MessageLoop.h"

namespace
{
/** A decorated widget as the skinned controls build one: placed and sized first, decorated last. */
struct Knob : public juce::Component, public ContainedComponent
{
    Knob (const juce::String& containerXml, juce::Rectangle<int> bounds)
    {
        // The given XML becomes the inside of an ImgKnob element, so an empty string means a
        // widget without any container element.
        auto element = juce::ValueTree::fromXml ("<ImgKnob>" + containerXml + "</ImgKnob>");
        // The bounds come before createContainer because the room around the widget is worked out
        // from its size.
        setBounds (bounds);
        createContainer (element, *this);
    }
};

/** The caption's placement, the container's size and the widget's place inside it, once adopted by a panel. */
struct Layout
{
    juce::BorderSize<int> border;
    juce::Rectangle<int> container, widget, caption;
    juce::Justification textJustification = juce::Justification::topLeft;
};

// Reads everything back as values before the locals go. The knob is declared after the panel, so
// it is destroyed first and can still leave a living panel. Without a label container the result
// is a default Layout, whose empty rectangles fail the size expectations.
Layout layOut (const juce::String& containerXml, juce::Rectangle<int> bounds)
{
    juce::Component panel;
    Knob knob (containerXml, bounds);
    panel.addAndMakeVisible (knob);

    auto* container = dynamic_cast<LabelContainer*> (knob.getContainer());

    if (container == nullptr)
        return {};

    // No pump is needed here: these are places inside the container, settled as soon as the panel
    // has taken the widget.
    return { container->getBorder(), container->getLocalBounds(), knob.getBoundsInParent(),
             container->getCaption().getBoundsInParent(), container->getCaption().getJustificationType() };
}

juce::String labelXml (const juce::String& attributes)
{
    return "<Container type=\"Label\" " + attributes + "/>";
}
} // namespace

TEST (LabelContainer, PlacesTheCaptionAndGrowsAroundTheWidget)
{
    struct Case
    {
        const char* attributes;
        // Two numbers make a rectangle of that size at the origin.
        juce::Rectangle<int> widget;
        juce::BorderSize<int> border; // top, left, bottom, right
        juce::Rectangle<int> container, placedWidget, caption;
        juce::Justification text;
    };

    using J = juce::Justification;
    // The caption is at least 120 wide and 16 high per line, with a gap of 4 plus the offset.
    // Below a 40 by 40 widget that gives (120 - 40) / 2 = 40 on each side and 16 + 4 = 20
    // underneath. An offset of 6 above gives 26; an offset of -100 cannot make the room negative,
    // so it stops at 0 and the caption overlaps the widget from 40 - 16 = 24. Beside the widget
    // the spare height is split instead: two lines are 32 high, so a 20 high widget gets (32 - 20)
    // / 2 = 6 above and below.
    const Case cases[] = {
        { "label=\"Gain\"",
          { 40, 40 },
          { 0, 40, 20, 40 },
          { 120, 60 },
          { 40, 0, 40, 40 },
          { 0, 44, 120, 16 },
          J::centredTop },
        { "label=\"Gain\" offset=\"-100\"",
          { 40, 40 },
          { 0, 40, 0, 40 },
          { 120, 40 },
          { 40, 0, 40, 40 },
          { 0, 24, 120, 16 },
          J::centredTop },
        { "label=\"Gain\" justification=\"centredTop\" offset=\"6\"",
          { 40, 40 },
          { 26, 40, 0, 40 },
          { 120, 66 },
          { 40, 26, 40, 40 },
          { 0, 0, 120, 16 },
          J::centredBottom },
        { "label=\"Low;High\" justification=\"centredLeft\"",
          { 40, 20 },
          { 6, 124, 6, 0 },
          { 164, 32 },
          { 124, 6, 40, 20 },
          { 0, 0, 120, 32 },
          J::centredRight },
        { "label=\"Pan\" justification=\"centredRight\"",
          { 30, 50 },
          { 0, 0, 0, 124 },
          { 154, 50 },
          { 0, 0, 30, 50 },
          { 34, 0, 120, 50 },
          J::centredLeft },
        { "label=\"Wide\"",
          { 200, 20 },
          { 0, 0, 20, 0 },
          { 200, 40 },
          { 0, 0, 200, 20 },
          { 0, 24, 200, 16 },
          J::centredTop },
        { "label=\"Gain\" justification=\"centred\"",
          { 40, 40 },
          {},
          { 40, 40 },
          { 0, 0, 40, 40 },
          {},
          J::centredLeft }, // no room and never placed; the label keeps its own justification
        { "label=\"\"", { 40, 40 }, {}, { 40, 40 }, { 0, 0, 40, 40 }, {}, J::centredTop },
    };

    for (const auto& c : cases)
    {
        const auto layout = layOut (labelXml (c.attributes), c.widget);
        EXPECT_EQ (layout.border, c.border) << c.attributes;
        EXPECT_EQ (layout.container, c.container) << c.attributes;
        EXPECT_EQ (layout.widget, c.placedWidget) << c.attributes;
        EXPECT_EQ (layout.caption, c.caption) << c.attributes;
        EXPECT_EQ (layout.textJustification.getFlags(), c.text.getFlags()) << c.attributes;
    }
}

TEST (LabelContainer, ShowsTheCaptionOnlyWithTextAndInItsColour)
{
    // The container exists from construction on, so its caption can be checked without a panel.
    Knob captioned (labelXml ("label=\"Gain\" txtCol=\"FF102030\""), { 40, 40 });
    auto* container = dynamic_cast<LabelContainer*> (captioned.getContainer());
    ASSERT_NE (container, nullptr);
    EXPECT_TRUE (container->getCaption().isVisible());
    EXPECT_EQ (container->getCaption().getText(), "Gain");
    EXPECT_EQ (container->getCaption().findColour (juce::Label::textColourId), juce::Colour (0xff102030));

    Knob silent (labelXml ("label=\"\""), { 40, 40 });
    ASSERT_NE (silent.getContainer(), nullptr);
    // An empty text still builds a label container and only hides its caption. The reference cast
    // would throw on another type; null is already ruled out above.
    EXPECT_FALSE (dynamic_cast<LabelContainer&> (*silent.getContainer()).getCaption().isVisible());
}

TEST (ContainedComponent, BuildsOnlyTheDecorationsItKnows)
{
    // In order: no element, no type, a type in the wrong case, an unknown type, and a known type
    // under the wrong element name.
    const char* undecorated[] = {
        "",
        "<Container label=\"Gain\"/>",
        "<Container type=\"label\" label=\"Gain\"/>",
        "<Container type=\"Ribbon\" label=\"Gain\"/>",
        "<Decoration type=\"Label\" label=\"Gain\"/>",
    };

    // Each Knob is a temporary that lives until the end of its statement, so the pointer is
    // compared while the widget still exists.
    for (const auto* xml : undecorated)
        EXPECT_EQ (Knob (xml, { 40, 40 }).getContainer(), nullptr) << xml;

    EXPECT_NE (dynamic_cast<LabelContainer*> (Knob (labelXml ("label=\"Gain\""), { 40, 40 }).getContainer()), nullptr);
    EXPECT_NE (dynamic_cast<FrameContainer*> (Knob ("<Container type=\"Frame\"/>", { 40, 40 }).getContainer()),
               nullptr);
}

TEST (FrameContainer, SeatsTheWidgetInsideTheFramesBorderAndHeader)
{
    struct Case
    {
        const char* attributes;
        juce::Point<int> widget;
        juce::Rectangle<int> container;
    };

    // The header takes 20 on its side in place of the border there. With a border of 3 and the
    // header on top, the width is 3 + 40 + 3 = 46 and the height 20 + 40 + 3 = 63. With 1;2;3;4
    // and the header on the left, 20 replaces the 2: 20 + 40 + 4 = 64 by 1 + 40 + 3 = 44. A
    // centred header takes no room.
    const Case cases[] = {
        { "border=\"3\" header=\"EQ\"", { 3, 20 }, { 46, 63 } },
        { "border=\"1;2;3;4\" header=\"EQ\" hdrPos=\"left\"", { 20, 1 }, { 64, 44 } },
        { "header=\"EQ\" hdrPos=\"centred\"", { 0, 0 }, { 40, 40 } },
        { "", { 0, 0 }, { 40, 40 } },
    };

    for (const auto& c : cases)
    {
        juce::Component panel;
        Knob knob ("<Container type=\"Frame\" " + juce::String (c.attributes) + "/>", { 30, 30, 40, 40 });
        panel.addAndMakeVisible (knob);
        auto* container = dynamic_cast<FrameContainer*> (knob.getContainer());
        ASSERT_NE (container, nullptr) << c.attributes;

        EXPECT_EQ (knob.getPosition(), c.widget) << c.attributes;
        EXPECT_EQ (container->getLocalBounds(), c.container) << c.attributes;
        EXPECT_EQ (container->getFrame().getBoundsInParent(), c.container) << "the frame fills the container";
        // Children are painted in index order, so the lower index lies behind.
        EXPECT_LT (container->getIndexOfChildComponent (&container->getFrame()),
                   container->getIndexOfChildComponent (&knob))
            << "the widget is drawn over the frame";

        MessageLoop::pump (20);
        // The knob's own position is relative to its container, so its origin is converted to
        // panel coordinates to show it still appears at 30, 30.
        EXPECT_EQ (panel.getLocalPoint (&knob, juce::Point<int>()), juce::Point<int> (30, 30)) << c.attributes;
    }
}

TEST (ContainedComponent, TakesTheWidgetsPlaceSoTheWidgetShowsWhereTheSkinPutIt)
{
    juce::Component panel;
    juce::Label sibling;
    panel.addAndMakeVisible (sibling);
    Knob knob (labelXml ("label=\"Gain\""), { 10, 20, 40, 40 });
    auto* container = knob.getContainer();
    ASSERT_NE (container, nullptr);
    EXPECT_EQ (container->getParentComponent(), nullptr) << "nothing happens before the panel takes the widget";

    panel.addAndMakeVisible (knob);
    EXPECT_EQ (knob.getParentComponent(), container);
    EXPECT_EQ (container->getParentComponent(), &panel);
    EXPECT_EQ (panel.getIndexOfChildComponent (container), 1) << "on top of the earlier children";
    EXPECT_EQ (panel.getIndexOfChildComponent (&knob), -1);

    // Both flags start as the opposite of what is expected, so the call has to write them for the
    // test to pass. Clicks beside the widget pass through the container, while the widget itself
    // still gets its own.
    bool clicksOnContainer = true, clicksOnChildren = false;
    container->getInterceptsMouseClicks (clicksOnContainer, clicksOnChildren);
    EXPECT_FALSE (clicksOnContainer);
    EXPECT_TRUE (clicksOnChildren);

    const auto placeInPanel = [&] { return panel.getLocalPoint (&knob, juce::Point<int>()); };

    MessageLoop::pump (20);
    // The left padding of 40 puts the container at 10 - 40 = -30, which leaves the widget at 10,
    // 20 in the panel.
    EXPECT_EQ (container->getBounds(), juce::Rectangle<int> (-30, 20, 120, 60));
    EXPECT_EQ (placeInPanel(), juce::Point<int> (10, 20));

    knob.setTopLeftPosition (100, 50);
    knob.setTopLeftPosition (300, 300); // a later move while the first is pending keeps the first place
    EXPECT_EQ (knob.getPosition(), juce::Point<int> (40, 0)) << "the widget stays inside its container";
    MessageLoop::pump (20);
    EXPECT_EQ (placeInPanel(), juce::Point<int> (100, 50));

    knob.setVisible (false);
    EXPECT_FALSE (container->isVisible()) << "the caption hides with the widget";
    knob.setVisible (true);
    EXPECT_TRUE (container->isVisible());
}

TEST (ContainedComponent, AResizeThatChangesTheRoomKeepsTheWidgetInPlace)
{
    juce::Component panel;
    Knob knob (labelXml ("label=\"A;B;C\" justification=\"centredLeft\""), { 200, 30, 40, 20 });
    panel.addAndMakeVisible (knob);
    MessageLoop::pump (20);
    auto* container = knob.getContainer();
    // Three lines are 48 high, so the 20 high widget sits (48 - 20) / 2 = 14 down, and 120 + 4 =
    // 124 across.
    EXPECT_EQ (knob.getPosition(), juce::Point<int> (124, 14)) << "centred beside the taller caption";

    knob.setSize (40, 80); // taller than the caption: the vertical padding goes
    EXPECT_EQ (container->getBorder(), juce::BorderSize<int> (0, 124, 0, 0));
    EXPECT_EQ (container->getLocalBounds(), juce::Rectangle<int> (164, 80));
    EXPECT_EQ (knob.getPosition(), juce::Point<int> (124, 0));
    MessageLoop::pump (20);
    // The padding above went from 14 to 0, so the container has to move down by 14 to hold the
    // widget at 30.
    EXPECT_EQ (panel.getLocalPoint (&knob, juce::Point<int>()), juce::Point<int> (200, 30));

    Knob narrow (labelXml ("label=\"Gain\""), { 10, 10, 40, 40 });
    panel.addAndMakeVisible (narrow);
    MessageLoop::pump (20);
    narrow.setSize (160, 40); // wider than the caption: the side padding goes
    EXPECT_EQ (narrow.getPosition(), juce::Point<int> (0, 0));
    MessageLoop::pump (20);
    EXPECT_EQ (panel.getLocalPoint (&narrow, juce::Point<int>()), juce::Point<int> (10, 10));
    // With no side padding left, the container starts at the widget's own x; its height is 40 plus
    // 20 for the caption.
    EXPECT_EQ (narrow.getContainer()->getBounds(), juce::Rectangle<int> (10, 10, 160, 60));
}

TEST (ContainedComponent, DestroyingTheWidgetTakesItsDecorationOutOfThePanel)
{
    juce::Component panel;

    {
        Knob knob (labelXml ("label=\"Gain\""), { 0, 0, 40, 40 });
        panel.addAndMakeVisible (knob);
        knob.setTopLeftPosition (5, 5); // leaves a position update pending
        // The one child is the container; the knob is inside it.
        EXPECT_EQ (panel.getNumChildComponents(), 1);
    }

    EXPECT_EQ (panel.getNumChildComponents(), 0);
    // Lets the message loop run after the widget is gone, so the update left pending above must
    // not reach the destroyed knob.
    MessageLoop::pump (20);
}
