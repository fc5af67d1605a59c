#include "support/FocusChurn.h"

// JUCE declares its table of Xlib's functions only along with the X headers.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// Often enough for many focus changes a second in the window's client, seldom enough for it to keep up.
constexpr juce::uint32 returnIntervalMs = 20;

juce::X11Symbols& x11()
{
    // JUCE's window system loads the table.
    juce::XWindowSystem::getInstance();
    return *juce::X11Symbols::getInstance();
}

/** A small mapped window; a window manager leaves one of the root's alone. */
::Window makeWindow (::Display* display, ::Window parent)
{
    XSetWindowAttributes attributes {};
    attributes.override_redirect = True;
    const auto window = x11().xCreateWindow (display, parent, 0, 0, 1, 1, 0, CopyFromParent, InputOutput, nullptr,
                                             CWOverrideRedirect, &attributes);
    x11().xMapWindow (display, window);
    return window;
}
} // namespace

FocusChurn::FocusChurn (unsigned long windowToReturnTo)
    : juce::Thread ("Focus churn"), display (x11().xOpenDisplay (nullptr)), returnWindow (windowToReturnTo)
{
    jassert (display != nullptr);
    startThread();
}

FocusChurn::~FocusChurn()
{
    stopThread (10000);
    x11().xCloseDisplay (static_cast<::Display*> (display));
}

void FocusChurn::run()
{
    auto* own = static_cast<::Display*> (display);

    // The focus windows are children of one window of the churn's, so that clients watching the root's children
    // (JUCE does) are not flooded with their comings and goings.
    const auto parent = makeWindow (own, x11().xDefaultRootWindow (own));
    ::Window focused = 0;
    juce::uint32 returnedAt = 0;

    while (! threadShouldExit())
    {
        if (const auto now = juce::Time::getMillisecondCounter(); now - returnedAt >= returnIntervalMs)
        {
            x11().xSetInputFocus (own, returnWindow, RevertToParent, CurrentTime);
            returnedAt = now;
            ++numReturns;
        }

        const auto next = makeWindow (own, parent);
        x11().xSetInputFocus (own, next, RevertToParent, CurrentTime);

        if (focused != 0)
            x11().xDestroyWindow (own, focused);

        // No waiting for the server, so that it always has more of these to do: between a client's question and
        // its next one, it takes a turn on them.
        focused = next;
        x11().xFlush (own);
    }

    x11().xDestroyWindow (own, parent);
    x11().xSync (own, False);
}
