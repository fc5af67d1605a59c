#pragma once

#include <memory>

#include <juce_events/juce_events.h>

namespace juce
{
class Component;
class VBlankAttachment;
} // namespace juce

/**
    Handles the window-system events that Xlib has already read while JUCE waits for more.

    JUCE 7.0.5 on Linux handles X events in a callback on the X connection's file descriptor: it runs when data
    arrive on the connection and then takes events until Xlib's queue is empty. Every Xlib call that waits for the
    server's reply also reads the events that have arrived meanwhile into that queue, and JUCE makes such calls
    outside that callback all the time: Component::isShowing() reads the window's state, timers ask where the
    pointer is, each display refresh checks whether the last paint has finished, a resize waits for the server.
    The events they read then wait in the queue with nothing left on the connection to wake the callback: a focus
    change, a button press or release, an expose is handled only when the next event arrives, such as a pointer
    move, and until then keys go where the focus was, clicks do nothing and uncovered areas stay unpainted.

    This looks at Xlib's queue on each display refresh of the window that shows the component; when events wait
    there, a posted message runs JUCE's own callback for the connection, which handles them. The look only reads
    Xlib's count of queued events, with no round trip to the server. Without an X display it does nothing.
    Message thread.
*/
class QueuedXEventDispatcher : private juce::AsyncUpdater
{
public:
    /** Watches the display refreshes of whatever window shows the component; the component must outlive this. */
    explicit QueuedXEventDispatcher (juce::Component& windowContent);
    ~QueuedXEventDispatcher() override;

private:
    std::unique_ptr<juce::VBlankAttachment> vBlank;

    void handleAsyncUpdate() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QueuedXEventDispatcher)
};
