/*
 * Drives the name dialog through its field, buttons and keys, and checks validation, filtering,
 * layout and the answer it gives. NameFixture keeps the dialog in a plain component tree, while
 * InputTextWindowDisplay puts the editor on a real display, because keyboard focus needs a native
 * window. In both, an Asker owns the dialog, records its answer and text and then deletes it, so a
 * reference to a dialog ends with its answer. Most edits are followed by a pump of the message
 * loop, so that the dialog has handled them before the checks.
 */
#include <gtest/gtest.h>

#include "browser/FileNameInputFilter.h"
#include "support/DisplayTests.h"
#include "support/MessageLoop.h"
#include "support/TestEditor.h"
#include "ui/InputTextWindow.h"

namespace
{
// Each answer adds one entry to answers and one to texts, so equal indexes belong together.
struct Asker : public juce::Component, public Vq7::AlertWindow::Caller
{
    void alertWindowAnswer (Vq7::AlertWindow* window, Vq7::AlertWindow::Answer answer) override
    {
        answers.push_back (answer);
        // The text has to be read before the reset below deletes the window. The cast holds
        // because the fixtures here open nothing but InputTextWindows for this caller.
        texts.add (static_cast<Vq7::InputTextWindow*> (window)->getText());

        // This deletes the window during its own callback, so whoever calls alertWindowAnswer must
        // not use the window afterwards.
        if (window == dialog.get())
            dialog.reset();
    }

    std::unique_ptr<Vq7::InputTextWindow> dialog;
    std::vector<int> answers;
    juce::StringArray texts;
};

struct NameFixture : public ::testing::Test
{
    NameFixture() { editor.addAndMakeVisible (asker); }

    // Builds the new dialog first and then deletes the one asker held, so a reference from an
    // earlier call is invalid once this returns.
    Vq7::InputTextWindow& open (const juce::String& initial, bool caseSensitive,
                                CharactersInputFilter* filter = nullptr,
                                const juce::StringArray& existing = { "Alpha", "Beta" })
    {
        asker.dialog.reset (Vq7::InputTextWindow::show (&asker, "Rename", "New name:", initial, existing,
                                                        "That name is taken.", caseSensitive, filter));
        return *asker.dialog;
    }

    // Declared before asker, so asker and its dialog are destroyed while their parent still
    // exists.
    TestEditor editor;
    Asker asker;
};
} // namespace

TEST_F (NameFixture, ValidatesTypedNames)
{
    struct NameCase
    {
        const char* typed;
        bool caseSensitive;
        bool valid;
        // An empty string is different from null: the line is visible but has no text, as for a
        // blank name.
        const char* error; // null: the error line is hidden
        // Leading spaces are dropped from the field itself and trailing ones stay, so "  Gamma  "
        // becomes "Gamma  ".
        const char* fieldText;
    };

    // Each dialog starts from "Alpha", with "Alpha" and "Beta" as the existing names. "beta"
    // clashes with "Beta" only while case is ignored; "Alpha" and "alpha" pass because the entry
    // they match is the name being changed.
    const NameCase cases[] = {
        { "Gamma", false, true, nullptr, "Gamma" },
        { "Beta", false, false, "That name is taken.", "Beta" },
        { "beta", false, false, "That name is taken.", "beta" },
        { "beta", true, true, nullptr, "beta" },
        { "Alpha", false, true, nullptr, "Alpha" },
        { "alpha", false, true, nullptr, "alpha" }, // the initial name in another case: a case-only rename
        { "   ", false, false, "", "" },
        { "  Gamma  ", false, true, nullptr, "Gamma  " },
        { "", false, false, "", "" },
    };

    for (const auto& c : cases)
    {
        auto& dialog = open ("Alpha", c.caseSensitive);
        auto& field = dialog.getTextField();
        // The true asks for a change notification, which JUCE posts as a message; without the pump
        // the button and the error line could still show the state before the edit.
        field.setText (c.typed, true);
        MessageLoop::pump (10);

        EXPECT_EQ (dialog.isTextValid(), c.valid) << c.typed;
        EXPECT_EQ (dialog.getDefaultButton()->isEnabled(), c.valid) << c.typed;
        EXPECT_EQ (field.getText(), c.fieldText) << c.typed;
        EXPECT_EQ (dialog.getErrorLabel().isVisible(), c.error != nullptr) << c.typed;

        if (c.error != nullptr)
        {
            EXPECT_EQ (dialog.getErrorLabel().getText(), c.error) << c.typed;
        }
    }
}

TEST_F (NameFixture, ItsOwnNameInOtherLettersIsTakenWhenAnotherNameIsSpelledSo)
{
    // Case is ignored and both spellings exist. "zkick" is the dialog's own name and "zKick" is
    // exactly the other one. "ZKICK" matches both, so a clash remains even when its own name is
    // left out, and "zkick 2" matches neither.
    const std::pair<const char*, bool> cases[] = {
        { "zkick", true }, { "zKick", false }, { "ZKICK", false }, { "zkick 2", true }
    };

    for (const auto& [typed, valid] : cases)
    {
        auto& dialog = open ("zkick", false, nullptr, { "zkick", "zKick" });
        dialog.getTextField().setText (typed, true);
        // No pump comes before this, so isTextValid has to answer for the text now in the field
        // without waiting for a change message.
        EXPECT_EQ (dialog.isTextValid(), valid) << typed;
    }
}

TEST_F (NameFixture, StartsWithAnEnabledOkForItsOwnNameAndNoErrorShown)
{
    auto& own = open ("Alpha", false);
    EXPECT_TRUE (own.getDefaultButton()->isEnabled());
    EXPECT_FALSE (own.getErrorLabel().isVisible());

    auto& taken = open ("", false);
    EXPECT_FALSE (taken.getDefaultButton()->isEnabled()) << "an empty start disables OK";
    EXPECT_FALSE (taken.getErrorLabel().isVisible()) << "but shows no error yet";
}

TEST_F (NameFixture, AFilterDropsRefusedCharactersAndSaysWhich)
{
    auto& dialog = open ("", false, new FileNameInputFilter());
    auto& field = dialog.getTextField();

    // Inserted rather than set, because JUCE runs the input filter on inserted text but not on
    // setText. The slash and the colon are dropped, which leaves "abc".
    field.insertTextAtCaret ("a/b:c");
    MessageLoop::pump (10);

    EXPECT_EQ (field.getText(), "abc");
    EXPECT_TRUE (dialog.getErrorLabel().isVisible());
    EXPECT_EQ (dialog.getErrorLabel().getText(), "Characters not allowed: \\ / : * ? \" < > |");
    // The notice about refused characters does not make the name invalid: what is left in the
    // field is a free name.
    EXPECT_TRUE (dialog.getDefaultButton()->isEnabled());

    field.insertTextAtCaret ("d");
    MessageLoop::pump (10);
    EXPECT_FALSE (dialog.getErrorLabel().isVisible()) << "until the next change";
}

TEST_F (NameFixture, ReturnAnswersOkOnlyForAValidNameAndEscapeCancels)
{
    auto& dialog = open ("", false);
    dialog.getTextField().setText ("Beta", true);
    MessageLoop::pump (10);
    // "Beta" is taken, so Return must give no answer and must leave the dialog open, as the next
    // steps go on using it.
    dialog.getTextField().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    MessageLoop::pump (20);
    EXPECT_TRUE (asker.answers.empty());

    dialog.getTextField().setText (" Delta ", true);
    MessageLoop::pump (10);
    dialog.getTextField().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    MessageLoop::pump (20);
    // The answer has deleted the dialog, so the reference above is dead from here on. The text
    // arrives without the spaces typed around it.
    EXPECT_EQ (asker.answers, std::vector<int> { Vq7::AlertWindow::okButton });
    EXPECT_EQ (asker.texts, juce::StringArray ("Delta"));
    EXPECT_EQ (asker.dialog, nullptr);

    auto& second = open ("Alpha", false);
    second.getTextField().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    MessageLoop::pump (20);
    EXPECT_EQ (asker.answers.back(), Vq7::AlertWindow::cancelButton);
}

TEST_F (NameFixture, PlacesTheFieldAndErrorLineBetweenMessageAndButtons)
{
    auto& dialog = open ("Alpha", false);
    const auto& field = dialog.getTextField();
    const auto& error = dialog.getErrorLabel();

    EXPECT_EQ (field.getY(), dialog.getMessageBounds().getBottom() + 10);
    EXPECT_EQ (field.getHeight(), 25);
    EXPECT_EQ (error.getY(), field.getBottom());
    EXPECT_EQ (error.getHeight(), 16);
    EXPECT_EQ (dialog.getButton (0)->getY(), error.getBottom() + 10);
}

namespace
{
/** The name window in an editor window on the X server, its field focused once shown. */
class InputTextWindowDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failure here leaves SetUp, and GoogleTest then skips the test body but still runs
        // TearDown, where removeFromDesktop does nothing for a component that is not on the
        // desktop.
        ASSERT_TRUE (DisplayTests::prepare()) << "needs an X display (run under xvfb-run)";
        editor.addAndMakeVisible (asker);
        editor.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor.setVisible (true);
        editor.toFront (true);
    }

    void TearDown() override { editor.removeFromDesktop(); }

    juce::TextEditor& show (const juce::String& initial)
    {
        asker.dialog.reset (Vq7::InputTextWindow::show (&asker, "Name", "Name:", initial, { "Taken" }, "Taken", false,
                                                        nullptr, &editor));
        return asker.dialog->getTextField();
    }

    // Declared first, so it is taken before the editor exists and given up only after the editor
    // and asker are gone.
    const DisplayTests::ExclusiveDisplay exclusive;
    TestEditor editor;
    Asker asker;
};
} // namespace

TEST_F (InputTextWindowDisplay, TheFieldHasTheFocusOnceShown)
{
    auto& field = show ("Preset");

    // The window system grants focus in its own time, so the test polls instead of checking once.
    EXPECT_TRUE (
        MessageLoop::pumpUntil ([&] { return field.hasKeyboardFocus (false); }, DisplayTests::scaledMs (2000)));
    EXPECT_EQ (field.getHighlightedText(), "Preset") << "the whole name is selected";
}

TEST_F (InputTextWindowDisplay, EscapeRightAfterARefusedReturnCancels)
{
    // Return without a name does nothing; an Escape that comes with it, before any message is handled, still counts.
    auto& field = show ({});
    ASSERT_TRUE (
        MessageLoop::pumpUntil ([&] { return field.hasKeyboardFocus (false); }, DisplayTests::scaledMs (2000)));

    // Keys enter at the native window and JUCE routes them to the focused component, which is why
    // the field must have the focus before this point.
    auto* peer = editor.getPeer();
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));

    EXPECT_TRUE (MessageLoop::pumpUntil ([&] { return ! asker.answers.empty(); }, DisplayTests::scaledMs (2000)));
    EXPECT_EQ (asker.answers, std::vector<int> { Vq7::AlertWindow::cancelButton });
}
