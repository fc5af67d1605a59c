/*
 * Fades a frame by timer: flash() sets full opacity, and each tick lowers it until the component
 * hides itself and stops the timer. Another flash() during a fade starts it over.
 */
#include "editor/UndoFlashOverlay.h"

namespace
{
constexpr int fadeIntervalMs = 30;
constexpr float fadeStep = 0.06f;
} // namespace

UndoFlashOverlay::UndoFlashOverlay()
{
    setInterceptsMouseClicks (false, false);
}

UndoFlashOverlay::~UndoFlashOverlay() = default;

void UndoFlashOverlay::flash()
{
    alpha = 1.0f;
    setVisible (true);
    startTimer (fadeIntervalMs);
}

void UndoFlashOverlay::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xffffff00).withAlpha (alpha));
    g.drawRect (getLocalBounds(), 3);
}

void UndoFlashOverlay::timerCallback()
{
    alpha -= fadeStep;

    // With steps of 0.06, the 17th tick gets here, after about 510 ms.
    if (alpha <= 0.0f)
    {
        alpha = 0.0f;
        setVisible (false);
        stopTimer();
    }

    repaint();
}
