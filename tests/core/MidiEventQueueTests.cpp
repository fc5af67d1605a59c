/*
 * Feeds blocks of MIDI events into a queue and checks at which sample position each comes out. A
 * block goes through three steps in fixed order: addBlock puts its events in, getNextEventAt is
 * asked for rising positions, and advance ends the block and moves what is left into the next
 * one's positions. Events are told apart by controller number, as their value is the same
 * throughout.
 */
#include <gtest/gtest.h>
#include <vector>

#include "core/MidiEventQueue.h"

namespace
{
juce::MidiBuffer makeBlock (std::initializer_list<std::pair<int, int>> eventsAtPositions) // {position, controller}
{
    juce::MidiBuffer block;

    for (const auto& [position, controller] : eventsAtPositions)
        block.addEvent (juce::MidiMessage::controllerEvent (1, controller, 64), position);

    return block;
}

/** Asks for every position of a block in order, as the processing road does, and lists what was delivered
    as {position, controller}. */
std::vector<std::pair<int, int>> deliverBlock (MidiEventQueue& queue, int numSamples)
{
    std::vector<std::pair<int, int>> delivered;
    juce::MidiMessage message;

    // Each call hands out one event, so the inner loop repeats until a position has no more. The
    // time stamp read here is the position in the current block, after any shift.
    for (int position = 0; position < numSamples; ++position)
        while (queue.getNextEventAt (message, position))
            delivered.emplace_back ((int) message.getTimeStamp(), message.getControllerNumber());

    // Has to follow the loop: it takes the block's length off the positions of events not yet
    // delivered.
    queue.advance (numSamples);
    return delivered;
}
} // namespace

TEST (MidiEventQueue, DeliversEventsAtTheirPositionsAndCarriesLateOnesIntoTheNextBlock)
{
    using Events = std::vector<std::pair<int, int>>;

    struct BlockCase
    {
        const char* name;
        juce::MidiBuffer events;
        int numSamples;
        Events expected;
    };

    MidiEventQueue queue;
    // The blocks run through one queue, so their order matters. The event at 600 does not fit in
    // 512 samples and comes out at 600 - 512 = 88 in the next block, after the new event at 3.
    // Likewise the event at 1 in a block of one sample comes out at 0 in the next.
    const BlockCase blocks[] = {
        { "empty block", {}, 512, {} },
        { "events in order",
          makeBlock ({ { 0, 1 }, { 100, 2 }, { 511, 3 } }),
          512,
          { { 0, 1 }, { 100, 2 }, { 511, 3 } } },
        { "two at one position keep their order", makeBlock ({ { 5, 4 }, { 5, 5 } }), 64, { { 5, 4 }, { 5, 5 } } },
        { "late event waits", makeBlock ({ { 10, 6 }, { 600, 7 } }), 512, { { 10, 6 } } },
        { "carried event is shifted", makeBlock ({ { 3, 8 } }), 512, { { 3, 8 }, { 88, 7 } } },
        { "nothing left over", {}, 512, {} },
        { "block of one sample", makeBlock ({ { 0, 9 }, { 1, 10 } }), 1, { { 0, 9 } } },
        { "carried to position 0", {}, 1, { { 0, 10 } } },
    };

    for (const auto& block : blocks)
    {
        queue.addBlock (block.events);
        EXPECT_EQ (deliverBlock (queue, block.numSamples), block.expected) << block.name;
    }
}

TEST (MidiEventQueue, AnEventIsDeliveredOnceEvenWhenThePositionIsAskedAgain)
{
    MidiEventQueue queue;
    queue.addBlock (makeBlock ({ { 5, 1 }, { 5, 2 } }));
    juce::MidiMessage message;

    // Asking too early delivers nothing and does not use up the event.
    EXPECT_FALSE (queue.getNextEventAt (message, 4));
    EXPECT_TRUE (queue.getNextEventAt (message, 5));
    EXPECT_EQ (message.getControllerNumber(), 1);
    EXPECT_TRUE (queue.getNextEventAt (message, 5));
    EXPECT_EQ (message.getControllerNumber(), 2);
    EXPECT_FALSE (queue.getNextEventAt (message, 5));
    EXPECT_FALSE (queue.getNextEventAt (message, 6));
}

TEST (MidiEventQueue, ClearDropsEverythingUntilTheNextBlock)
{
    MidiEventQueue queue;
    queue.addBlock (makeBlock ({ { 2, 1 }, { 700, 2 } }));
    queue.clear();

    juce::MidiMessage message;
    for (int position = 0; position < 512; ++position)
        ASSERT_FALSE (queue.getNextEventAt (message, position)) << "position " << position;

    // Had the event at 700 survived, it would now stand at 700 - 512 = 188, within reach of the
    // next pass.
    queue.advance (512);
    EXPECT_TRUE (deliverBlock (queue, 512).empty()) << "the late event was cleared too";

    queue.addBlock (makeBlock ({ { 7, 3 } }));
    EXPECT_EQ (deliverBlock (queue, 512), (std::vector<std::pair<int, int>> { { 7, 3 } }));
}
