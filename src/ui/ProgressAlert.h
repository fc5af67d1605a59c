#pragma once

#include <atomic>
#include <functional>

#include "core/MessageLoopTurns.h"
#include "ui/AlertWindow.h"

namespace Vq7
{
/**
    Runs one job on its own thread behind a veiled dialog with a progress bar and a "Cancel" button (escape), and
    answers 3 ("OK") once the job has returned. "Cancel" raises the job's cancel flag: the job stops after the step it
    is in, keeping what it has done whole, and finishes as usual, so that its report tells what was done. Destroying
    the dialog cancels the job too, and the destructor waits for the job to return (a thread is never killed).

    The job runs on the "Progress Window Operation Thread". It writes progress (0 to 1) and watches cancel; it should
    return soon after cancel is raised. A job that needs the message thread takes WorkerMessageLock for each step: the
    lock is bound to the job's thread and gives up when the dialog is destroyed, so that cannot deadlock, and on this
    thread it is paced by the message loop's turns (WorkerMessageLock::Pacing), so that a job of any length leaves the
    host's loop its turns:

        const WorkerMessageLock lock;
        if (! lock.isHeld())
            return;

    onFinished and the caller's answer follow on the message thread after the job has returned. The caller owns the
    dialog and deletes it after the answer.

    Files dropped onto the dialog or the veil behind it while the job runs go to onFilesDropped, for the caller to
    take up after the job, rather than being refused because a dialog is open.
*/
class ProgressAlert : public AlertWindow, public juce::FileDragAndDropTarget, private juce::Timer
{
public:
    using Job = std::function<void (juce::Atomic<float>& progress, std::atomic<bool>& cancel)>;

    /** The bar: the share of the job done, drawn inside a rounded outline. */
    class ProgressBar : public juce::Component
    {
    public:
        ProgressBar() = default;
        void paint (juce::Graphics& g) override;

        float value = 0.0f;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgressBar)
    };

    /** The job's thread and the values it shares with the dialog. */
    class Operation : public juce::Thread
    {
    public:
        /** Message thread. Starts the thread at once. */
        explicit Operation (Job job);

        /** Message thread. Raises cancel, asks the thread to exit and waits until the job has returned. */
        ~Operation() override;

        void run() override;

        MessageLoopTurns turns; // paces the job's message-thread locks; outlives the thread
        Job job;
        juce::Atomic<float> progress { 0.0f };
        std::atomic<bool> cancel { false };

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Operation)
    };

    /** Starts the job and shows the dialog veiled in the parent (or in the caller when the parent is null). */
    ProgressAlert (const Job& job, const std::function<void()>& onFinished, Caller* caller, const juce::String& title,
                   juce::Component* parent);
    ~ProgressAlert() override;

    float getShownProgress() const noexcept { return bar.value; }

    /** Any thread. The share done (0 to 1) of the job that runs on the thread; 0 when no job of a ProgressAlert runs
        there. */
    static float getProgressOfJobOn (juce::Thread::ThreadID thread);

    /** Files dropped onto the dialog or its veil: canTakeFiles says whether they are taken, onFilesDropped takes
        them. Without both none are taken. */
    std::function<bool (const juce::StringArray& files)> canTakeFiles;
    std::function<void (const juce::StringArray& files)> onFilesDropped;

    //==============================================================================
    void resized() override;
    void getContentSize (int& width, int& height) override;
    /** "Cancel" raises the job's cancel flag and is disabled; the dialog stays until the job has returned. */
    void buttonClicked (juce::Button* button) override;
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    /** Message thread, every 50 ms: shows the progress and, once the job has returned, finishes. */
    void timerCallback() override;

private:
    std::unique_ptr<Operation> operation;
    std::function<void()> onFinished;
    ProgressBar bar;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgressAlert)
};
} // namespace Vq7
