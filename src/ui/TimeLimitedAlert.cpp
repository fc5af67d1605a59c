/*
 * Counts an alert down on a one-second timer and closes it with the cancel button's answer at
 * zero. The constructor writes the first message and adds both buttons before it shows the window;
 * answerChosen stops the timer.
 */
#include "ui/TimeLimitedAlert.h"

namespace Vq7
{
TimeLimitedAlert::TimeLimitedAlert (Caller* callerToTell, const juce::String& titleText,
                                    const juce::String& messageText, int seconds, juce::Component* parent)
    : AlertWindow (callerToTell, titleText, {}), messageTemplate (messageText), secondsLeft (seconds)
{
    startTimer (1000);
    updateMessage();
    addButton (cancelButton, true, false);
    addButton (okButton, false, true);

    // The cast gives null when the caller is not a component.
    if (parent == nullptr)
        parent = dynamic_cast<juce::Component*> (callerToTell);

    showWindow (this, parent);
}

TimeLimitedAlert::~TimeLimitedAlert()
{
    stopTimer();
}

void TimeLimitedAlert::updateMessage()
{
    setMessage (messageTemplate + " " + juce::String (secondsLeft) + (secondsLeft < 2 ? " second." : " seconds."),
                false);
}

void TimeLimitedAlert::timerCallback()
{
    --secondsLeft;
    updateMessage();

    // The count is lowered first, so a start at 3 answers on the third tick.
    if (secondsLeft == 0)
        closeWithAnswer (cancelButton);
}

void TimeLimitedAlert::answerChosen (Answer)
{
    stopTimer();
}
} // namespace Vq7
