/*
 * Runs small jobs in ProgressAlert and checks the progress shown, cancelling, the final answer and
 * what happens when the dialog is deleted early. The job runs on a worker thread, while
 * timerCallback on the message thread picks up its progress and its end; most tests call
 * timerCallback by hand instead of running the message loop. Values shared with a job are
 * therefore atomic, or guarded by the message-manager lock. JobOwner holds the dialog and deletes
 * it when the answer comes.
 */
#include <gtest/gtest.h>

#include "support/MessageLoop.h"
#include "support/Snapshots.h"
#include "support/TestEditor.h"
#include "ui/ProgressAlert.h"

namespace
{
struct JobOwner : public juce::Component, public Vq7::AlertWindow::Caller
{
    void alertWindowAnswer (Vq7::AlertWindow* window, Vq7::AlertWindow::Answer answer) override
    {
        answers.push_back (answer);

        // The answer arrives inside timerCallback, so this deletes the dialog while that call is
        // still running. That is why tickUntilAnswered looks at owner.job again before each tick.
        if (window == job.get())
            job.reset();
    }

    std::unique_ptr<Vq7::ProgressAlert> job;
    std::vector<int> answers;
};

struct ProgressFixture : public ::testing::Test
{
    ProgressFixture() { editor.addAndMakeVisible (owner); }

    /** Drives the dialog's timer by hand until the owner has deleted it. */
    bool tickUntilAnswered()
    {
        // The sleep gives the worker time between ticks, and 1000 rounds of 2 ms end the wait
        // after roughly two seconds if no answer comes.
        for (int i = 0; i < 1000 && owner.job != nullptr; ++i)
        {
            owner.job->timerCallback();
            juce::Thread::sleep (2);
        }

        return owner.job == nullptr;
    }

    TestEditor editor;
    JobOwner owner;
};
} // namespace

TEST_F (ProgressFixture, AFinishedJobAnswersOkOnceAfterOnFinished)
{
    std::vector<juce::String> events;
    std::atomic<int> runs { 0 };

    owner.job = std::make_unique<Vq7::ProgressAlert> (
        [&] (juce::Atomic<float>& progress, std::atomic<bool>&)
        {
            ++runs;
            progress = 0.5f;
        },
        [&] { events.push_back ("finished"); }, &owner, "Working", nullptr);

    // The dialog sits in the editor that contains the owner, not in the owner it was given.
    EXPECT_EQ (owner.job->getParentComponent(), &editor);
    EXPECT_EQ (owner.job->getWidth(), 326);
    EXPECT_EQ (owner.job->getHeight(), 117);
    EXPECT_TRUE (editor.isVeiled());

    ASSERT_TRUE (tickUntilAnswered());
    EXPECT_EQ (runs.load(), 1);
    EXPECT_EQ (events, std::vector<juce::String> { "finished" });
    EXPECT_EQ (owner.answers, std::vector<int> { Vq7::AlertWindow::okButton });
    EXPECT_EQ (editor.getNumWindows(), 0);
}

TEST_F (ProgressFixture, CancelStopsTheJobAfterItsStepAndTheJobFinishesAsUsual)
{
    std::atomic<bool> stepping { false }, sawCancel { false };
    std::vector<juce::String> events;

    owner.job = std::make_unique<Vq7::ProgressAlert> (
        [&] (juce::Atomic<float>& progress, std::atomic<bool>& cancel)
        {
            for (int step = 0; ! cancel; ++step)
            {
                // Keeps the value between 0 and 0.99 however long the job runs: step 250 gives
                // 0.5.
                progress = (float) (step % 100) / 100.0f;
                stepping = true;
                juce::Thread::sleep (1);
            }

            sawCancel = true;
        },
        [&] { events.push_back ("finished"); }, &owner, "Working", nullptr);

    auto* cancelButton = owner.job->getEscapeButton();
    ASSERT_NE (cancelButton, nullptr);
    EXPECT_EQ (cancelButton->getButtonText(), "Cancel");
    // The button's bounds are relative to the dialog and the dialog's to its parent, so the button
    // is shifted by the dialog's position before comparing.
    EXPECT_TRUE (owner.job->getBounds().contains (
        cancelButton->getBoundsInParent().translated (owner.job->getX(), owner.job->getY())));

    // Waits until the job is inside its loop, so that the cancel below really interrupts a running
    // job. The limit is about 30 seconds.
    for (int waited = 0; ! stepping && waited < 30000; ++waited)
        juce::Thread::sleep (1);

    Snapshots::keep (editor, "progress-alert.png");

    // Escape is "Cancel": the dialog stays until the job has returned, and then answers as after any job.
    EXPECT_TRUE (owner.job->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (cancelButton->isEnabled()) << "a second press has nothing left to do";
    EXPECT_TRUE (owner.answers.empty());

    // The job ends by itself after seeing the flag, but the dialog learns of it only through a
    // tick.
    ASSERT_TRUE (tickUntilAnswered());
    EXPECT_TRUE (sawCancel);
    EXPECT_EQ (events, std::vector<juce::String> { "finished" });
    EXPECT_EQ (owner.answers, std::vector<int> { Vq7::AlertWindow::okButton });
}

TEST_F (ProgressFixture, ShowsProgressClampedToTheBar)
{
    struct ProgressCase
    {
        float reported, shown;
    };

    // Values outside 0 to 1 are pulled to the nearer end: -0.5 shows as 0 and 3 as 1, while 0.25
    // passes unchanged.
    for (const auto& c : { ProgressCase { -0.5f, 0.0f }, ProgressCase { 0.25f, 0.25f }, ProgressCase { 3.0f, 1.0f } })
    {
        std::atomic<bool> release { false }, reported { false };
        owner.job = std::make_unique<Vq7::ProgressAlert> (
            [&, c] (juce::Atomic<float>& progress, std::atomic<bool>& cancel)
            {
                progress = c.reported;
                reported = true;
                // Holds the job open until its value has been checked. Watching cancel as well
                // lets the dialog's destructor end the job if the test stops early.
                while (! release && ! cancel)
                    juce::Thread::sleep (1);
            },
            nullptr, &owner, "Working", nullptr);

        // The worker may start late on a loaded machine.
        for (int waited = 0; ! reported && waited < 30000; ++waited)
            juce::Thread::sleep (1);

        // A single tick by hand is what carries the reported value over to the shown one.
        owner.job->timerCallback();
        EXPECT_EQ (owner.job->getShownProgress(), c.shown) << c.reported;

        release = true;
        ASSERT_TRUE (tickUntilAnswered());
    }
}

TEST_F (ProgressFixture, DeletingTheDialogCancelsTheJobAndWaitsForIt)
{
    std::atomic<bool> sawCancel { false }, returned { false };
    owner.job = std::make_unique<Vq7::ProgressAlert> (
        [&] (juce::Atomic<float>&, std::atomic<bool>& cancel)
        {
            // Nothing but the cancel flag ends this loop, and in this test only the deletion of
            // the dialog can set it.
            while (! cancel)
                juce::Thread::sleep (1);

            sawCancel = true;
            // Leaves a gap between seeing the flag and returning, so a destructor that did not
            // wait would be caught with returned still false.
            juce::Thread::sleep (50);
            returned = true;
        },
        nullptr, &owner, "Working", nullptr);

    // Gives the worker time to enter its loop before the dialog goes.
    juce::Thread::sleep (20);
    owner.job.reset();

    EXPECT_TRUE (sawCancel);
    EXPECT_TRUE (returned) << "the destructor waits for the job";
    EXPECT_TRUE (owner.answers.empty());
}

TEST_F (ProgressFixture, DeletingTheOwnerMidJobDoesNotDeadlockOnTheMessageManagerLock)
{
    std::atomic<int> steps { 0 };
    std::atomic<bool> lockRefused { false };
    auto sharedWithGui = 0; // touched only while holding the message-manager lock

    owner.job = std::make_unique<Vq7::ProgressAlert> (
        [&] (juce::Atomic<float>& progress, std::atomic<bool>& cancel)
        {
            while (! cancel)
            {
                // Bound to the worker thread, so the wait for the lock is given up when that
                // thread is told to stop.
                const juce::MessageManagerLock lock (juce::Thread::getCurrentThread());

                // Without the lock the job may not touch sharedWithGui, so it returns, and the
                // waiting destructor can go on.
                if (! lock.lockWasGained())
                {
                    lockRefused = true;
                    return;
                }

                ++sharedWithGui;
                progress = (float) (++steps % 100) / 100.0f;
            }
        },
        nullptr, &owner, "Working", nullptr);

    // Let the job take the lock a few times through the message loop, then delete it while the job waits for the
    // lock: the message thread blocks in the destructor, so only the thread-bound lock can let the job go.
    ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return steps.load() > 5; }, 5000));
    owner.job.reset();

    EXPECT_GT (steps.load(), 5);
    // Read without the lock, which is sound because the destructor has already waited for the
    // worker. It is raised before steps in each round, so it has passed 5 as well.
    EXPECT_GT (sharedWithGui, 5);
    EXPECT_TRUE (owner.answers.empty());
}
