#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include <juce_events/juce_events.h>

class XEventFilter;

/**
    Keeps the pointer's other buttons from ending the desktop's drag and drop that a window of the plug-in runs with
    the left button held: JUCE 7.0.5 drops at the release of any button, so a right click would drop the files while
    the left button is still down. While this exists, the presses and releases of the other buttons never reach JUCE,
    and a click of any but the wheel is reported through onOtherButton, once, for the owner to cancel the drag. The
    wheel's presses still scroll. Without an X display it does nothing.

    Message thread; one at a time.
*/
class DesktopDragButtons : private juce::AsyncUpdater
{
public:
    explicit DesktopDragButtons (std::function<void()> onOtherButtonPressed);
    ~DesktopDragButtons() override;

private:
    std::function<void()> onOtherButton;
    std::unique_ptr<XEventFilter> filter;
    std::atomic<bool> isReported { false };

    static inline std::atomic<DesktopDragButtons*> active { nullptr }; // what the filter reads
    static bool takeEvent (const union _XEvent& event);

    void handleAsyncUpdate() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DesktopDragButtons)
};
