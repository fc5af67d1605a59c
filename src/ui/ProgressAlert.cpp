#include "ui/ProgressAlert.h"

#include <map>

#include "core/WorkerMessageLock.h"
#include "ui/DrawingHelpers.h"
#include "ui/UiColourIds.h"

namespace Vq7
{
namespace
{
constexpr int barHeight = 25;

/** The progress of each job that runs now, by its thread. Any thread. */
class RunningJobs
{
public:
    /** Lists the job for as long as it lives, on the job's thread. */
    class Entry
    {
    public:
        explicit Entry (const juce::Atomic<float>& progress) : thread (juce::Thread::getCurrentThreadId())
        {
            const juce::ScopedLock sl (get().lock);
            get().jobs[thread] = &progress;
        }

        ~Entry()
        {
            const juce::ScopedLock sl (get().lock);
            get().jobs.erase (thread);
        }

    private:
        const juce::Thread::ThreadID thread;
        JUCE_DECLARE_NON_COPYABLE (Entry)
    };

    float getProgressOn (juce::Thread::ThreadID thread) const
    {
        const juce::ScopedLock sl (lock);
        const auto job = jobs.find (thread);
        return job != jobs.end() ? job->second->get() : 0.0f;
    }

    static RunningJobs& get()
    {
        static RunningJobs instance;
        return instance;
    }

private:
    juce::CriticalSection lock;
    std::map<juce::Thread::ThreadID, const juce::Atomic<float>*> jobs;
};
} // namespace

void ProgressAlert::ProgressBar::paint (juce::Graphics& g)
{
    const auto colour = findColour (UiColourIds::mainText);
    drawRoundedRect (g, getLocalBounds(), colour, 4.0f, 1.3f);

    juce::Path outline;
    outline.addRoundedRectangle (getLocalBounds().toFloat(), 4.0f);
    g.reduceClipRegion (outline);
    g.setColour (colour);
    g.fillRect (
        juce::Rectangle<float> (0.0f, 0.0f, juce::jmax ((float) getWidth() * value, 0.0f), (float) getHeight()));
}

//==============================================================================
ProgressAlert::Operation::Operation (Job jobToRun)
    : juce::Thread ("Progress Window Operation Thread"), job (std::move (jobToRun))
{
    startThread();
}

ProgressAlert::Operation::~Operation()
{
    cancel.exchange (true);
    // Signalling also aborts a message-manager lock that the job is waiting for with its own thread.
    signalThreadShouldExit();
    waitForThreadToExit (-1);
}

void ProgressAlert::Operation::run()
{
    const WorkerMessageLock::Pacing pacing (turns);
    const RunningJobs::Entry listed (progress);

    if (job != nullptr)
        job (progress, cancel);
}

//==============================================================================
ProgressAlert::ProgressAlert (const Job& job, const std::function<void()>& finished, Caller* callerToTell,
                              const juce::String& titleText, juce::Component* parent)
    : AlertWindow (callerToTell, titleText, {}), onFinished (finished)
{
    setCloseButtonVisible (false);

    if (parent == nullptr)
        parent = dynamic_cast<juce::Component*> (callerToTell);

    operation = std::make_unique<Operation> (job);
    addButton (cancelButton, true, false);
    addAndMakeVisible (bar);
    updateSize();
    showWindow (this, parent);
    startTimer (50);
}

ProgressAlert::~ProgressAlert()
{
    stopTimer();
    operation.reset();
}

void ProgressAlert::getContentSize (int& width, int& height)
{
    // The bar stands where a message would, above the row of buttons.
    AlertWindow::getContentSize (width, height);
    height += barHeight;
}

void ProgressAlert::resized()
{
    AlertWindow::resized();
    bar.setBounds (contentArea.withHeight (barHeight));
}

void ProgressAlert::buttonClicked (juce::Button* button)
{
    if (button != getEscapeButton())
    {
        AlertWindow::buttonClicked (button);
        return;
    }

    // The job stops after its current step and finishes as usual: its report tells what it did.
    operation->cancel = true;
    button->setEnabled (false);
}

float ProgressAlert::getProgressOfJobOn (juce::Thread::ThreadID thread)
{
    return RunningJobs::get().getProgressOn (thread);
}

bool ProgressAlert::isInterestedInFileDrag (const juce::StringArray& files)
{
    return canTakeFiles != nullptr && onFilesDropped != nullptr && canTakeFiles (files);
}

void ProgressAlert::filesDropped (const juce::StringArray& files, int, int)
{
    if (isInterestedInFileDrag (files))
        onFilesDropped (files);
}

void ProgressAlert::timerCallback()
{
    bar.value = juce::jlimit (0.0f, 1.0f, operation->progress.get());
    bar.repaint();

    if (operation->isThreadRunning())
        return;

    bar.value = 1.0f;
    bar.repaint();
    stopTimer();

    if (onFinished != nullptr)
        onFinished();

    notifyCaller (okButton);
}
} // namespace Vq7
