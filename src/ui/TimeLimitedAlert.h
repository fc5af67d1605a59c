#pragma once

#include "ui/AlertWindow.h"

namespace Vq7
{
/**
    An OK/Cancel question that answers "Cancel" by itself when nobody answers in time; its message ends in a
    countdown rewritten every second. It shows itself when constructed; whoever creates it owns it and receives the
    answer through the caller. Message thread only.
*/
class TimeLimitedAlert : public AlertWindow, private juce::Timer
{
public:
    /** Shows the question in the parent, or in the caller when that is a component. */
    TimeLimitedAlert (Caller* caller, const juce::String& title, const juce::String& message, int seconds,
                      juce::Component* parent);
    ~TimeLimitedAlert() override;

    /** Sets the message to the template, the count and " second." or " seconds.". */
    void updateMessage();

    int getSecondsLeft() const noexcept { return secondsLeft; }
    bool isCounting() const noexcept { return isTimerRunning(); }

    /** One tick of the countdown; answers 0 when the count reaches exactly 0. */
    void timerCallback() override;

protected:
    void answerChosen (Answer answer) override;

private:
    juce::String messageTemplate;
    int secondsLeft = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TimeLimitedAlert)
};
} // namespace Vq7
