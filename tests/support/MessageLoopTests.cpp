#include "support/MessageLoop.h"

#include <gtest/gtest.h>

// The helpers every asynchronous test relies on must really deliver queued work.
TEST (MessageLoop, DeliversCallAsyncAndStopsOnTimeout)
{
    bool delivered = false;
    juce::MessageManager::callAsync ([&delivered] { delivered = true; });

    EXPECT_TRUE (MessageLoop::pumpUntil ([&delivered] { return delivered; }, 2000));
    EXPECT_FALSE (MessageLoop::pumpUntil ([] { return false; }, 50));
}
