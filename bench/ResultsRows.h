#pragma once

#include <juce_events/juce_events.h>

#include "browser/ResultsList.h"

/** Runs the message loop until the results list has made its rows: until their number stays the same for a while,
    long enough for a timer's turn on a busy machine. */
inline void waitForResultsRows (ResultsList& list)
{
    for (auto numRows = -1; numRows != list.getNumEntries();)
    {
        numRows = list.getNumEntries();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
    }
}
