#include <gtest/gtest.h>
#include <memory>
#include <thread>

#include "core/MessageLoopTurns.h"
#include "support/MessageLoop.h"

// A fault here reads freed memory: it shows under AddressSanitizer (TARNOVEX_ASAN) or valgrind.
TEST (MessageLoopTurns, DestroyedByAMessageWhileItsTurnIsDueItIsNotServedAfterwards)
{
    auto turns = std::make_unique<MessageLoopTurns>();

    // A job asks for a turn and stops waiting at once: its descriptor is left ready to be served.
    std::thread job ([&turns] { turns->waitForTurn (nullptr, 0); });
    job.join();

    // The message queue's descriptor, older and so polled first, is ready in the same pass of the loop: the loop has
    // taken the turns' callback before the message destroys them.
    bool isDestroyed = false;
    juce::MessageManager::callAsync (
        [&turns, &isDestroyed]
        {
            turns.reset();
            isDestroyed = true;
        });

    ASSERT_TRUE (MessageLoop::pumpUntil ([&isDestroyed] { return isDestroyed; }));
    MessageLoop::pump (20);
}
