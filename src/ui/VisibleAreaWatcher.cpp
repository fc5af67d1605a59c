/*
 * Calls onChange when a component or one of its ancestors moves, is resized or gets a new parent.
 * Moves and resizes call it directly, while a hierarchy change first renews the listeners and then
 * calls it through the async updater.
 */
#include "ui/VisibleAreaWatcher.h"

VisibleAreaWatcher::VisibleAreaWatcher (juce::Component& componentToWatch, std::function<void()> onChangeToUse)
    : component (componentToWatch), onChange (std::move (onChangeToUse))
{
    listenToAncestors();
}

VisibleAreaWatcher::~VisibleAreaWatcher()
{
    cancelPendingUpdate();
    stopListening();
}

juce::Rectangle<int> VisibleAreaWatcher::getVisibleArea (const juce::Component& target)
{
    auto area = target.getLocalBounds();

    // Each ancestor's bounds are converted to the target's coordinates: a target 100 high at y -30
    // in its parent keeps 30 to 100.
    for (auto* parent = target.getParentComponent(); parent != nullptr && ! area.isEmpty();
         parent = parent->getParentComponent())
        area = area.getIntersection (target.getLocalArea (parent, parent->getLocalBounds()));

    return area;
}

void VisibleAreaWatcher::listenToAncestors()
{
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
    {
        c->addComponentListener (this);
        listenedTo.add (c);
    }
}

void VisibleAreaWatcher::stopListening()
{
    // An ancestor deleted in the meantime has left a null pointer here.
    for (auto& c : listenedTo)
        if (c != nullptr)
            c->removeComponentListener (this);

    listenedTo.clear();
}

void VisibleAreaWatcher::componentMovedOrResized (juce::Component&, bool, bool)
{
    onChange();
}

void VisibleAreaWatcher::componentParentHierarchyChanged (juce::Component& changed)
{
    // Every component below the change hears of it too; the watched one hears last and is enough.
    if (&changed != &component)
        return;

    // The old chain is left through the stored list, since the parent pointers already lead along
    // the new one.
    stopListening();
    listenToAncestors();
    triggerAsyncUpdate();
}

void VisibleAreaWatcher::handleAsyncUpdate()
{
    onChange();
}
