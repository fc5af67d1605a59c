#include "ui/DisplayErrorHandler.h"

#include <atomic>
#include <mutex>

// JUCE declares its X window system, which holds the display connection, only along with the X headers.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX || JUCE_BSD
#include <dlfcn.h>

namespace
{
using ErrorHandler = int (*) (::Display*, XErrorEvent*);
using CloseHook = int (*) (::Display*, XExtCodes*);

/** What this needs of libX11 beyond JUCE's table of its functions. The library is never let go: Xlib holds pointers
    into this file, and this file calls Xlib, for as long as the process may run. */
struct Xlib
{
    Xlib()
    {
        auto* library = dlopen ("libX11.so.6", RTLD_LAZY);

        if (library == nullptr)
            return;

        setErrorHandler = reinterpret_cast<ErrorHandler (*) (ErrorHandler)> (dlsym (library, "XSetErrorHandler"));
        addExtension = reinterpret_cast<XExtCodes* (*) (::Display*)> (dlsym (library, "XAddExtension"));
        setCloseDisplay =
            reinterpret_cast<CloseHook (*) (::Display*, int, CloseHook)> (dlsym (library, "XESetCloseDisplay"));
    }

    bool isComplete() const noexcept
    {
        return setErrorHandler != nullptr && addExtension != nullptr && setCloseDisplay != nullptr;
    }

    ErrorHandler (*setErrorHandler) (ErrorHandler) = nullptr;
    XExtCodes* (*addExtension) (::Display*) = nullptr;
    CloseHook (*setCloseDisplay) (::Display*, int, CloseHook) = nullptr;
};

Xlib& getXlib()
{
    static Xlib xlib;
    return xlib;
}

// Read by the handler on whatever thread reads a connection, the host's too. Nothing here has a destructor to run,
// so the handler keeps working while the process exits.
std::atomic<::Display*> coveredDisplay { nullptr }; // JUCE's display, while it is open

// The handler reads previousHandler under the lock: an error that comes while this handler is being installed
// waits until it knows where to hand the error on.
std::mutex chainLock;
ErrorHandler previousHandler = nullptr; // the handler installed before this one
bool isInChain = false;                 // whether Xlib may still call this handler

int handleError (::Display* display, XErrorEvent* error)
{
    if (display != nullptr && display == coveredDisplay.load())
        return 0;

    ErrorHandler previous = nullptr;

    {
        const std::lock_guard<std::mutex> lock (chainLock);
        previous = previousHandler;
    }

    return previous (display, error);
}

void joinChain()
{
    const std::lock_guard<std::mutex> lock (chainLock);

    // Still in the chain from an earlier display: installed again, it would hand errors on to itself.
    if (isInChain)
        return;

    previousHandler = getXlib().setErrorHandler (handleError);
    isInChain = true;
}

/** Pins the shared object that holds this code, so that it stays loaded when its host lets it go. */
void keepCodeLoaded()
{
    Dl_info info {};

    if (dladdr (reinterpret_cast<void*> (&handleError), &info) != 0 && info.dli_fname != nullptr)
        dlopen (info.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

void leaveChain()
{
    bool isLeft = false;

    {
        const std::lock_guard<std::mutex> lock (chainLock);

        if (! isInChain)
            return;

        // Xlib tells which handler is installed only by installing another one.
        const auto installed = getXlib().setErrorHandler (previousHandler);
        isLeft = installed == handleError;

        // One installed over this one may hand errors on to it: that one goes back, and this one stays.
        if (! isLeft)
            getXlib().setErrorHandler (installed);

        isInChain = ! isLeft;
    }

    if (! isLeft)
        keepCodeLoaded();
}

/** Called by XCloseDisplay once the connection's last errors have been handled, before the display is freed. */
int forgetDisplay (::Display* display, XExtCodes*)
{
    auto* expected = display;
    coveredDisplay.compare_exchange_strong (expected, nullptr);
    leaveChain();
    return 0;
}
} // namespace

void DisplayErrorHandler::coverJuceDisplay()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;

    if (display == nullptr || display == coveredDisplay.load() || ! getXlib().isComplete())
        return;

    {
        // An extension of no protocol of its own, only for the hook that tells when the display closes.
        const juce::XWindowSystemUtilities::ScopedXLock xLock;
        auto* codes = getXlib().addExtension (display);

        if (codes == nullptr)
            return;

        getXlib().setCloseDisplay (display, codes->extension, forgetDisplay);
    }

    coveredDisplay = display;
    joinChain();
}
#else
void DisplayErrorHandler::coverJuceDisplay() {}
#endif
