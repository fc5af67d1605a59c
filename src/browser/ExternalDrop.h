#pragma once

#include <functional>
#include <optional>

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A drag of items that leaves the plug-in: once the pointer has stayed outside every window of the plug-in for
    outsideTimeMs, JUCE's drag ends, image and all, and the items' files are offered to other applications through the
    desktop's drag and drop, from a posted message.

    JUCE 7.0.5 can do that handover by itself when its container answers shouldDropFilesWhenDraggedExternally with
    files, but its drag image then deletes itself in the middle of its own update and goes on using the freed memory.
    A container that drags through this answers no there.

    Escape cancels the drag until the handover, also while the host's window has the keyboard focus (where JUCE's
    image never hears the key).

    Message thread.
*/
class ExternalDrop : private juce::MouseListener, private juce::Timer
{
public:
    static constexpr int outsideTimeMs = 700;

    /** writeFiles writes the files to offer when the handover comes, and returns their full paths; none offers
        nothing, and JUCE's drag goes on. */
    explicit ExternalDrop (std::function<juce::StringArray()> writeFiles);
    ~ExternalDrop() override;

    /** Starts the container's drag of the source, as DragAndDropContainer::startDragging does with other windows
        allowed, and watches it until the press that started it ends. Only from a mouse-down or mouse-drag callback.
        False when JUCE started no drag (one of the source may still be ending). */
    bool start (juce::DragAndDropContainer& container, juce::Component& source, const juce::var& description,
                const juce::Image& image, juce::Point<int> imageOffset);

private:
    std::function<juce::StringArray()> writeFiles;
    juce::Component::SafePointer<juce::Component> source;
    juce::Component::SafePointer<juce::Component> dragImage; // JUCE's, on the desktop while its drag lasts
    std::optional<juce::uint32> outsideSince;                // when the pointer last left the plug-in's windows
    bool isWatching = false, isHandoverPosted = false;

    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void timerCallback() override;
    void handOver();
    /** Ends JUCE's drag; never from inside a call that JUCE's image is handling. */
    void endJuceDrag();
    void stopWatching();

    JUCE_DECLARE_WEAK_REFERENCEABLE (ExternalDrop)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExternalDrop)
};
