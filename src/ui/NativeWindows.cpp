#include "ui/NativeWindows.h"

// JUCE declares its X window system, which holds the display connection, only along with the X headers.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <algorithm>
#include <vector>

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

/** The windows under the pointer, from the root's child to the innermost. Display locked. */
std::vector<::Window> findWindowsUnderPointer (::Display* display)
{
    auto* x = juce::X11Symbols::getInstance();
    std::vector<::Window> windows;

    for (auto window = x->xRootWindow (display, x->xDefaultScreen (display));;)
    {
        ::Window root = 0, child = None;
        int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
        unsigned int buttons = 0;

        if (! x->xQueryPointer (display, window, &root, &child, &rootX, &rootY, &windowX, &windowY, &buttons) ||
            child == None)
            return windows;

        windows.push_back (child);
        window = child;
    }
}

/** The window that the desktop's drag and drop talks to under the pointer, found as JUCE finds it: the outermost
    one that takes drops. Display locked. */
::Window findDropTargetUnderPointer (::Display* display)
{
    auto* x = juce::X11Symbols::getInstance();
    const auto xdndAware = juce::XWindowSystemUtilities::Atoms::getCreating (display, "XdndAware");

    for (const auto window : findWindowsUnderPointer (display))
    {
        int numProperties = 0;
        auto* properties = x->xListProperties (display, window, &numProperties);
        const auto takesDrops = properties != nullptr && std::find (properties, properties + numProperties,
                                                                    xdndAware) != properties + numProperties;

        if (properties != nullptr)
            x->xFree (properties);

        if (takesDrops)
            return window;
    }

    return None;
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

void* NativeWindows::findWindowUnderPointer()
{
    auto* display = findDisplay();

    if (display == nullptr)
        return nullptr;

    juce::XWindowSystemUtilities::ScopedXLock xLock;
    const auto windows = findWindowsUnderPointer (display);
    return windows.empty() ? nullptr : (void*) (juce::pointer_sized_uint) windows.back();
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

    // JUCE tells no target when its drag ends with the selection: one would wait for a drop that never comes.
    if (const auto target = findDropTargetUnderPointer (display); target != None)
    {
        XEvent event {};
        auto& message = event.xclient;
        message.type = ClientMessage;
        message.display = display;
        message.window = target;
        message.message_type = juce::XWindowSystemUtilities::Atoms::getCreating (display, "XdndLeave");
        message.format = 32;
        message.data.l[0] = (long) toWindow (nativeWindow);
        x->xSendEvent (display, target, False, NoEventMask, &event);
    }

    // The server tells the old owner with a SelectionClear, on which JUCE ends its drag and ungrabs the pointer.
    x->xSetSelectionOwner (display, selection, None, CurrentTime);
    x->xFlush (display);
}
#else
bool NativeWindows::isViewable (void*)
{
    return false;
}

void* NativeWindows::findWindowUnderPointer()
{
    return nullptr;
}

void NativeWindows::withdrawDragOffer (void*) {}
#endif
