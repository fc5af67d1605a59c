#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <juce_graphics/juce_graphics.h>

union _XEvent;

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

    /** Sends XdndDrop, or XdndLeave (as a source does when the target said no and the user let go). Each message of
        the source has reached the target's queue when its call returns, so a window closed after it had it. */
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

    //==============================================================================
    /** A slow source: while on, process() keeps the target's requests for the files unanswered. */
    void holdAnswers (bool shouldHold) noexcept { isHoldingAnswers = shouldHold; }

    /** The requests held so far. */
    int getNumHeldAnswers() const noexcept { return (int) held.size(); }

    /** Answers the held requests now, oldest first, with the files of the drag each came in, or refuses them. */
    void answerHeld (bool withFiles);

    /** The time the next XdndPosition and XdndDrop carry, as the desktop's events that start them do; CurrentTime
        (0) until set. */
    void setTime (unsigned long serverTime) noexcept { time = serverTime; }

    //==============================================================================
    /** The other way round, a file manager's window that takes drops: shows the application's window over that area
        of the screen, and process() accepts every drag over it and every drop onto it. */
    bool takeDrops (juce::Rectangle<int> screenArea);

    /** While it takes drops: whether a drag is over its window, and how many drops it took. */
    bool isDragOver() const noexcept { return dragOverFrom != 0; }
    int getNumDropsTaken() const noexcept { return numDropsTaken; }

private:
    struct Library;
    std::unique_ptr<Library> x;
    unsigned long target = 0;
    juce::String uriList;
    std::optional<bool> status, finished;
    bool isHoldingAnswers = false;

    struct HeldAnswer
    {
        unsigned long requestor, property, target, time;
        juce::String uriList; // of the drag it came in
    };

    std::vector<HeldAnswer> held;
    unsigned long time = 0;
    unsigned long dragOverFrom = 0; // the source of the drag over the window, while it takes drops
    int numDropsTaken = 0;

    void answerAsTarget (const union _XEvent& event);

    void answer (const HeldAnswer& request, bool withFiles);
    void send (unsigned long messageType, long data1, long data2, long data3, long data4);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XdndSource)
};
