#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A drag of items that leaves the plug-in: once the pointer has stayed outside every window of the plug-in for
    outsideTimeMs, moving or not, JUCE's drag ends, image and all, and the items' files are offered to other
    applications through the desktop's drag and drop. A release before that lets JUCE's image fly back to the list:
    nothing was dropped. A release over another window of the plug-in (another editor) gives it the items' files as
    a drop from the desktop there, taken or refused by its own rules: JUCE places such windows by one of them, finds
    nothing to drop onto there, and would let the image fly back without a word. The pointer counts as inside the
    plug-in there, so the drag is not handed over (the desktop's drag and drop would go to the host's window).

    JUCE 7.0.5 can do that handover by itself when its container answers shouldDropFilesWhenDraggedExternally with
    files, but its drag image then deletes itself in the middle of its own update and goes on using the freed memory,
    and it does so only on a pointer move. A container that drags through this answers no there.

    The drag ends with its window: when the window is hidden (a host hides its plug-in window without telling the
    plug-in) or the source goes, JUCE's image goes without a drop, the desktop's drag and drop is withdrawn, and
    JUCE is told the button is up. JUCE would otherwise wait for a release that the window system sends elsewhere,
    leaving the image on the desktop and taking the next press for the end of the drag; the same holds after a
    desktop drag and drop that another button ended.

    Escape cancels the drag until the handover, also while the host's window has the keyboard focus (where JUCE's
    image never hears the key); after it, a click of another button does (JUCE would drop at its release).

    Message thread.
*/
class DesktopDragButtons;

class ExternalDrop : private juce::MouseListener, private juce::Timer
{
public:
    static constexpr int outsideTimeMs = 700;

    /** writeFiles writes the files to offer when the handover comes, and returns their full paths; none offers
        nothing, and JUCE's drag goes on. */
    explicit ExternalDrop (std::function<juce::StringArray()> writeFiles);
    /** Ends a drag still running, as when its window goes. */
    ~ExternalDrop() override;

    /** Starts the container's drag of the source, as DragAndDropContainer::startDragging does with other windows
        allowed, and watches it until the press that started it ends. Only from a mouse-down or mouse-drag callback.
        False when JUCE started no drag (one of the source may still be ending). */
    bool start (juce::DragAndDropContainer& container, juce::Component& source, const juce::var& description,
                const juce::Image& image, juce::Point<int> imageOffset);

    /** The text/uri-list line of a file: JUCE's own puts the path after "file://" as it is, spaces and all. */
    static juce::String toFileUri (const juce::String& fullPath);

private:
    std::function<juce::StringArray()> writeFiles;
    juce::Component::SafePointer<juce::Component> source;
    juce::Component::SafePointer<juce::Component> dragImage; // JUCE's, on the desktop while its drag lasts
    void* offeringWindow = nullptr;                   // the native window of the desktop's drag, once handed over
    std::optional<juce::uint32> outsideSince;         // when the pointer last left the plug-in's windows
    std::optional<juce::uint32> releasedUnheardSince; // when the button was found up while JUCE holds it down
    std::unique_ptr<DesktopDragButtons> otherButtons; // from the handover until the press ends
    bool isWatching = false;

    void mouseUp (const juce::MouseEvent& e) override;
    void timerCallback() override;
    bool isSourceShown() const;
    /** The native window of the plug-in under the pointer that neither shows the source nor is the drag image, or
        null. */
    void* findOtherWindowUnderPointer() const;
    /** Gives the items' files to the other window under the pointer, as a drop there. */
    void dropOntoOtherWindow (void* window);
    void handOver();
    /** Ends JUCE's drag without a drop or a flight back; never from inside a call that JUCE's image is handling. */
    void endJuceDrag();
    /** Ends whatever part of the drag still runs: JUCE's or the desktop's. */
    void endDrag();
    /** Tells JUCE that the button of the drag's press is up, when it still holds it down. */
    void releaseMouseSource();
    void stopWatching();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExternalDrop)
};
