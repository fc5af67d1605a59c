#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Delivers the MIDI events of the host's blocks one sample position at a time, so that the processing road
    can split a block exactly at its events. Events at or beyond the end of the block they came with are kept
    and delivered in the next block, shifted by the length of the block that just ended.

    Audio thread only; no locking. Per block: addBlock() once, getNextEventAt() for increasing positions,
    advance() once with the block's length.
*/
class MidiEventQueue
{
public:
    MidiEventQueue();

    /** Drops every queued event; nothing is delivered until the next addBlock(). */
    void clear() noexcept;

    /** Adds a block's events at their own positions to those carried over from earlier blocks.
        May grow the buffer when a block brings more MIDI data than any block before. */
    void addBlock (const juce::MidiBuffer& events);

    /** Returns true and fills message when an event lies at exactly this sample position. Ask with increasing
        positions and pass the same message object every time: an event read ahead waits in it. */
    bool getNextEventAt (juce::MidiMessage& message, int position) noexcept;

    /** Ends a block of numSamples samples: events before numSamples are dropped, later ones move into the
        next block, shifted by -numSamples. */
    void advance (int numSamples);

private:
    juce::MidiBuffer bufferA, bufferB;
    juce::MidiBuffer* current = &bufferA;
    juce::MidiBuffer* other = &bufferB;
    juce::MidiBufferIterator readPosition;
    bool hasMore = false;
    bool hasReadAhead = false;
    int readAheadPosition = -1;

    void restartReading() noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiEventQueue)
};
