/*
 * Delays a callback by counting down re-posted async updates: with extraPasses 2, two deliveries
 * only re-post and the third calls onNotify.
 */
#include "ui/AsyncNotification.h"

AsyncNotification::~AsyncNotification()
{
    cancelPendingUpdate();
}

void AsyncNotification::trigger (int extraPasses)
{
    passesToWait.store (extraPasses);
    triggerAsyncUpdate();
}

void AsyncNotification::handleAsyncUpdate()
{
    if (passesToWait.load() != 0)
    {
        passesToWait.fetch_sub (1);
        triggerAsyncUpdate();
        return;
    }

    if (onNotify != nullptr)
        onNotify();
}
