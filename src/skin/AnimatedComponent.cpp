/*
 * Provides the frame arithmetic that widgets share, built on the virtual getFrame, setFrame and
 * getNumFrames, so a widget that overrides those three gets stepping and normalised setting from
 * the defaults.
 */
#include "skin/AnimatedComponent.h"

#include <cmath>
#include <limits>

void AnimatedComponent::timerCallback()
{
    stopTimer();
}

int AnimatedComponent::getFrame() const
{
    return 0;
}

bool AnimatedComponent::setFrame (int)
{
    return false;
}

void AnimatedComponent::setFrameNormalised (float v)
{
    // Rounds to nearest: with 10 frames, 0.52 gives frame 5. A value of 1 gives 10, one past the
    // last index, so setFrame has to deal with the range.
    const auto frame = std::floor ((double) getNumFrames() * (double) v + 0.5);

    // A meter may hand over NaN or an infinity; converting those to int is undefined.
    if (! std::isfinite (frame))
    {
        setFrame (0);
        return;
    }

    setFrame (
        (int) juce::jlimit ((double) std::numeric_limits<int>::min(), (double) std::numeric_limits<int>::max(), frame));
}

int AnimatedComponent::getNumFrames() const
{
    return 0;
}

int AnimatedComponent::getPreviousFrame() const
{
    const auto current = getFrame();
    // A current frame beyond the end steps back to the last one: 15 of 10 frames gives 9.
    return current < 1 ? 0 : juce::jmin (current, getNumFrames()) - 1;
}

int AnimatedComponent::getNextFrame() const
{
    const auto current = getFrame();
    return current < -1 ? 0 : juce::jmin (getNumFrames() - 1, current + 1);
}

int AnimatedComponent::getStepDownFrame() const
{
    return getPreviousFrame();
}

int AnimatedComponent::getStepUpFrame() const
{
    return getNextFrame();
}

void AnimatedComponent::blinkStateChanged() {}
