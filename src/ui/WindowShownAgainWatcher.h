#pragma once

#include <functional>

#include <juce_events/juce_events.h>

namespace juce
{
class Component;
} // namespace juce

/**
    Tells when a host shows the window of a component again after it hid it.

    A host may hide its plug-in window and show it later without taking the plug-in's view from it (Ardour does so):
    the plug-in's own native window stays mapped inside the host's, so no component becomes visible or hidden and
    JUCE tells nothing. This asks the window system a few times a second whether the component's native window can
    be seen, and calls onShownAgain when the same window, hidden before, can be seen again. A view attached anew has
    a new native window, which is no showing again: the component's visibility tells of that. Message thread;
    without an X display it does nothing.
*/
class WindowShownAgainWatcher : private juce::Timer
{
public:
    WindowShownAgainWatcher (juce::Component& shownComponent, std::function<void()> onShownAgain);
    ~WindowShownAgainWatcher() override;

    /** Each time the component's window can be seen after it could not: shown again, or a new one shown for the first
        time. Only then can a component in it take the keys. */
    std::function<void()> onInView;

private:
    juce::Component& component;
    std::function<void()> onShown;
    void* lastWindow = nullptr;
    bool wasViewable = false;

    void timerCallback() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WindowShownAgainWatcher)
};
