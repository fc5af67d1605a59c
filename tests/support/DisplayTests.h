#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Support for the test suites whose names end in "Display": they put real windows on an X server (Xvfb in CI). */
namespace DisplayTests
{
/**
    True when an X display is available. Also makes X errors non-fatal for the test process: a plug-in process
    does not install JUCE's X error handler, and a bare Xvfb without a window manager lacks atoms that JUCE sets on
    new windows, which the default handler would answer by exiting.
*/
inline bool prepare()
{
    static const bool available = []
    {
        static juce::DynamicLibrary x11;

        if (! x11.open ("libX11.so.6"))
            return false;

        using ErrorHandler = int (*) (void*, void*);
        using SetErrorHandler = ErrorHandler (*) (ErrorHandler);
        using OpenDisplay = void* (*) (const char*);
        using CloseDisplay = int (*) (void*);

        auto setErrorHandler = reinterpret_cast<SetErrorHandler> (x11.getFunction ("XSetErrorHandler"));
        auto openDisplay = reinterpret_cast<OpenDisplay> (x11.getFunction ("XOpenDisplay"));
        auto closeDisplay = reinterpret_cast<CloseDisplay> (x11.getFunction ("XCloseDisplay"));

        if (setErrorHandler == nullptr || openDisplay == nullptr || closeDisplay == nullptr)
            return false;

        auto* display = openDisplay (nullptr);

        if (display == nullptr)
            return false;

        closeDisplay (display);
        setErrorHandler ([] (void*, void*) { return 0; });
        return true;
    }();

    return available;
}

// Sanitized builds run several times slower.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool isSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool isSanitized = true;
#else
constexpr bool isSanitized = false;
#endif
#else
constexpr bool isSanitized = false;
#endif

/**
    A wait of a display test stretched for a build or a machine that runs slower: by the factor in the environment
    variable TARNOVEX_TEST_TIME_SCALE when that is set (a loaded machine), otherwise by 4 under a sanitizer. A wait
    for something ends as soon as it happens, so only a fault uses up a long one.
*/
inline int scaledMs (int milliseconds)
{
    static const int scale = []
    {
        const auto fromEnvironment =
            juce::SystemStats::getEnvironmentVariable ("TARNOVEX_TEST_TIME_SCALE", {}).getIntValue();
        return fromEnvironment > 0 ? fromEnvironment : (isSanitized ? 4 : 1);
    }();

    return milliseconds * scale;
}

/**
    Held for the length of a test that needs the keyboard focus or the mouse: test processes running side by side
    share one X server, and a window of another test would take the focus away.
*/
struct ExclusiveDisplay
{
    ExclusiveDisplay() { lock.enter(); }
    ~ExclusiveDisplay() { lock.exit(); }

    juce::InterProcessLock lock { "TarnovexDisplayTests" };
};
} // namespace DisplayTests
