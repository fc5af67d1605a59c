#include "ui/WindowShownAgainWatcher.h"

// JUCE declares its X window system, which holds the display connection, only along with the X headers.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// Often enough that a list shown with the window is brought up to date before the user reads it.
constexpr int checkIntervalMs = 250;

bool isViewable (void* nativeWindow)
{
#if JUCE_LINUX || JUCE_BSD
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();

    if (windowSystem == nullptr || windowSystem->getDisplay() == nullptr)
        return false;

    juce::XWindowSystemUtilities::ScopedXLock xLock;
    XWindowAttributes attributes;
    return juce::X11Symbols::getInstance()->xGetWindowAttributes (
               windowSystem->getDisplay(), (::Window) (juce::pointer_sized_uint) nativeWindow, &attributes) != 0 &&
           attributes.map_state == IsViewable;
#else
    juce::ignoreUnused (nativeWindow);
    return false;
#endif
}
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
    const auto viewable = window != nullptr && isViewable (window);
    const auto shownAgain = window == lastWindow && viewable && ! wasViewable;

    lastWindow = window;
    wasViewable = viewable;

    if (shownAgain && onShown != nullptr)
        onShown();
}
