/*
 * Polls the native window that holds a component and compares its handle and visibility with those
 * of the tick before. onShown needs the same window to have become viewable again, while onInView
 * also runs for a viewable window that has replaced another.
 */
#include "ui/WindowShownAgainWatcher.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/NativeWindows.h"

namespace
{
// Often enough that a list shown with the window is brought up to date before the user reads it.
constexpr int checkIntervalMs = 250;
} // namespace

WindowShownAgainWatcher::WindowShownAgainWatcher (juce::Component& shownComponent, std::function<void()> onShownAgain)
    : component (shownComponent), onShown (std::move (onShownAgain))
{
    startTimer (checkIntervalMs);
}

WindowShownAgainWatcher::~WindowShownAgainWatcher() = default;

void WindowShownAgainWatcher::timerCallback()
{
    auto* peer = component.getPeer();
    auto* window = peer != nullptr ? peer->getNativeHandle() : nullptr;
    // A component without a peer or handle counts as not viewable.
    const auto viewable = window != nullptr && NativeWindows::isViewable (window);
    const auto shownAgain = window == lastWindow && viewable && ! wasViewable;
    const auto cameIntoView = viewable && (window != lastWindow || ! wasViewable);

    lastWindow = window;
    wasViewable = viewable;

    // A window shown again has also come into view, so both callbacks run, onShown first.
    if (shownAgain && onShown != nullptr)
        onShown();

    if (cameIntoView && onInView != nullptr)
        onInView();
}
