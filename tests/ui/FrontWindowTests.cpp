/*
 * Tests how an owner component stacks, places and closes the windows shown over it. A window is
 * shown through a static call that starts from some component, finds the nearest FrontWindow above
 * it and adds an entry there. Closing, hiding or deleting the window removes the entry and tells
 * the component that showed it, if that is a living Callback. The last argument is the mode: 0 is
 * a pop-up, 1 stays open without a veil, and 2 and 3 veil the owner. The display tests send mouse,
 * focus and key events through a real peer.
 */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "support/DisplayTests.h"
#include "support/KeyTaker.h"
#include "support/MessageLoop.h"
#include "ui/FrontWindow.h"

namespace
{
// An owner of 1000 x 600, the size behind the positions expected below. Component is listed first
// among the bases, so it is already built when FrontWindow receives the reference to it.
struct Editor : public juce::Component, public FrontWindow
{
    Editor() : FrontWindow (static_cast<juce::Component&> (*this)) { setSize (1000, 600); }
    // Closes the windows while the Editor is still whole; once this body ends, its bases are taken
    // apart.
    ~Editor() override { closeAll(); }
};

// Keeps every closing it is told of, in order, so tests can check the number of calls as well as
// their arguments. The pointers are stored only for comparison, since a window may be gone by the
// time they are read.
struct Recorder : public juce::Component, public FrontWindow::Callback
{
    struct Closed
    {
        juce::Component* window;
        juce::Component* clicked;
    };

    void frontWindowClosed (juce::Component* window, juce::Component* clicked) override
    {
        closed.push_back ({ window, clicked });
    }

    std::vector<Closed> closed;
};

// The vector owns the window and the caller gets a plain pointer, which stays valid when the
// vector grows because only the unique_ptrs move. Tests declare the vector after the editor, so
// windows still open at the end of a test are deleted before their owner.
juce::Component* makeWindow (std::vector<std::unique_ptr<juce::Component>>& owned, int w = 200, int h = 100)
{
    owned.push_back (std::make_unique<juce::Component>());
    owned.back()->setSize (w, h);
    return owned.back().get();
}
} // namespace

TEST (FrontWindow, StacksWindowsInTheOrderTheyWereAddedAndTellsTheCaller)
{
    Editor editor;
    Recorder from;
    editor.addAndMakeVisible (from);
    std::vector<std::unique_ptr<juce::Component>> windows;
    auto* a = makeWindow (windows);
    auto* b = makeWindow (windows);

    // The caller is a child of the editor, so the owner has to be found by going up from it.
    FrontWindow::show (&from, a, 1);
    FrontWindow::show (&from, b, 1);

    ASSERT_EQ (editor.getNumWindows(), 2);
    EXPECT_EQ (editor.getWindow (0), a);
    EXPECT_EQ (editor.getWindow (1), b);
    EXPECT_EQ (a->getParentComponent(), &editor);
    // A higher child index is drawn further in front, so the window added last covers the earlier
    // one.
    EXPECT_GT (editor.getIndexOfChildComponent (b), editor.getIndexOfChildComponent (a));

    EXPECT_TRUE (FrontWindow::close (a));
    EXPECT_FALSE (a->isVisible());
    EXPECT_EQ (a->getParentComponent(), nullptr);
    ASSERT_EQ (from.closed.size(), 1u);
    EXPECT_EQ (from.closed[0].window, a);
    // No click closed the window, so no clicked component is named.
    EXPECT_EQ (from.closed[0].clicked, nullptr);

    // close() has already removed the entry, so a second removal reports false and leaves b alone.
    EXPECT_FALSE (editor.removeWindow (a)) << "a window without an entry";
    EXPECT_EQ (editor.getNumWindows(), 1);
}

TEST (FrontWindow, PlacesByAnchorsAndKeepsWindowsInsideTheOwner)
{
    struct PlaceCase
    {
        const char* name;
        juce::Justification windowJust, anchorJust;
        juce::Point<int> offset;
        int w, h;
        juce::Point<int> expected;
    };

    // The owner is 1000 x 600 and the anchor covers x 100 to 250 and y 100 to 130. Centred gives
    // (1000 - 200) / 2 = 400 and (600 - 100) / 2 = 250. Below the bottom-left corner gives 100 and
    // 130 + 2 = 132. Matching right edges gives 250 - 200 = 50. The offset of 900 would lead to
    // 1150, 1030, which is pulled back to 1000 - 200 = 800 and 600 - 100 = 500.
    const PlaceCase cases[] = {
        { "centred", juce::Justification::centred, juce::Justification::centred, {}, 200, 100, { 400, 250 } },
        { "below the anchor's bottom-left",
          juce::Justification::topLeft,
          juce::Justification::bottomLeft,
          { 0, 2 },
          200,
          100,
          { 100, 132 } },
        { "left of the anchor's right edge",
          juce::Justification::topRight,
          juce::Justification::topRight,
          {},
          200,
          100,
          { 50, 100 } },
        { "pushed back inside at the bottom right",
          juce::Justification::topLeft,
          juce::Justification::bottomRight,
          { 900, 900 },
          200,
          100,
          { 800, 500 } },
        { "larger than the owner goes to the top-left",
          juce::Justification::centred,
          juce::Justification::centred,
          {},
          1200,
          700,
          { 0, 0 } },
    };

    for (const auto& c : cases)
    {
        Editor editor;
        juce::Component anchor;
        editor.addAndMakeVisible (anchor);
        anchor.setBounds (100, 100, 150, 30);
        juce::Component window;
        window.setSize (c.w, c.h);

        // Only the case named "centred" passes no anchor and so is placed against the owner
        // itself. The oversized window is centred on the anchor, which would put it at negative
        // coordinates, and ends at 0, 0.
        FrontWindow::showRelativeTo (&editor, &window, juce::String (c.name) == "centred" ? nullptr : &anchor,
                                     c.windowJust, c.anchorJust, c.offset, 1);

        EXPECT_EQ (window.getPosition(), c.expected) << c.name;
        EXPECT_EQ (window.getParentComponent(), &editor) << c.name;
    }
}

TEST (FrontWindow, PlacesAScaledWindowByItsScaledSize)
{
    Editor editor;
    juce::Component window;
    window.setSize (200, 100);
    window.setTransform (juce::AffineTransform::scale (2.0f));

    FrontWindow::showCentred (&editor, &window, 3);

    // At scale 2 the window covers 400 x 200, so its centred corner lies at 300, 200 in the
    // editor. The transform scales the position too, so the position to set is half of that: 150,
    // 100.
    EXPECT_EQ (window.getPosition(), juce::Point<int> (150, 100));
    EXPECT_EQ (editor.getLocalArea (&window, window.getLocalBounds()), juce::Rectangle<int> (300, 200, 400, 200));
}

TEST (FrontWindow, ASecondPopupClosesTheFirstButNotPersistentWindows)
{
    Editor editor;
    Recorder from;
    editor.addAndMakeVisible (from);
    std::vector<std::unique_ptr<juce::Component>> windows;
    auto* persistent = makeWindow (windows);
    auto* first = makeWindow (windows);
    auto* second = makeWindow (windows);

    FrontWindow::show (&from, persistent, 1);
    FrontWindow::show (&from, first, 0);
    FrontWindow::show (&from, second, 0);

    // Showing the second pop-up closes the first and reports it at once, without a click to name.
    // The window in mode 1 and the second pop-up remain.
    ASSERT_EQ (from.closed.size(), 1u);
    EXPECT_EQ (from.closed[0].window, first);
    EXPECT_EQ (from.closed[0].clicked, nullptr);
    EXPECT_EQ (editor.getNumWindows(), 2);

    // A new component starts out invisible, so it is shown first; hiding it would otherwise change
    // nothing and notify nobody.
    editor.setVisible (true);
    editor.setVisible (false);
    EXPECT_EQ (editor.getNumWindows(), 1) << "hiding the owner closes only pop-ups";
    EXPECT_EQ (editor.getWindow (0), persistent);
}

TEST (FrontWindow, ADialogOverAPopupLeavesThePopupOpenUnderTheVeil)
{
    Editor editor;
    std::vector<std::unique_ptr<juce::Component>> windows;
    auto* popup = makeWindow (windows);
    auto* dialog = makeWindow (windows);

    FrontWindow::show (&editor, popup, 0);
    // Only another pop-up closes a pop-up; a window in mode 3 is put on top of it.
    FrontWindow::show (&editor, dialog, 3);

    EXPECT_EQ (editor.getNumWindows(), 2);
    EXPECT_TRUE (editor.isVeiled());
    EXPECT_TRUE (popup->isVisible());
}

TEST (FrontWindow, TheVeilStaysWhileAnyVeiledWindowIsShown)
{
    Editor editor;
    std::vector<std::unique_ptr<juce::Component>> windows;
    auto* report = makeWindow (windows);
    auto* dialog = makeWindow (windows);

    FrontWindow::show (&editor, report, 2);
    FrontWindow::show (&editor, dialog, 3);
    EXPECT_TRUE (editor.isVeiled());

    // The veil depends on the windows that remain, not on the one that closes: the report in mode
    // 2 still needs it.
    FrontWindow::close (dialog);
    EXPECT_TRUE (editor.isVeiled()) << "the report is still shown";

    FrontWindow::close (report);
    EXPECT_FALSE (editor.isVeiled());
}

TEST (FrontWindow, ShowingTheSameWindowAgainLeavesOneEntry)
{
    Editor editor;
    Recorder from;
    editor.addAndMakeVisible (from);
    std::vector<std::unique_ptr<juce::Component>> windows;
    auto* window = makeWindow (windows);

    // The second call with the same mode must not add an entry, or one close() would leave the
    // other behind.
    FrontWindow::show (&from, window, 3);
    FrontWindow::show (&from, window, 3);
    EXPECT_EQ (editor.getNumWindows(), 1);

    // Changing from mode 3 to 1 also lifts the veil, as no veiled window is left.
    FrontWindow::show (&from, window, 1);
    EXPECT_EQ (editor.getNumWindows(), 1) << "another mode replaces the entry";
    EXPECT_FALSE (editor.isVeiled());

    FrontWindow::close (window);
    EXPECT_EQ (editor.getNumWindows(), 0);
    // Three calls to show() and one close give one notification, so replacing an entry does not
    // count as closing it.
    EXPECT_EQ (from.closed.size(), 1u);
}

TEST (FrontWindow, HidingOrDeletingAWindowTakesItOffTheStack)
{
    // Reads the window's name inside the callback, which works only while the window still exists.
    // Storing the text and not the pointer lets the test check it after the window is deleted.
    struct NameReader : public Recorder
    {
        juce::StringArray seen;
        void frontWindowClosed (juce::Component* window, juce::Component* clicked) override
        {
            seen.add (window->getName());
            Recorder::frontWindowClosed (window, clicked);
        }
    };

    Editor editor;
    NameReader from;
    editor.addAndMakeVisible (from);
    std::vector<std::unique_ptr<juce::Component>> windows;
    auto* hidden = makeWindow (windows);
    auto* deleted = makeWindow (windows);
    hidden->setName ("hidden");
    deleted->setName ("deleted");

    FrontWindow::show (&from, hidden, 3);
    FrontWindow::show (&from, deleted, 1);

    // Neither window goes through close(): the first is just hidden, and pop_back() deletes the
    // second, which was added last.
    hidden->setVisible (false);
    windows.pop_back();

    EXPECT_EQ (editor.getNumWindows(), 0);
    EXPECT_EQ (from.seen, juce::StringArray ({ "hidden", "deleted" })) << "the window is still valid in the call";
    EXPECT_FALSE (editor.isVeiled());
}

TEST (FrontWindow, ACallbackDeletedBeforeItsWindowIsNotCalled)
{
    Editor editor;
    auto from = std::make_unique<Recorder>();
    editor.addAndMakeVisible (*from);
    juce::Component window;
    window.setSize (10, 10);

    FrontWindow::show (from.get(), &window, 3);
    // The caller dies while its window is open, so the entry must not keep a pointer to it that
    // closing would then use.
    from.reset();

    EXPECT_TRUE (FrontWindow::close (&window));
    EXPECT_EQ (editor.getNumWindows(), 0);
}

TEST (FrontWindow, DeletingTheOwnerClosesItsWindows)
{
    auto editor = std::make_unique<Editor>();
    juce::Component window;
    FrontWindow::show (editor.get(), &window, 3);

    // The window belongs to the test and outlives the editor, so it must be detached and not left
    // with a deleted parent.
    editor.reset();

    EXPECT_EQ (window.getParentComponent(), nullptr);
}

TEST (FrontWindow, FindReturnsTheNearestOwner)
{
    Editor editor;
    juce::Component child, grandChild, outside;
    editor.addAndMakeVisible (child);
    child.addAndMakeVisible (grandChild);

    // The search goes up through the parents and counts the starting component itself, so the
    // editor finds itself. With no owner above it, or with null, the result is null, and close()
    // then returns false.
    EXPECT_EQ (FrontWindow::find (&grandChild), &editor);
    EXPECT_EQ (FrontWindow::find (&editor), &editor);
    EXPECT_EQ (FrontWindow::find (&outside), nullptr);
    EXPECT_EQ (FrontWindow::find (nullptr), nullptr);
    EXPECT_FALSE (FrontWindow::close (&outside));
}

//==============================================================================
namespace
{
/** Presses the left button at a point of the editor through its peer, as the operating system would. */
void pressAt (juce::Component& editor, juce::Point<int> position)
{
    auto* peer = editor.getPeer();
    // A component has a peer only once it is on the desktop. A failed assertion leaves this helper
    // only; the calling test goes on.
    ASSERT_NE (peer, nullptr);
    const auto pos = position.toFloat();
    const auto time = juce::Time::currentTimeMillis();
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, pos,
                            juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, time);
    // The same position without any button held is the release, 10 ms later, so the next press
    // starts afresh.
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, pos, juce::ModifierKeys(), 0.0f, 0.0f,
                            time + 10);
}
} // namespace

TEST (FrontWindowDisplay, APopupClosesOnAClickOutsideAndNamesTheClickedComponent)
{
    ASSERT_TRUE (DisplayTests::prepare()) << "needs an X display (run under xvfb-run)";
    const DisplayTests::ExclusiveDisplay exclusive;

    Editor editor;
    Recorder from;
    editor.addAndMakeVisible (from);
    from.setBounds (600, 400, 100, 100);
    juce::Component popup, popupChild;
    popup.setBounds (0, 0, 200, 100);
    popup.addAndMakeVisible (popupChild);
    popupChild.setBounds (10, 10, 50, 50);
    // Puts the editor on the desktop, which gives it the peer that pressAt() needs.
    editor.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor.setVisible (true);

    FrontWindow::show (&from, &popup, 0);
    MessageLoop::pump (50);

    // The pop-up covers 200 x 100 from the corner and its child x and y 10 to 59, so 20, 20 hits
    // the child and not the pop-up itself.
    pressAt (editor, { 20, 20 });
    EXPECT_TRUE (popup.isVisible()) << "a press inside a child of the pop-up keeps it open";
    EXPECT_EQ (editor.getNumWindows(), 1);

    // Lies inside the recorder, which starts at 600, 400 and is 100 wide and high, so the recorder
    // is both the one told and the component named as clicked.
    pressAt (editor, { 650, 450 });
    EXPECT_EQ (editor.getNumWindows(), 0);
    ASSERT_EQ (from.closed.size(), 1u);
    EXPECT_EQ (from.closed[0].clicked, &from);

    editor.removeFromDesktop();
}

TEST (FrontWindowDisplay, ThePressThatOpensAPopupDoesNotCloseIt)
{
    ASSERT_TRUE (DisplayTests::prepare()) << "needs an X display (run under xvfb-run)";
    const DisplayTests::ExclusiveDisplay exclusive;

    Editor editor;
    juce::Component popup;
    popup.setBounds (0, 0, 100, 100);

    // Shows the pop-up from within mouseDown(), while the press that caused it is still being
    // handled. That press lies outside the pop-up, at 520, 520 against an area of 100 x 100 at the
    // corner, so it could be mistaken for a click outside.
    struct Opener : public juce::Component
    {
        juce::Component* popup = nullptr;
        void mouseDown (const juce::MouseEvent&) override { FrontWindow::show (this, popup, 0); }
    } opener;
    opener.popup = &popup;
    editor.addAndMakeVisible (opener);
    opener.setBounds (500, 500, 50, 50);
    editor.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor.setVisible (true);
    MessageLoop::pump (20);

    pressAt (editor, { 520, 520 });
    // Gives a closing that is put off to a later message the time to happen, so the checks below
    // would notice it.
    MessageLoop::pump (50);

    EXPECT_EQ (editor.getNumWindows(), 1);
    EXPECT_TRUE (popup.isVisible());

    editor.removeFromDesktop();
}

TEST (FrontWindowDisplay, AVeiledWindowKeepsTheKeysFromWhatLiesBehindIt)
{
    ASSERT_TRUE (DisplayTests::prepare()) << "needs an X display (run under xvfb-run)";
    const DisplayTests::ExclusiveDisplay exclusive;

    Editor editor;
    KeyTaker behind;
    behind.setBounds (10, 10, 100, 100);
    editor.addAndMakeVisible (behind);
    editor.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor.setVisible (true);
    editor.toFront (true);
    // The window system grants focus some time after toFront(), and the checks on keyboard focus
    // mean nothing until it has arrived.
    ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return editor.getPeer()->isFocused(); }));
    auto* peer = editor.getPeer();

    const struct
    {
        const char* what;
        bool windowWantsKeys;
    } cases[] = { { "a window that takes the keys", true }, { "a window that takes none", false } };

    for (const auto& c : cases)
    {
        KeyTaker window;
        window.setSize (200, 100);
        window.setWantsKeyboardFocus (c.windowWantsKeys);
        // Each round starts with the focus behind and no keys recorded; without this, the checks
        // that the focus has left it could pass for no reason.
        behind.grabKeyboardFocus();
        behind.typed.clear();
        ASSERT_TRUE (behind.hasKeyboardFocus (false)) << c.what;

        // Pumps first, since focus may be moved back by a later message. The component behind must
        // never hold the focus, while the window holds it only if it wants keys.
        const auto expectHeld = [&] (const char* step)
        {
            MessageLoop::pump (50);
            EXPECT_FALSE (behind.hasKeyboardFocus (false)) << c.what << ", " << step;
            EXPECT_EQ (window.hasKeyboardFocus (false), c.windowWantsKeys) << c.what << ", " << step;
        };

        FrontWindow::showCentred (&editor, &window, 3);
        expectHeld ("shown");

        // As code would.
        behind.grabKeyboardFocus();
        expectHeld ("focus moved behind it");
        FrontWindow::close (&window);

        // Opened from a pop-up menu that holds the system focus. Once the menu has gone, the window regains the
        // focus and hands it to the component it remembered, and keys may follow before any message runs.
        behind.grabKeyboardFocus();
        peer->handleFocusLoss();
        // Shown while the peer counts as unfocused, so the window cannot simply take the focus
        // now; it has to be settled when the focus comes back.
        FrontWindow::showCentred (&editor, &window, 3);
        peer->handleFocusGain();

        for (auto key : { 'a', 'b' })
            peer->handleKeyPress (juce::KeyPress (key, 0, key));

        // Nothing is pumped between the focus gain and the keys, so the keys must already be kept
        // from the component behind. A window that takes no keys gets none either: they are
        // dropped, and both strings stay empty.
        EXPECT_EQ (behind.typed, "") << c.what;
        EXPECT_EQ (window.typed, c.windowWantsKeys ? "ab" : "") << c.what;
        expectHeld ("opened from a menu");

        FrontWindow::close (&window);
        // With the window closed, the same call that was undone before must now succeed, so no
        // hold on the focus outlives the window.
        behind.grabKeyboardFocus();
        MessageLoop::pump (50);
        EXPECT_TRUE (behind.hasKeyboardFocus (false)) << c.what << ": closed, it holds nothing";
    }

    editor.removeFromDesktop();
}
