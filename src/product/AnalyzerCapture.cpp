#include "product/AnalyzerCapture.h"

#include <algorithm>

AnalyzerCapture::AnalyzerCapture()
{
    for (auto& buffer : buffers)
        buffer.assign ((size_t) maxLength * 2, 0.0f);
}

void AnalyzerCapture::restart (int newLength) noexcept
{
    jassert (newLength > 1 && newLength <= maxLength);
    ready.exchange (false);
    writePosition.store (0);
    length = juce::jlimit (2, maxLength, newLength);
}

void AnalyzerCapture::completeBlock (int index) noexcept
{
    // The block is zero-padded here rather than on a resolution change, so the audio thread never clears a
    // buffer the reader may still hold; the padding also wipes samples left from a longer capture length.
    auto& buffer = buffers[(size_t) index];
    std::fill (buffer.begin() + length / 2, buffer.begin() + length, 0.0f);

    currentIndex.store (index ^ 1);
    writePosition.store (0);
    ready.exchange (true);
}
