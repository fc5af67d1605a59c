#include <gtest/gtest.h>
#include <optional>

#include "support/DisplayTests.h"
#include "support/MessageLoop.h"
#include "ui/ClickFocusKeeper.h"

namespace
{
/** A component that takes the focus and every key, as a results list does. */
struct KeyTaker : public juce::Component
{
    KeyTaker() { setWantsKeyboardFocus (true); }

    bool keyPressed (const juce::KeyPress& key) override
    {
        typed += key.getTextCharacter();
        return true;
    }

    juce::String typed;
};

/** A button-like area that takes no focus itself; its release focuses another component, as a button opening a
    dialog does. */
struct Opener : public juce::Component
{
    Opener() { setMouseClickGrabsKeyboardFocus (false); }

    void mouseUp (const juce::MouseEvent&) override
    {
        if (toFocus != nullptr)
            toFocus->grabKeyboardFocus();
    }

    juce::Component* toFocus = nullptr;
};

/**
    A window on the X server with two text fields, a focus-taking list, a plain area and an opener. It replays what a
    window manager does around each press: the window loses the system focus, the press arrives, the window regains
    the focus.
*/
class FocusWindow : public juce::Component
{
public:
    FocusWindow()
    {
        const std::pair<juce::Component*, const char*> children[] = { { &field, "field" },
                                                                      { &secondField, "second field" },
                                                                      { &list, "list" },
                                                                      { &plainArea, "plain area" },
                                                                      { &opener, "opener" } };

        for (auto [child, id] : children)
        {
            child->setComponentID (id);
            addAndMakeVisible (child);
        }

        field.setBounds (10, 10, 200, 24);
        secondField.setBounds (10, 40, 200, 24);
        list.setBounds (10, 70, 200, 100);
        plainArea.setBounds (220, 10, 100, 100);
        plainArea.setMouseClickGrabsKeyboardFocus (false);
        opener.setBounds (220, 120, 100, 50);
        opener.toFocus = &secondField;
        setSize (340, 180);
    }

    ~FocusWindow() override { removeFromDesktop(); }

    /** Shows the window with the list focused; false when the window does not get the system focus. */
    bool open()
    {
        addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        setVisible (true);
        toFront (true);

        // The window system's focus events arrive late on a busy machine; until they have, they could still move
        // the focus in the middle of a test.
        if (! MessageLoop::pumpUntil (
                [this] { return getPeer() != nullptr && getPeer()->isFocused() && hasKeyboardFocus (true); }))
            return false;

        MessageLoop::pump (500);
        return reset();
    }

    /** Empties the fields and the list's keys and focuses the list, ready for the next round trip. */
    bool reset()
    {
        field.clear();
        secondField.clear();
        list.typed.clear();
        list.grabKeyboardFocus();
        MessageLoop::pump (20);
        return list.hasKeyboardFocus (false);
    }

    /** Focus lost by the window, a press and release on the component, focus regained; then the loop runs. A
        button held down sees the regain before its release. */
    void clickThroughFocusRoundTrip (juce::Component& target, bool regainBeforeRelease = false)
    {
        auto* peer = getPeer();
        peer->handleFocusLoss();
        const auto position = getLocalPoint (&target, target.getLocalBounds().getCentre()).toFloat();
        const auto time = juce::Time::currentTimeMillis();
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position,
                                juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, time);

        if (regainBeforeRelease)
        {
            peer->handleFocusGain();
            MessageLoop::pump (50);
        }

        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, juce::ModifierKeys(), 0.0f,
                                0.0f, time + 100);

        if (! regainBeforeRelease)
            peer->handleFocusGain();

        MessageLoop::pump (50);
    }

    void type (const juce::String& text)
    {
        for (auto c : text)
            getPeer()->handleKeyPress (juce::KeyPress ((int) c, 0, c));

        MessageLoop::pump (20);
    }

    /** The text that reached the component of that ID. */
    juce::String keysReceivedBy (const juce::String& id)
    {
        if (auto* editor = dynamic_cast<juce::TextEditor*> (findChildWithID (id)))
            return editor->getText();

        return id == list.getComponentID() ? list.typed : juce::String();
    }

    juce::TextEditor field, secondField;
    KeyTaker list;
    juce::Component plainArea;
    Opener opener;
};

class ClickFocusKeeperDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! DisplayTests::prepare())
            GTEST_SKIP() << "no X display";
    }

    const DisplayTests::ExclusiveDisplay exclusive;
};
} // namespace

TEST_F (ClickFocusKeeperDisplay, KeysGoWhereTheClickPutTheFocusThoughTheWindowRegainsIt)
{
    const struct
    {
        const char* what;
        bool withKeeper;
        const char* clicked;
        bool regainBeforeRelease;
        const char* receiver;
    } cases[] = {
        { "a clicked field", true, "field", false, "field" },
        { "a field held down through the regain", true, "field", true, "field" },
        { "without the keeper the regain hands the focus back", false, "field", false, "list" },
        { "a click that focuses nothing leaves the regain alone", true, "plain area", false, "list" },
        { "a field focused by the release", true, "opener", false, "second field" },
    };

    FocusWindow window;
    ASSERT_TRUE (window.open());

    for (const auto& c : cases)
    {
        std::optional<ClickFocusKeeper> keeper;

        if (c.withKeeper)
            keeper.emplace (window);

        ASSERT_TRUE (window.reset()) << c.what;
        window.clickThroughFocusRoundTrip (*window.findChildWithID (c.clicked), c.regainBeforeRelease);
        window.type ("vo");

        for (auto* id : { "field", "second field", "list" })
            EXPECT_EQ (window.keysReceivedBy (id), juce::String (id) == c.receiver ? "vo" : "") << c.what << ": " << id;

        EXPECT_TRUE (window.findChildWithID (c.receiver)->hasKeyboardFocus (false)) << c.what;
    }
}

TEST_F (ClickFocusKeeperDisplay, LeavesOtherMovesOfTheFocusAlone)
{
    // Tab or Return moving on from the clicked field.
    const struct
    {
        const char* what;
        int delayMs;
        const char* movedTo;
    } cases[] = {
        { "soon after the click, to a component the window does not remember", 0, "second field" },
        { "well after the click, to the remembered list", (int) ClickFocusKeeper::regainWindowMs + 200, "list" },
    };

    FocusWindow window;
    ASSERT_TRUE (window.open());

    for (const auto& c : cases)
    {
        const ClickFocusKeeper keeper (window);
        ASSERT_TRUE (window.reset()) << c.what;
        window.clickThroughFocusRoundTrip (window.field);
        ASSERT_TRUE (window.field.hasKeyboardFocus (false)) << c.what;

        MessageLoop::pump (c.delayMs);
        window.findChildWithID (c.movedTo)->grabKeyboardFocus();
        MessageLoop::pump (50);
        window.type ("vo");

        EXPECT_EQ (window.keysReceivedBy (c.movedTo), "vo") << c.what;
    }
}

TEST_F (ClickFocusKeeperDisplay, ActsOnlyWhileItWatchesTheWindow)
{
    FocusWindow window;
    ASSERT_TRUE (window.open());

    // Deleted before the click, it must have taken its listeners with it; another window's keeper has no say here.
    {
        const ClickFocusKeeper gone (window);
    }

    juce::Component otherWindow;
    const ClickFocusKeeper otherKeeper (otherWindow);

    window.clickThroughFocusRoundTrip (window.field);
    window.type ("vo");
    EXPECT_EQ (window.list.typed, "vo");
}
