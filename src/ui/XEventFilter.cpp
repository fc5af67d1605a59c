#include "ui/XEventFilter.h"

// JUCE declares its X window system, which holds the display connection, only along with the X headers.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <array>
#include <atomic>

#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX || JUCE_BSD
namespace
{
using WireToEvent = Bool (*) (::Display*, XEvent*, void*);
using SetWireToEvent = WireToEvent (*) (::Display*, int, WireToEvent);

// Per event type: the converter there was, and the filter in front of it. Written with the display locked.
std::array<WireToEvent, LASTEvent> previous {};
std::array<std::atomic<XEventFilter::Filter>, LASTEvent> filters {};

SetWireToEvent findSetWireToEvent()
{
    static juce::DynamicLibrary xlib;
    static const auto function =
        xlib.open ("libX11.so.6") ? reinterpret_cast<SetWireToEvent> (xlib.getFunction ("XESetWireToEvent")) : nullptr;
    return function;
}

Bool convert (::Display* display, XEvent* event, void* wire)
{
    const auto type = (size_t) (*static_cast<const unsigned char*> (wire) & 0x7f);

    if (! previous[type](display, event, wire))
        return False;

    const auto filter = filters[type].load();
    return filter == nullptr || ! filter (*event);
}
} // namespace

XEventFilter::XEventFilter (std::initializer_list<int> eventTypes, Filter filterToUse)
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* xDisplay = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    const auto setWireToEvent = findSetWireToEvent();

    if (xDisplay == nullptr || setWireToEvent == nullptr)
        return;

    display = xDisplay;

    // Xlib calls the converter with the display locked: holding the lock until the replaced one is known, no call of
    // ours comes before it.
    const juce::XWindowSystemUtilities::ScopedXLock xLock;

    for (const auto type : eventTypes)
    {
        if (! juce::isPositiveAndBelow (type, (int) LASTEvent) || filters[(size_t) type].load() != nullptr)
        {
            jassertfalse; // one filter per type
            continue;
        }

        filters[(size_t) type] = filterToUse;
        previous[(size_t) type] = setWireToEvent (xDisplay, type, convert);
        types.push_back (type);
    }
}

XEventFilter::~XEventFilter()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();

    // A display closed meanwhile (JUCE shut down) took the converters with it: only the slots are left to free.
    if (! types.empty() && windowSystem != nullptr && windowSystem->getDisplay() == display)
    {
        // Putting the old converter back locks the display too: once that is done, no call of ours runs or comes.
        const juce::XWindowSystemUtilities::ScopedXLock xLock;

        for (const auto type : types)
            findSetWireToEvent() (static_cast<::Display*> (display), type, previous[(size_t) type]);
    }

    for (const auto type : types)
        filters[(size_t) type] = nullptr;
}
#else
XEventFilter::XEventFilter (std::initializer_list<int>, Filter) {}

XEventFilter::~XEventFilter() = default;
#endif
