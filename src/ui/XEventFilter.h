#pragma once

#include <initializer_list>
#include <vector>

#include <juce_core/juce_core.h>

union _XEvent;

/**
    Takes events of some types out of JUCE's X connection before JUCE reads them, while this exists: for each type, a
    wire-to-event converter of Xlib's goes in front of the one there was (Xlib drops an event whose converter answers
    false). Xlib calls the filter with the display locked, on whatever thread reads the connection, right after the
    replaced converter has made the event: the filter must answer at once, and neither call Xlib nor wait for anything
    that may wait for the display. One filter at a time per event type. Without an X display it takes nothing.

    Message thread.
*/
class XEventFilter
{
public:
    /** Any thread, the display locked. True takes the event from JUCE. */
    using Filter = bool (*) (const _XEvent& event);

    XEventFilter (std::initializer_list<int> eventTypes, Filter filterToUse);
    /** Puts the replaced converters back: once it returns, the filter is not called any more. */
    ~XEventFilter();

    bool isInstalled() const noexcept { return ! types.empty(); }

private:
    void* display = nullptr; // JUCE's, while installed
    std::vector<int> types;  // installed for

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XEventFilter)
};
