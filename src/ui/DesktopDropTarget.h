#pragma once

#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

/**
    Takes the desktop's drops (XDND, from other applications) onto the window that shows a component, and gives them
    to the drop targets under the drop point, as JUCE's own drop target would, in any number of windows of a process.

    JUCE 7.0.5 places a drop in an embedded window (a plug-in's, a child of the host's window) by one parent position
    for all such windows of the process, the one that the pointer's last entry or release in any of them measured
    (XWindowSystem::getWindowBounds). With two editors open, a drop onto the one the pointer did not touch last lands
    outside it and nothing takes it, while JUCE has told the source that it would. So the window's XDND messages, and
    the drop data they ask for, are taken from Xlib's queue before JUCE reads them, and handled here with the
    window's own position: the source hears at each move whether the drop can be taken there, and after the drop
    whether its files were taken, which a target that imports them after a job tells only then (Answer). A drop that
    cannot be taken is reported through onDropRefused, also when the user lets go over the window after the source
    was told so (then the source ends the drag without a drop). Drops onto the plug-in's other windows (a pop-up menu
    open over the content) are taken too and refused, through the target whose window they lie over: JUCE would tell
    the source that it took them, and do nothing. So is a drop onto a window that closed while the drop was under
    way, which nothing takes any more.

    Each drag asks its source for the files under a property of its own, and an answer counts only when its property
    and time are those of the drag's request: a slow source's answer for an earlier drag is never taken for a later
    one. Without an X display it does nothing.

    Message thread.
*/
class DesktopDropTarget : private juce::ComponentMovementWatcher
{
public:
    /** Takes the drops onto whatever window shows the component; the component must outlive this. */
    explicit DesktopDropTarget (juce::Component& windowContent);
    ~DesktopDropTarget() override;

    /** Called with one sentence for the user when a drop onto the window could not be taken. */
    std::function<void (const juce::String& reason)> onDropRefused;

    /** What the source of a drop from another application waits to hear once the drop is over: whether its files
        were taken. Copies share one answer, which is told once; when the last copy goes untold, the source hears
        that they were not taken. An answer made by default tells nobody (a drop from within the plug-in). Message
        thread. */
    class Answer
    {
    public:
        Answer() = default;

        void tell (bool taken) const;

    private:
        struct State;
        std::shared_ptr<State> state;

        friend class DesktopDropTarget;
    };

    /** Called from a filesDropped of a drop from another application, by a target that takes the files in later
        (after a job) or perhaps not at all: takes the drop's answer, to tell it then. An answer that no target
        takes tells the source that the files were taken, once filesDropped has returned. Elsewhere, an answer that
        tells nobody. */
    static Answer takeAnswerOfDrop();

    /** Takes files dragged within the plug-in and let go over one of its windows, at that point of the screen (in
        its pixels), as a drop from another application there: given to the target under it, or refused and the user
        told why. False when no DesktopDropTarget takes the window's drops. */
    static bool takeDrop (void* nativeWindow, const juce::StringArray& files, juce::Point<int> screenPosition);

private:
    class Interceptor; // takes the events from Xlib's queue and hands them over here
    struct Event;      // one X event taken for the window
    struct Drag;       // what the source of the drag under way told
    class Requests;    // the data requests sent from the window and not yet answered

    juce::Component& content;
    unsigned long window = 0; // the X window of the content's peer, while it has one
    std::unique_ptr<Drag> drag;
    std::unique_ptr<Requests> requests; // of the window

    using juce::ComponentMovementWatcher::componentMovedOrResized;
    using juce::ComponentMovementWatcher::componentVisibilityChanged;
    void componentMovedOrResized (bool, bool) override {}
    void componentVisibilityChanged() override {}
    void componentPeerChanged() override;

    void handle (const Event& event);
    void takeDrop (const juce::StringArray& files, juce::Point<int> screenPosition);
    void takeData (const Event& event);
    void requestData();
    void answerPosition();
    void finishDrop();
    void endDrag();
    /** Ends the drag under way, telling a source that waits for the end of its drop that nothing was taken. */
    void abandonDrag();
    /** Why the drop cannot be taken at the drag's point; empty when a target there takes it (and info holds it). */
    juce::String findRefusal (juce::ComponentPeer::DragInfo& info);
    /** The component that takes the files of a drop at the point, or null. */
    juce::Component* findReceiver (const juce::ComponentPeer::DragInfo& info) const;
    /** Whether the pointer's buttons are up over the window the drag went to. */
    bool isLetGoOverDragWindow() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DesktopDropTarget)
};
