#pragma once

#include <juce_events/juce_events.h>

/**
    The frame interface of every frame-showing widget: the current frame, the number of frames, and the frames a
    step back or forth would show. A mix-in, not a component; its timer exists for widgets that animate, and stops
    itself when it fires. Message thread once the widget is built.
*/
class AnimatedComponent : public juce::Timer
{
public:
    AnimatedComponent() = default;
    ~AnimatedComponent() override = default;

    //==============================================================================
    void timerCallback() override;

    virtual int getFrame() const;

    /** Shows the frame; returns whether the current frame changed. The default has no frames and changes nothing. */
    virtual bool setFrame (int frame);

    /** Shows the frame nearest v x frame count; a value that is not finite shows frame 0. */
    virtual void setFrameNormalised (float v);

    virtual int getNumFrames() const;

    /** One frame back, never below 0. */
    virtual int getPreviousFrame() const;

    /** One frame on, never past the last one. */
    virtual int getNextFrame() const;

    /** The frame a step down shows; one frame back unless a widget takes larger steps. */
    virtual int getStepDownFrame() const;

    /** The frame a step up shows; one frame on unless a widget takes larger steps. */
    virtual int getStepUpFrame() const;

    virtual void blinkStateChanged();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnimatedComponent)
};
