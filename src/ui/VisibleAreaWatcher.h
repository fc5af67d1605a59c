#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

/**
    Tells its owner when the part of a component that its ancestors leave in view may have changed: at once when the
    component or any of its ancestors moves or is resized (a viewport scrolls by moving what it shows), and on a
    later message when the chain of ancestors changes, so that a window being built or taken apart, whose detached
    pieces would each seem wholly in view, is judged once it is whole again. It listens to the component and to
    each ancestor, not to the whole desktop. Message thread only.
*/
class VisibleAreaWatcher : private juce::ComponentListener, private juce::AsyncUpdater
{
public:
    /** Watches the component, which must outlive this; onChange is called on the message thread. */
    VisibleAreaWatcher (juce::Component& component, std::function<void()> onChange);
    ~VisibleAreaWatcher() override;

    /** The component's local area that lies within the bounds of every ancestor; empty when none of it does. */
    static juce::Rectangle<int> getVisibleArea (const juce::Component& target);

private:
    juce::Component& component;
    std::function<void()> onChange;
    juce::Array<juce::Component::SafePointer<juce::Component>> listenedTo; // the component and its ancestors

    void listenToAncestors();
    void stopListening();
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void componentParentHierarchyChanged (juce::Component&) override;
    void handleAsyncUpdate() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VisibleAreaWatcher)
};
