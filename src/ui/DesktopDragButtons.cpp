#include "ui/DesktopDragButtons.h"

// JUCE declares its X window system, which holds the display connection, only along with the X headers.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <utility>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/XEventFilter.h"

DesktopDragButtons::DesktopDragButtons (std::function<void()> onOtherButtonPressed)
    : onOtherButton (std::move (onOtherButtonPressed))
{
#if JUCE_LINUX || JUCE_BSD
    jassert (active.load() == nullptr);
    active = this;
    filter = std::make_unique<XEventFilter> (std::initializer_list<int> { ButtonPress, ButtonRelease }, takeEvent);
#endif
}

DesktopDragButtons::~DesktopDragButtons()
{
    // Once the filter is gone no call of it runs, and none reads this.
    filter.reset();
    active = nullptr;
    cancelPendingUpdate();
}

bool DesktopDragButtons::takeEvent (const union _XEvent& event)
{
#if JUCE_LINUX || JUCE_BSD
    auto* self = active.load();

    if (self == nullptr || event.xbutton.button == Button1)
        return false;

    // Buttons 4 to 7 are the wheel's: its presses scroll, its releases would drop.
    const auto isWheel = event.xbutton.button >= 4 && event.xbutton.button <= 7;

    if (isWheel && event.type == ButtonPress)
        return false;

    if (! isWheel && ! self->isReported.exchange (true))
        self->triggerAsyncUpdate();

    return true;
#else
    juce::ignoreUnused (event);
    return false;
#endif
}

void DesktopDragButtons::handleAsyncUpdate()
{
    if (onOtherButton != nullptr)
        onOtherButton();
}
