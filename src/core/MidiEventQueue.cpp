/*
 * Keeps events in one buffer and reads them through an iterator, while a second buffer takes those
 * that outlast the block. Reading removes nothing, so advance() can still carry over an event that
 * was read ahead but not delivered.
 */
#include "core/MidiEventQueue.h"

namespace
{
// Room for a few hundred short messages, so ordinary blocks never make the buffers grow on the audio thread.
constexpr size_t initialBufferBytes = 4096;
} // namespace

MidiEventQueue::MidiEventQueue() : readPosition (bufferA.cbegin())
{
    bufferA.ensureSize (initialBufferBytes);
    bufferB.ensureSize (initialBufferBytes);
    restartReading();
}

void MidiEventQueue::clear() noexcept
{
    bufferA.clear();
    bufferB.clear();
    restartReading();
}

void MidiEventQueue::addBlock (const juce::MidiBuffer& events)
{
    current->addEvents (events, 0, -1, 0);
    // Adding can move the buffer's data, so the iterator is taken anew.
    readPosition = current->findNextSamplePosition (0);
    readAheadPosition = -1;
    hasReadAhead = false;
    hasMore = ! current->isEmpty();
}

// Can be asked again at the same position until it returns false. With events at 10, 10 and 50,
// position 10 delivers twice; the third call reads the one at 50 ahead and holds it.
bool MidiEventQueue::getNextEventAt (juce::MidiMessage& message, int position) noexcept
{
    if (! hasMore)
        return false;

    if (! hasReadAhead)
    {
        if (readPosition == current->cend())
        {
            hasMore = false;
            return false;
        }

        const auto metadata = *readPosition;
        ++readPosition;
        message = metadata.getMessage();
        message.setTimeStamp (metadata.samplePosition);
        readAheadPosition = metadata.samplePosition;

        if (readAheadPosition != position)
        {
            hasReadAhead = true;
            return false;
        }

        return true;
    }

    if (readAheadPosition != position)
        return false;

    hasReadAhead = false;
    return true;
}

void MidiEventQueue::advance (int numSamples)
{
    other->clear();
    // After 512 samples an event at 511 is dropped, one at 512 moves to 0 and one at 600 to 88.
    other->addEvents (*current, numSamples, -1, -numSamples);
    std::swap (current, other);
    restartReading();
}

void MidiEventQueue::restartReading() noexcept
{
    readPosition = current->cbegin();
    readAheadPosition = -1;
    hasReadAhead = false;
    hasMore = ! current->isEmpty();
}
