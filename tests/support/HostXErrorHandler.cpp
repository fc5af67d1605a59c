#include "support/HostXErrorHandler.h"

#include <array>
#include <mutex>
#include <vector>

// JUCE declares its X window system, which holds the test process's own connection and the table of Xlib's
// functions, only along with the X headers.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
using ErrorHandler = int (*) (::Display*, XErrorEvent*);

/** What reached one handler. */
struct Kept
{
    ::Display* own = nullptr; // the handler's own connection
    int numOwn = 0;
    std::vector<std::pair<::Display*, juce::String>> others; // each error's connection and description
};

std::mutex keptLock; // Xlib calls the handlers on whatever thread reads a connection
std::array<Kept, 2> kept;
std::array<bool, 2> isSlotUsed {};

template <size_t slot>
int keepError (::Display* display, XErrorEvent* error)
{
    const std::lock_guard<std::mutex> lock (keptLock);
    auto& k = kept[slot];

    if (display == k.own)
        ++k.numOwn;
    else
        k.others.emplace_back (display, "error " + juce::String ((int) error->error_code) + " of request " +
                                            juce::String ((int) error->request_code));

    return 0;
}

const std::array<ErrorHandler, 2> handlers { keepError<0>, keepError<1> };

juce::X11Symbols& x11()
{
    // JUCE's window system loads the table.
    juce::XWindowSystem::getInstance();
    return *juce::X11Symbols::getInstance();
}
} // namespace

struct HostXErrorHandler::Connection
{
    ::Display* display = x11().xOpenDisplay (nullptr);
    ErrorHandler previous = nullptr;
};

HostXErrorHandler::HostXErrorHandler() : connection (std::make_unique<Connection>())
{
    jassert (connection->display != nullptr);
    const std::lock_guard<std::mutex> lock (keptLock);

    for (size_t i = 0; i < isSlotUsed.size() && slot < 0; ++i)
    {
        if (! isSlotUsed[i])
        {
            isSlotUsed[i] = true;
            kept[i] = { connection->display, 0, {} };
            slot = (int) i;
        }
    }

    jassert (slot >= 0); // two at most
    connection->previous = x11().xSetErrorHandler (handlers[(size_t) slot]);
}

HostXErrorHandler::~HostXErrorHandler()
{
    x11().xSetErrorHandler (connection->previous);
    x11().xCloseDisplay (connection->display);

    const std::lock_guard<std::mutex> lock (keptLock);
    kept[(size_t) slot] = {};
    isSlotUsed[(size_t) slot] = false;
}

juce::StringArray HostXErrorHandler::getOtherErrors() const
{
    const auto* juceDisplay = juce::XWindowSystem::getInstance()->getDisplay();
    juce::StringArray errors;
    const std::lock_guard<std::mutex> lock (keptLock);

    for (const auto& [errorDisplay, error] : kept[(size_t) slot].others)
        if (errorDisplay != juceDisplay)
            errors.add (error);

    return errors;
}

int HostXErrorHandler::getNumOwnErrors() const
{
    const std::lock_guard<std::mutex> lock (keptLock);
    return kept[(size_t) slot].numOwn;
}

bool HostXErrorHandler::isInstalled() const
{
    // Xlib tells which handler is installed only by installing another one.
    const auto handler = handlers[(size_t) slot];
    const auto installed = x11().xSetErrorHandler (handler);
    x11().xSetErrorHandler (installed);
    return installed == handler;
}

void HostXErrorHandler::causeOwnError()
{
    auto* display = connection->display;
    XSetWindowAttributes attributes {};
    const auto window = x11().xCreateWindow (display, x11().xDefaultRootWindow (display), 0, 0, 1, 1, 0, CopyFromParent,
                                             InputOnly, nullptr, 0, &attributes);
    x11().xDestroyWindow (display, window);

    // A round trip: Xlib hands the error to the handler before the reply is returned.
    XWindowAttributes windowAttributes;
    x11().xGetWindowAttributes (display, window, &windowAttributes);
}
