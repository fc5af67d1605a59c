/*
 * Checks that triggers from more than one thread gather into one later call on the message loop,
 * that asking for extra passes still ends in a call, and that destroying the object drops a call
 * not yet delivered.
 */
#include <gtest/gtest.h>
#include <thread>

#include "support/MessageLoop.h"
#include "ui/AsyncNotification.h"

TEST (AsyncNotification, TriggersBeforeDeliveryMergeIntoOneCall)
{
    AsyncNotification notification;
    int calls = 0;
    notification.onNotify = [&calls] { ++calls; };

    notification.trigger();
    std::thread other ([&notification] { notification.trigger(); });
    // Joining here puts the other thread's trigger before the first pump, so three triggers are
    // still undelivered and must give one call.
    other.join();
    notification.trigger();

    MessageLoop::pump (50);
    EXPECT_EQ (calls, 1);

    notification.trigger();
    MessageLoop::pump (50);
    EXPECT_EQ (calls, 2);
}

TEST (AsyncNotification, ExtraPassesDelayTheCall)
{
    AsyncNotification notification;
    int calls = 0;
    notification.onNotify = [&calls] { ++calls; };

    notification.trigger (2);
    EXPECT_TRUE (MessageLoop::pumpUntil ([&calls] { return calls == 1; }, 2000));
    EXPECT_FALSE (notification.isUpdatePending());
}

TEST (AsyncNotification, DestroyingCancelsThePendingCall)
{
    int calls = 0;
    {
        AsyncNotification notification;
        notification.onNotify = [&calls] { ++calls; };
        notification.trigger();
    }
    MessageLoop::pump (50);
    EXPECT_EQ (calls, 0);
}
