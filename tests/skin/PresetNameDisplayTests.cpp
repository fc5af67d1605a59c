/*
 * Drives a preset name display with parsed attributes and hand-made mouse events, then checks its
 * text, arrow layout, colours, reported actions and menu items. The fixture's two listeners append
 * to one shared string array, so a single comparison covers who was told, what and in which order.
 * Action numbers are bits: 1 and 2 are the arrows, 4 the name click, and 8 to 64 the menu
 * commands. The last test uses a real desktop window, because there the menu must open, take key
 * presses and close through the message loop.
 */
#include <gtest/gtest.h>

#include "skin/DisplayTestSupport.h"
#include "skin/PresetNameDisplay.h"
#include "support/DisplayTests.h"
#include "support/JucePrinters.h"
#include "support/MemorySkin.h"
#include "support/MessageLoop.h"
#include "ui/DefaultLookAndFeel.h"
#include "ui/IconButton.h"
#include "ui/ScaledGui.h"
#include "ui/UiColourIds.h"

namespace
{
const auto left = juce::ModifierKeys::leftButtonModifier;
const auto right = juce::ModifierKeys::rightButtonModifier;
const auto shift = juce::ModifierKeys::shiftModifier;

// Writes each action as the listener's name followed by its number, as in "second:4". The heard
// array is not owned and starts out null, so it must be set before the display reports anything.
struct Actions : public PresetNameDisplay::Listener
{
    explicit Actions (juce::String nameToUse) : name (std::move (nameToUse)) {}

    void presetNameAction (PresetNameDisplay*, int action) override { heard->add (name + juce::String (action)); }

    juce::String name;
    juce::StringArray* heard = nullptr;
};

struct PresetNameDisplayTest : ::testing::Test
{
    PresetNameDisplayTest()
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&laf);
        parameters.get ("Preset Name")->setValueFromText ("Bass/Warm Low", false);
        first.heard = second.heard = &heard;
    }

    // The body runs before the members are destroyed, so the default is withdrawn while laf still
    // exists.
    ~PresetNameDisplayTest() override { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    // The display is fixed at 200 x 30, which the pixel values in the tests rely on. The caller
    // owns it and lets it go before the fixture ends, so both listeners outlive it.
    std::unique_ptr<PresetNameDisplay> make (const juce::String& attributes)
    {
        auto display = std::make_unique<PresetNameDisplay> (
            elementOf ("<PresetNameDisplay name=\"PresetName\" w=\"200\" h=\"30\" " + attributes + "/>"), skin);
        display->addListener (&first);
        display->addListener (&second);
        return display;
    }

    // Hands the event straight to the display even when it originates on an arrow. x counts from
    // the left edge of the component the event is on.
    void press (PresetNameDisplay& display, juce::Component& on, float x, int mods)
    {
        display.mouseDown (mouseEventOn (on, { x, 5.0f }, mods));
    }

    /** The ids and texts of the menu's items, separators as "-". */
    static juce::StringArray itemsOf (const juce::PopupMenu& menu)
    {
        juce::StringArray items;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            // A usable command reads "16 Init"; a disabled or ticked one gets a suffix, so
            // comparing whole strings also proves that the items are enabled and unticked.
            items.add (item.isSeparator ? juce::String ("-")
                                        : juce::String (item.itemID) + " " + item.text +
                                              (item.isEnabled ? "" : " disabled") + (item.isTicked ? " ticked" : ""));
        }

        return items;
    }

    DefaultLookAndFeel laf;
    SkinTestParameters parameters;
    MemorySkin skin { &parameters.manager };
    juce::StringArray heard;
    Actions first { "first:" }, second { "second:" };
};
} // namespace

TEST_F (PresetNameDisplayTest, ShowsThePresetNameAfterTheLastSlash)
{
    auto* name = parameters.get ("Preset Name");
    const auto display = make ("param=\"Preset Name\" placeholder=\"No preset\"");

    ASSERT_EQ (display->getParameter(), name);
    EXPECT_EQ (display->getText(), "Warm Low") << "bound after the display exists, so its own rule shows the value";

    const struct
    {
        const char* value;
        const char* shown;
    } cases[] = { { "Plain", "Plain" }, { "A/B/Deep", "Deep" }, { "Folder/", "" }, { "", "" } };

    for (const auto& c : cases)
    {
        name->setValueFromText (c.value, true);
        // The new text may reach the display only once messages have run. The result of the wait
        // is ignored because the comparison below reports a timeout with both texts.
        MessageLoop::pumpUntil ([&] { return display->getText() == c.shown; }, 1000);
        EXPECT_EQ (display->getText(), c.shown) << c.value;
    }
}

TEST_F (PresetNameDisplayTest, BindsOnlyTextParameters)
{
    for (const auto* other : { "Gain", "Active", "Mode", "Missing" })
    {
        const auto display = make (juce::String ("param=\"") + other + "\"");
        EXPECT_EQ (display->getParameter(), nullptr) << other;
        EXPECT_EQ (display->getText(), "") << other;
    }
}

TEST_F (PresetNameDisplayTest, ArrowsSitInsideTheRightEdgeAndNarrowTheTextArea)
{
    const auto display = make ("showPrevNext=\"1\"");
    auto* previous = display->getPreviousArrow();
    auto* next = display->getNextArrow();

    EXPECT_EQ (display->enabledActions, 1 + 2 + 4);
    // Next ends at the right edge, 175 + 25 = 200, and previous ends at 148 + 25 = 173, which
    // leaves a gap of 2.
    EXPECT_EQ (next->getBounds(), juce::Rectangle<int> (175, 2, 25, 25));
    EXPECT_EQ (previous->getBounds(), juce::Rectangle<int> (148, 2, 25, 25));
    EXPECT_FALSE (previous->isVisible());
    EXPECT_EQ (display->getTextArea(), juce::Rectangle<float> (0.0f, 0.0f, 200.0f, 30.0f));

    display->mouseEnter (mouseEventOn (*display, { 5.0f, 5.0f }, 0));
    EXPECT_TRUE (previous->isVisible() && next->isVisible());
    // Hovering cuts the text area to 200 - 58.25 = 141.75, which is 6.25 short of the previous
    // arrow at 148, so the name cannot run under the arrows.
    EXPECT_FLOAT_EQ (display->getTextArea().getRight(), 200.0f - 58.25f);

    display->mouseExit (mouseEventOn (*display, { 5.0f, 5.0f }, 0));
    EXPECT_FALSE (previous->isVisible() || next->isVisible());

    // Without "showPrevNext" the arrows never show.
    const auto plain = make ("");
    EXPECT_EQ (plain->enabledActions, 4);
    plain->mouseEnter (mouseEventOn (*plain, { 5.0f, 5.0f }, 0));
    EXPECT_FALSE (plain->getPreviousArrow()->isVisible());
    EXPECT_EQ (plain->getTextArea(), juce::Rectangle<float> (0.0f, 0.0f, 200.0f, 30.0f));
}

TEST_F (PresetNameDisplayTest, ArrowColoursFallBackOnTheTextColour)
{
    // With neither arrow colour given, normal is the text colour at alpha 80 (hex) and over is the
    // full text colour. Giving only the over colour raises normal to the full text colour, and
    // giving only the normal colour leaves over at the text colour. With both given, the text
    // colour plays no part.
    const struct
    {
        const char* attributes;
        juce::uint32 normal, over;
    } cases[] = {
        { "txtCol=\"FF204060\"", 0x80204060, 0xff204060 },
        { "txtCol=\"FF204060\" prevNextOverCol=\"FFFF0000\"", 0xff204060, 0xffff0000 },
        { "txtCol=\"FF204060\" prevNextNormalCol=\"FF00FF00\"", 0xff00ff00, 0xff204060 },
        { "prevNextNormalCol=\"FF00FF00\" prevNextOverCol=\"FFFF0000\"", 0xff00ff00, 0xffff0000 },
    };

    for (const auto& c : cases)
    {
        const auto display = make (c.attributes);

        for (auto* arrow : { display->getPreviousArrow(), display->getNextArrow() })
        {
            EXPECT_EQ (arrow->findColour (UiColourIds::iconButtonNormal), juce::Colour (c.normal)) << c.attributes;
            EXPECT_EQ (arrow->findColour (UiColourIds::iconButtonOver), juce::Colour (c.over)) << c.attributes;
        }
    }

    // A later change of the text colour reaches the arrows.
    const auto display = make ("");
    display->setColour (UiColourIds::textDisplayText, juce::Colour (0xff112233));
    EXPECT_EQ (display->getNextArrow()->findColour (UiColourIds::iconButtonNormal), juce::Colour (0x80112233));
}

TEST_F (PresetNameDisplayTest, ReportsArrowsAndNameClicksToEveryListenerLastAddedFirst)
{
    const auto display = make ("showPrevNext=\"1\"");
    int previousHook = 0, nextHook = 0;
    display->onPreviousSecondaryClick = [&] { ++previousHook; };
    display->onNextSecondaryClick = [&] { ++nextHook; };
    // Hovering shows the arrows and narrows the text area to 141.75, which the presses at 150 and
    // 174 below depend on.
    display->mouseEnter (mouseEventOn (*display, { 5.0f, 5.0f }, 0));

    press (*display, *display->getPreviousArrow(), 5.0f, left);
    press (*display, *display->getNextArrow(), 5.0f, left);
    press (*display, *display, 10.0f, left);
    EXPECT_EQ (heard, juce::StringArray ({ "second:1", "first:1", "second:2", "first:2", "second:4", "first:4" }));

    // Secondary presses on an arrow call its hook only; presses beside or between the arrows do nothing.
    heard.clear();
    press (*display, *display->getPreviousArrow(), 5.0f, right);
    press (*display, *display->getNextArrow(), 5.0f, left | shift);
    // Both points lie right of the text area and the events come from the display itself, so they
    // count neither as a name click nor as an arrow press, although 150 is within the previous
    // arrow's bounds.
    press (*display, *display, 150.0f, left);
    press (*display, *display, 174.0f, left);
    EXPECT_TRUE (heard.isEmpty());
    EXPECT_EQ (previousHook, 1);
    EXPECT_EQ (nextHook, 1);

    // Arrow actions are reported whatever the enabled bits hold; the name click needs bit 4.
    display->enabledActions = 1 + 2;
    press (*display, *display->getNextArrow(), 5.0f, left);
    press (*display, *display, 10.0f, left);
    EXPECT_EQ (heard, juce::StringArray ({ "second:2", "first:2" }));

    heard.clear();
    display->removeListener (&second);
    press (*display, *display->getPreviousArrow(), 5.0f, left);
    EXPECT_EQ (heard, juce::StringArray ({ "first:1" }));
}

TEST_F (PresetNameDisplayTest, TheMenuOffersTheEnabledCommandsInOrder)
{
    const auto display = make ("");
    EXPECT_EQ (itemsOf (display->createActionMenu()), juce::StringArray());

    display->enabledActions |= 16 + 32;
    EXPECT_EQ (itemsOf (display->createActionMenu()), juce::StringArray ({ "16 Init", "32 Reload" }));

    // Save comes first although its bit is set last: the order is the menu's own. The separator
    // sets Set Name apart from the commands before it.
    display->enabledActions |= 8 + 64;
    EXPECT_EQ (itemsOf (display->createActionMenu()),
               juce::StringArray ({ "8 Save", "16 Init", "32 Reload", "-", "64 Set Name" }));

    // A menu does not start with a separator.
    display->enabledActions = 64;
    EXPECT_EQ (itemsOf (display->createActionMenu()), juce::StringArray ({ "64 Set Name" }));
}

TEST_F (PresetNameDisplayTest, SecondaryPressOnTheNameReportsNothingWithoutMenuCommands)
{
    const auto display = make ("");
    press (*display, *display, 10.0f, right);
    press (*display, *display, 10.0f, left | shift);
    // Gives a menu opened asynchronously the chance to appear, so that the modal count below means
    // something.
    MessageLoop::pump();
    EXPECT_TRUE (heard.isEmpty());
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
}

//======================================================================================================================
TEST (PresetNameMenuOnDisplay, ChoosingACommandReportsItsNumberAndDismissingReportsNothing)
{
    ASSERT_TRUE (DisplayTests::prepare()) << "needs an X display (run under xvfb-run)";

    DisplayTests::ExclusiveDisplay exclusive;
    DefaultLookAndFeel laf;
    juce::LookAndFeel::setDefaultLookAndFeel (&laf);

    // Inside an editor the menu lines up with a stand-in target, which must live as long as the menu.
    struct Editor : juce::Component, ScaledGui
    {
    } editor;
    editor.setSize (300, 100);

    MemorySkin skin;
    PresetNameDisplay display (elementOf ("<PresetNameDisplay w=\"200\" h=\"30\"/>"), skin);
    editor.addAndMakeVisible (display);
    juce::StringArray heard;
    Actions actions { "" };
    actions.heard = &heard;
    display.addListener (&actions);
    display.enabledActions |= 16 + 32;
    editor.addToDesktop (0);
    editor.setVisible (true);
    editor.setWantsKeyboardFocus (true);
    editor.toFront (true);
    editor.grabKeyboardFocus();
    ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return editor.hasKeyboardFocus (true); })) << "a menu needs the focus";

    // The press returns before the menu is up, so the wait for a modal component tells whether it
    // opened; a false result is a timeout.
    const auto openMenu = [&]
    {
        display.mouseDown (mouseEventOn (display, { 10.0f, 5.0f }, right));
        return MessageLoop::pumpUntil ([] { return juce::Component::getNumCurrentlyModalComponents() > 0; });
    };

    ASSERT_TRUE (openMenu());
    // The desktop lists its windows from back to front, so the last one is the menu that has just
    // opened. The check against the editor catches the case where no new window came up in front.
    auto* menuWindow = juce::Desktop::getInstance().getComponent (juce::Desktop::getInstance().getNumComponents() - 1);
    ASSERT_NE (menuWindow, &editor);

    MessageLoop::pump (300);
    ASSERT_GT (juce::Component::getNumCurrentlyModalComponents(), 0) << "the menu stays open until a choice is made";

    // The first down key highlights "16 Init", the second "32 Reload", and return chooses it,
    // hence the single entry "32".
    menuWindow->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    menuWindow->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    menuWindow->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return ! heard.isEmpty(); }));
    EXPECT_EQ (heard, juce::StringArray ({ "32" }));

    heard.clear();
    ASSERT_TRUE (openMenu());
    juce::PopupMenu::dismissAllActiveMenus();
    MessageLoop::pumpUntil ([] { return juce::Component::getNumCurrentlyModalComponents() == 0; });
    // Runs messages a little longer after the menu has gone, so that a late callback would still
    // be caught in heard.
    MessageLoop::pump (100);
    EXPECT_TRUE (heard.isEmpty());

    editor.removeFromDesktop();
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
