#pragma once

#include <atomic>

#include <juce_core/juce_core.h>

/**
    Another application that keeps taking the keyboard focus with small windows of its own, each of which goes right
    after the next one took the focus, and gives the focus back to a window now and then, as a user clicking back
    into it: on a thread and a connection of its own, while it lives. A client of that window that asks on losing or
    gaining the focus which window has it, and then asks about that window, finds it gone. Needs an X display
    (DisplayTests::prepare()).
*/
class FocusChurn : private juce::Thread
{
public:
    /** Gives the focus to the window at once and starts; the window must stay mapped while this lives. */
    explicit FocusChurn (unsigned long windowToReturnTo);
    ~FocusChurn() override;

    /** How often the window got the focus back so far. Any thread. */
    int getNumReturns() const noexcept { return numReturns.load(); }

private:
    void* const display; // its own connection (an Xlib Display), used by its thread only
    const unsigned long returnWindow;
    std::atomic<int> numReturns { 0 };

    void run() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FocusChurn)
};
