#include "ui/QueuedXEventDispatcher.h"

// JUCE declares its X window system, which holds the display connection, only along with the X headers.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX || JUCE_BSD
#include <juce_events/native/juce_linux_EventLoopInternal.h>
#endif

namespace
{
#if JUCE_LINUX || JUCE_BSD
::Display* getDisplay()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    return windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
}
#endif

bool hasQueuedEvents()
{
#if JUCE_LINUX || JUCE_BSD
    auto* display = getDisplay();
    return display != nullptr && juce::X11Symbols::getInstance()->xEventsQueued (display, QueuedAlready) > 0;
#else
    return false;
#endif
}
} // namespace

QueuedXEventDispatcher::QueuedXEventDispatcher (juce::Component& windowContent)
{
    // The events may close or delete windows, which the refresh's own repaints, run after this, must not meet.
    vBlank = std::make_unique<juce::VBlankAttachment> (&windowContent,
                                                       [this]
                                                       {
                                                           if (hasQueuedEvents())
                                                               triggerAsyncUpdate();
                                                       });
}

QueuedXEventDispatcher::~QueuedXEventDispatcher() = default;

void QueuedXEventDispatcher::handleAsyncUpdate()
{
#if JUCE_LINUX || JUCE_BSD
    if (hasQueuedEvents())
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (
            juce::X11Symbols::getInstance()->xConnectionNumber (getDisplay()));
#endif
}
