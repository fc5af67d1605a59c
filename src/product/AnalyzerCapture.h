#pragma once

#include <array>
#include <atomic>
#include <vector>

#include <juce_core/juce_core.h>

/** Hands blocks of audio from the audio thread to the analyser: a ping-pong pair of buffers, each filled with half
    a capture length of consecutive samples followed by zeros, ready for an FFT of the full length.

    The audio thread writes only while the ready flag is down, then flips buffers and raises the flag; the message
    thread reads the completed buffer and lowers the flag. Nothing allocates after construction.
*/
class AnalyzerCapture
{
public:
    static constexpr int maxLength = 4096;

    AnalyzerCapture();

    //==============================================================================
    /** Audio thread. Stores one sample, dropping it while the completed block waits for the reader. */
    void write (float sample) noexcept
    {
        if (ready.load())
            return;

        const auto position = writePosition.load (std::memory_order_relaxed);
        const auto index = currentIndex.load (std::memory_order_relaxed);
        buffers[(size_t) index][(size_t) position] = sample;

        if (position < length / 2 - 1)
        {
            writePosition.store (position + 1, std::memory_order_relaxed);
            return;
        }

        completeBlock (index);
    }

    /** Audio thread, under the process lock. Starts capturing afresh with a new FFT length, discarding the block
        in progress and any completed block the reader has not taken. */
    void restart (int newLength) noexcept;

    /** Message thread. True when a completed block waits. */
    bool isReady() const noexcept { return ready.load(); }

    /** Message thread, while isReady(). The completed block: half its length in samples, then zeros. */
    const float* getCompletedBlock() const noexcept { return buffers[(size_t) (currentIndex.load() ^ 1)].data(); }

    /** Message thread. Hands the completed block back to the audio thread. */
    void release() noexcept { ready.exchange (false); }

    int getLength() const noexcept { return length; }
    int getWritePosition() const noexcept { return writePosition.load(); }

private:
    void completeBlock (int index) noexcept;

    std::array<std::vector<float>, 2> buffers;
    std::atomic<int> currentIndex { 0 }, writePosition { 0 };
    std::atomic<bool> ready { false };
    int length = 1024; // audio thread only

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnalyzerCapture)
};
