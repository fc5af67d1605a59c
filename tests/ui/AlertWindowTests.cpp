/*
 * Checks an alert window's size, texts, layout, answers and removal inside a test editor. Each
 * show function returns a raw pointer that the test gives to an owner at once, mostly the asker's
 * dialog. Clicks are only posted by triggerClick(), so the message loop has to run before their
 * effect is checked, while Escape is handed straight to keyPressed() and answers at once. An
 * answer may delete the window, so pointers into it are not used after that. The last test puts
 * the editor on a real display, because keyboard focus needs a native window.
 */
#include <algorithm>
#include <gtest/gtest.h>

#include "support/AlertAsker.h"
#include "support/DisplayTests.h"
#include "support/MessageLoop.h"
#include "support/TestEditor.h"
#include "ui/AlertWindow.h"

namespace
{
using Asker = AlertAsker<Vq7::AlertWindow>;

// Holds an editor with an asker that fills it. The editor is declared first and so destroyed last:
// it outlives the asker and the dialog that the asker owns.
struct AlertFixture : public ::testing::Test
{
    AlertFixture()
    {
        editor.addAndMakeVisible (asker);
        asker.setBounds (editor.getLocalBounds());
    }

    void clickCloseButton()
    {
        // A failed assertion leaves only this helper, not the test that called it.
        ASSERT_NE (asker.dialog, nullptr);
        for (auto* child : asker.dialog->getChildren())
            if (child->getName() == "CloseButton")
                static_cast<juce::Button*> (child)->triggerClick();

        MessageLoop::pump (20);
    }

    TestEditor editor;
    Asker asker;
};
} // namespace

TEST_F (AlertFixture, AMessageIsThreeHundredPixelsWideWithItsButtonAtTheRight)
{
    asker.dialog.reset (Vq7::AlertWindow::showMessage (&asker, "Title", "Short message.", nullptr));

    auto& dialog = *asker.dialog;
    // The 300 of the message plus 26 for both sides together. In the editor of 1000 by 600 this
    // puts the left edge at (1000 - 326) / 2 = 337.
    EXPECT_EQ (dialog.getWidth(), 326);
    EXPECT_EQ (dialog.getParentComponent(), &editor);
    EXPECT_TRUE (editor.isVeiled());
    ASSERT_EQ (dialog.getNumButtons(), 1);
    EXPECT_EQ (dialog.getButton (0)->getButtonText(), "OK");
    EXPECT_EQ (dialog.getButton (0)->getRight(), dialog.getContentArea().getRight());
    EXPECT_EQ (dialog.getButton (0)->getBottom(), dialog.getContentArea().getBottom());
    EXPECT_EQ (dialog.getPosition(), juce::Point<int> ((1000 - dialog.getWidth()) / 2, (600 - dialog.getHeight()) / 2));
}

TEST_F (AlertFixture, AnswersThroughTheCallerWithTheButtonsType)
{
    asker.dialog.reset (Vq7::AlertWindow::showOkCancel (&asker, "Title", "Proceed?", nullptr));
    ASSERT_EQ (asker.dialog->getNumButtons(), 2);

    // The second button is OK, so the answer has to be its type and not its index.
    asker.dialog->getButton (1)->triggerClick();
    MessageLoop::pump (20);

    EXPECT_EQ (asker.answers, std::vector<int> { Vq7::AlertWindow::okButton });
    EXPECT_EQ (asker.dialog, nullptr) << "the caller deleted the window inside its own button click";
    EXPECT_EQ (editor.getNumWindows(), 0);
    EXPECT_FALSE (editor.isVeiled());
}

// Runs each way of dismissing the window against the type it must report. Without an escape button
// the close button still answers, with 0, whereas the Escape key does not; the next test covers
// that.
TEST_F (AlertFixture, EscapeAndTheCloseButtonAnswerTheEscapeButtonsType)
{
    struct EscapeCase
    {
        const char* name;
        std::vector<int> types;
        int escapeType;
        bool useCloseButton;
        int expected;
    };

    const EscapeCase cases[] = {
        { "Escape on OK/Cancel", { 0, 3 }, 0, false, 0 },
        { "close button on OK/Cancel", { 0, 3 }, 0, true, 0 },
        { "close button with No as escape", { 1, 2 }, 1, true, 1 },
        { "close button without escape button", { 2, 3 }, -1, true, 0 },
    };

    for (const auto& c : cases)
    {
        asker.answers.clear();
        auto types = c.types;
        // The type list ends at -1, so the terminator is added to a copy of the case's types.
        types.push_back (-1);
        asker.dialog.reset (
            Vq7::AlertWindow::show (&asker, "Title", "Message", types.data(), c.escapeType, 3, nullptr));

        if (c.useCloseButton)
            clickCloseButton();
        else
            EXPECT_TRUE (asker.dialog->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));

        // Compares the whole list, so a second answer to the same dismissal would fail as well.
        EXPECT_EQ (asker.answers, std::vector<int> { c.expected }) << c.name;
        EXPECT_EQ (editor.getNumWindows(), 0) << c.name;
        asker.dialog.reset();
    }
}

TEST_F (AlertFixture, EscapeWithoutAnEscapeButtonIsPassedOn)
{
    const int types[] = { 2, -1 };
    asker.dialog.reset (Vq7::AlertWindow::show (&asker, "Title", "Message", types, -1, 2, nullptr));
    // False means the key was not used, which lets JUCE offer it to the parent component.
    EXPECT_FALSE (asker.dialog->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (asker.answers.empty());
}

// The window must notice, in the middle of handling its click, that it no longer exists, and then
// neither touch its members nor answer. The deleter is caller and callback at once, so answers
// staying at 0 shows that the answer was dropped. Both ways out are tried, a button and the close
// button.
TEST_F (AlertFixture, AWindowDeletedByTheStacksCallbackDuringItsClickIsLeftAlone)
{
    // The editor's front-window callback deletes the dialog as soon as it leaves the stack, before the answer.
    struct Deleter : public juce::Component, public FrontWindow::Callback, public Vq7::AlertWindow::Caller
    {
        void frontWindowClosed (juce::Component* window, juce::Component*) override
        {
            // Reacts to its own dialog only; a different window leaving the stack must not delete
            // it.
            if (window == dialog.get())
                dialog.reset();
        }

        void alertWindowAnswer (Vq7::AlertWindow*, Vq7::AlertWindow::Answer) override { ++answers; }

        std::unique_ptr<Vq7::AlertWindow> dialog;
        int answers = 0;
    } deleter;
    editor.addAndMakeVisible (deleter);

    deleter.dialog.reset (Vq7::AlertWindow::showOkCancel (&deleter, "Title", "Message", &deleter));
    deleter.dialog->getButton (1)->triggerClick();
    MessageLoop::pump (20);
    EXPECT_EQ (deleter.dialog, nullptr);

    deleter.dialog.reset (Vq7::AlertWindow::showOkCancel (&deleter, "Title", "Message", &deleter));
    // The click is only posted here, so the dialog and its list of children last until the loop is
    // done.
    for (auto* child : deleter.dialog->getChildren())
        if (child->getName() == "CloseButton")
            static_cast<juce::Button*> (child)->triggerClick();
    MessageLoop::pump (20);
    EXPECT_EQ (deleter.dialog, nullptr);
    EXPECT_EQ (deleter.answers, 0);
}

TEST_F (AlertFixture, ButtonTextsComeFromTheTypeUnlessGiven)
{
    struct TextCase
    {
        int type;
        const char* expected;
    };

    // Types 14 and -1 have no text and must give an empty string, not fail.
    for (const auto& c : { TextCase { 0, "Cancel" }, TextCase { 5, "SaveAs" }, TextCase { 9, "No To All" },
                           TextCase { 13, "Rename" }, TextCase { 14, "" }, TextCase { -1, "" } })
        EXPECT_EQ (Vq7::AlertWindow::getButtonText (c.type), c.expected) << c.type;

    // Type 20 has no text of its own either, so the button stays blank until a text is passed in.
    Vq7::AlertWindow window (&asker, "Title", "Message");
    EXPECT_EQ (window.addButton (20, false, false)->getButtonText(), "");
    EXPECT_EQ (window.addButton (20, false, false, "Custom")->getButtonText(), "Custom");
}

TEST_F (AlertFixture, WideButtonRowsWidenTheWindowAndTheMessageFollows)
{
    const int types[] = { 9, 10, 11, 12, 13, -1 };
    asker.dialog.reset (Vq7::AlertWindow::show (&asker, "Title", "Message", types, 0, 3, nullptr));

    auto& dialog = *asker.dialog;
    // Five buttons have four gaps of 10 between them, so the sum starts at 40.
    auto buttonsWidth = 10 * (dialog.getNumButtons() - 1);
    for (int i = 0; i < dialog.getNumButtons(); ++i)
        buttonsWidth += dialog.getButton (i)->getWidth();

    // Guards the checks below: a row of 300 or less would fit the usual width and prove nothing
    // about widening.
    ASSERT_GT (buttonsWidth, 300);
    EXPECT_EQ (dialog.getContentArea().getWidth(), buttonsWidth);
    EXPECT_EQ (dialog.getMessageText().getWidth(), buttonsWidth);
    for (int i = 1; i < dialog.getNumButtons(); ++i)
        EXPECT_EQ (dialog.getButton (i)->getX(), dialog.getButton (i - 1)->getRight() + 10) << "in the order added";

    EXPECT_LE (dialog.getButton (dialog.getNumButtons() - 1)->getRight(), dialog.getWidth());
}

// The text keeps its full height in both cases; only the view around it stops growing. Twelve
// lines are expected to fit, while sixty have to scroll, with the window still inside the editor
// and the button below the text.
TEST_F (AlertFixture, ALongMessageGrowsTheWindowWithinTheEditorThenScrolls)
{
    const struct
    {
        int numLines;
        bool scrolls;
    } cases[] = { { 12, false }, { 60, true } };

    for (const auto& c : cases)
    {
        juce::StringArray lines;
        for (int i = 0; i < c.numLines; ++i)
            lines.add ("Line " + juce::String (i));

        // In the second round the new window is shown before reset() deletes the first, so for a
        // moment the editor has both.
        asker.dialog.reset (Vq7::AlertWindow::showMessage (&asker, "Title", lines.joinIntoString ("\n"), nullptr));

        auto& dialog = *asker.dialog;
        const auto& view = dialog.getMessageView();
        const auto lineHeight = dialog.getMessageText().getFont().getHeight();
        EXPECT_GE (dialog.getMessageText().getHeight(), (int) (c.numLines * lineHeight)) << c.numLines << ": whole";
        const auto children = view.getChildren();
        // The viewport's scroll bars are child components, so a visible vertical one is looked for
        // among them. The checks below must agree with it: the bar shows, the view can scroll, and
        // the text is taller than the view.
        const auto showsScrollBar = std::any_of (children.begin(), children.end(),
                                                 [] (juce::Component* child)
                                                 {
                                                     auto* bar = dynamic_cast<juce::ScrollBar*> (child);
                                                     return bar != nullptr && bar->isVertical() && bar->isVisible();
                                                 });
        EXPECT_EQ (showsScrollBar, c.scrolls) << c.numLines;
        EXPECT_EQ (view.canScrollVertically(), c.scrolls) << c.numLines;
        EXPECT_EQ (view.getHeight() < dialog.getMessageText().getHeight(), c.scrolls) << c.numLines;
        EXPECT_TRUE (editor.getLocalBounds().contains (dialog.getBounds())) << c.numLines;
        EXPECT_LE (view.getBottom(), dialog.getButton (0)->getY()) << c.numLines;
        EXPECT_LE (dialog.getButton (0)->getBottom(), dialog.getContentArea().getBottom()) << c.numLines;
    }
}

// A caller that is no component offers no place to show the window. The window is still created
// and returned, so the test has to own it in either case.
TEST_F (AlertFixture, WithoutAParentOrComponentCallerTheWindowIsNotShown)
{
    struct PlainCaller : public Vq7::AlertWindow::Caller
    {
        void alertWindowAnswer (Vq7::AlertWindow*, Vq7::AlertWindow::Answer) override {}
    } plain;

    std::unique_ptr<Vq7::AlertWindow> window (Vq7::AlertWindow::showMessage (&plain, "Title", "Message", nullptr));
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getParentComponent(), nullptr);

    std::unique_ptr<Vq7::AlertWindow> silent (Vq7::AlertWindow::showWithoutButtons (&asker, "Busy", "Wait"));
    EXPECT_EQ (silent->getParentComponent(), &editor);
    EXPECT_EQ (silent->getNumButtons(), 0);
}

//==============================================================================
TEST (AlertWindowDisplay, ReturnRightAfterShowingPicksTheDefaultAndTabCyclesTheButtons)
{
    // Fails rather than skips without a display, so a run that lacks one is noticed.
    ASSERT_TRUE (DisplayTests::prepare()) << "needs an X display (run under xvfb-run)";
    const DisplayTests::ExclusiveDisplay exclusive;

    TestEditor editor;
    Asker asker;
    editor.addAndMakeVisible (asker);
    asker.setBounds (editor.getLocalBounds());
    editor.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor.setVisible (true);
    editor.toFront (true);

    asker.dialog.reset (Vq7::AlertWindow::showOkCancel (&asker, "Title", "Proceed?", nullptr));
    auto* cancel = asker.dialog->getButton (0);
    auto* ok = asker.dialog->getButton (1);
    // The focus comes with later messages, so the test waits for it, for at most two seconds.
    ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return ok->hasKeyboardFocus (false); }, 2000))
        << "the default button takes the focus once shown";

    // OK is the last of the two buttons, so one step forward has to wrap round to Cancel, and one
    // step back from there to OK again. That leaves the focus on OK for the Return key below.
    ok->moveKeyboardFocusToSibling (true);
    EXPECT_TRUE (cancel->hasKeyboardFocus (false)) << "Tab wraps to the first button";
    cancel->moveKeyboardFocusToSibling (false);
    EXPECT_TRUE (ok->hasKeyboardFocus (false)) << "Shift+Tab wraps to the last button";

    auto* peer = editor.getPeer();
    ASSERT_NE (peer, nullptr);
    // Goes in through the native window's handler, which passes the key to the focused component,
    // without a key event from the X server.
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
    MessageLoop::pump (20);

    // The answer has deleted the dialog, so cancel and ok now dangle and only the asker is
    // checked.
    EXPECT_EQ (asker.answers, std::vector<int> { Vq7::AlertWindow::okButton });
    EXPECT_EQ (asker.dialog, nullptr);
    editor.removeFromDesktop();
}
