#pragma once

#include <memory>
#include <optional>

#include <juce_graphics/juce_graphics.h>

/**
    Another application that drags files onto a window, on a connection of its own to the X display: an unmapped
    window of its own owns the drag's selection, sends the XDND messages a file manager sends, hands the files over
    as text/uri-list when asked, and records what the target answered. It never moves the pointer. Every call does
    nothing (and answers false) when the display cannot be had. Message thread; call process() while the message loop
    runs, so that the target's answers and requests are heard.
*/
class XdndSource
{
public:
    XdndSource();
    ~XdndSource();

    /** The innermost window at the point of the screen that takes drops, or 0: the one a drop there is sent to. */
    unsigned long findDropWindow (juce::Point<int> screenPosition) const;

    /** Starts a drag of the files over the window, at the point of the screen: XdndEnter, then XdndPosition. */
    bool enter (unsigned long window, juce::Point<int> screenPosition, const juce::StringArray& paths);

    /** Sends XdndDrop, or XdndLeave (as a source does when the target said no and the user let go). */
    void drop();
    void leave();

    /** Quits at once, as an application that ends right after its drop: its window goes and its connection closes
        with no answer awaited. Every call after does nothing. */
    void quit();

    /** Answers the target's requests for the files and records its answers. */
    void process();

    /** Whether the target's last XdndStatus accepted the drop; nothing before the first. */
    std::optional<bool> getStatus() const noexcept { return status; }

    /** Whether the target's XdndFinished said it took the drop; nothing before it came. */
    std::optional<bool> getFinished() const noexcept { return finished; }

private:
    struct Library;
    std::unique_ptr<Library> x;
    unsigned long target = 0;
    juce::String uriList;
    std::optional<bool> status, finished;

    void send (unsigned long messageType, long data1, long data2, long data3, long data4);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XdndSource)
};
