#include "ui/NativeWindows.h"

// JUCE declares its X window system, which holds the display connection, only along with the X headers.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX || JUCE_BSD
namespace
{
::Display* findDisplay()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    return windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
}

::Window toWindow (void* nativeWindow)
{
    return (::Window) (juce::pointer_sized_uint) nativeWindow;
}
} // namespace

bool NativeWindows::isViewable (void* nativeWindow)
{
    auto* display = findDisplay();

    if (display == nullptr || nativeWindow == nullptr)
        return false;

    juce::XWindowSystemUtilities::ScopedXLock xLock;
    XWindowAttributes attributes;
    return juce::X11Symbols::getInstance()->xGetWindowAttributes (display, toWindow (nativeWindow), &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

void NativeWindows::withdrawDragOffer (void* nativeWindow)
{
    auto* display = findDisplay();

    if (display == nullptr || nativeWindow == nullptr)
        return;

    auto* x = juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock xLock;
    const auto selection = juce::XWindowSystemUtilities::Atoms::getCreating (display, "XdndSelection");

    if (x->xGetSelectionOwner (display, selection) != toWindow (nativeWindow))
        return;

    // The server tells the old owner with a SelectionClear, on which JUCE ends its drag and ungrabs the pointer.
    x->xSetSelectionOwner (display, selection, None, CurrentTime);
    x->xFlush (display);
}
#else
bool NativeWindows::isViewable (void*)
{
    return false;
}

void NativeWindows::withdrawDragOffer (void*) {}
#endif
