/*
 * Drives an alert that counts down and answers cancel when its time is up. The tests call
 * timerCallback themselves, one call for each second, so they need not wait. The alert is held by
 * an Asker, which records the answers and, in the countdown test, deletes the alert while it is
 * answering.
 */
#include <gtest/gtest.h>

#include "support/AlertAsker.h"
#include "support/MessageLoop.h"
#include "support/TestEditor.h"
#include "ui/TimeLimitedAlert.h"

namespace
{
using Asker = AlertAsker<Vq7::TimeLimitedAlert>;
} // namespace

TEST (TimeLimitedAlert, CountsDownAndAnswersCancelByItself)
{
    TestEditor editor;
    Asker asker;
    editor.addAndMakeVisible (asker);
    asker.dialog = std::make_unique<Vq7::TimeLimitedAlert> (&asker, "New size", "Keep this size?", 15, nullptr);
    auto* dialog = asker.dialog.get();

    EXPECT_EQ (dialog->getParentComponent(), &editor);
    EXPECT_TRUE (dialog->isCounting());
    EXPECT_EQ (dialog->getMessageText().getText(), "Keep this size? 15 seconds.");

    // The message loop does not run in this test, so no real timer tick can mix with these. After
    // 13 of them 15 - 13 = 2 seconds are left.
    for (int i = 0; i < 13; ++i)
        dialog->timerCallback();
    EXPECT_EQ (dialog->getMessageText().getText(), "Keep this size? 2 seconds.");

    dialog->timerCallback();
    EXPECT_EQ (dialog->getMessageText().getText(), "Keep this size? 1 second.");
    EXPECT_TRUE (asker.answers.empty());

    // The count reaches zero here and the alert is deleted within the call, so the dialog pointer
    // must not be used after this line.
    dialog->timerCallback();
    EXPECT_EQ (asker.answers, std::vector<int> { Vq7::AlertWindow::cancelButton });
    EXPECT_EQ (asker.dialog, nullptr) << "deleted by its caller inside the last tick";
    EXPECT_EQ (editor.getNumWindows(), 0);
}

TEST (TimeLimitedAlert, AnEarlyAnswerStopsTheCountdown)
{
    TestEditor editor;
    Asker asker;
    editor.addAndMakeVisible (asker);
    asker.dialog = std::make_unique<Vq7::TimeLimitedAlert> (&asker, "New size", "Keep?", 15, nullptr);
    auto* dialog = asker.dialog.release(); // kept alive to prove no later answer follows
    std::unique_ptr<Vq7::TimeLimitedAlert> owner (dialog);

    dialog->getButton (1)->triggerClick();
    MessageLoop::pump (20);

    EXPECT_EQ (asker.answers, std::vector<int> { Vq7::AlertWindow::okButton });
    EXPECT_FALSE (dialog->isCounting());
}

TEST (TimeLimitedAlert, ACountStartedAtZeroKeepsWaitingForTheUser)
{
    TestEditor editor;
    Asker asker;
    editor.addAndMakeVisible (asker);
    asker.dialog = std::make_unique<Vq7::TimeLimitedAlert> (&asker, "Title", "Wait", 0, nullptr);
    EXPECT_EQ (asker.dialog->getMessageText().getText(), "Wait 0 second.");

    // The count goes from 0 to -1 and then -2. Only a tick that arrives at exactly zero answers,
    // so this alert never does, and the singular is used for every count below 2.
    asker.dialog->timerCallback();
    asker.dialog->timerCallback();

    EXPECT_EQ (asker.dialog->getMessageText().getText(), "Wait -2 second.");
    EXPECT_TRUE (asker.answers.empty());
}
