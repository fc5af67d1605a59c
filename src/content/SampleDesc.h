#pragma once

#include <juce_core/juce_core.h>

/** Names one sample: where it came from (a file path or an item id such as "Factory/Kick", "/" separators) and
    the MD5 digest of its file as 32 lowercase hexadecimal digits, so that a moved file can be found again. A
    plain value, copied freely; the default has both texts empty.
*/
struct SampleDesc
{
    SampleDesc() = default;

    /** Any thread. Keeps a given digest unchanged; without one, an absolute path ("/" or "~" first) gets the
        digest of its file, read on the calling thread. A path that is not a regular file, cannot be read or
        is larger than maxDigestBytes gets 32 "0" digits; an item id gets no digest.
    */
    SampleDesc (const juce::String& path, const juce::String& digest);

    bool operator== (const SampleDesc& other) const noexcept
    {
        return location == other.location && digest == other.digest;
    }
    bool operator!= (const SampleDesc& other) const noexcept { return ! operator== (other); }

    /** The digest of the file's content, or 32 "0" digits when it is no readable regular file within the cap. */
    static juce::String computeDigest (const juce::File& file);

    /** Larger files are not read for a digest. */
    static constexpr juce::int64 maxDigestBytes = (juce::int64) 1 << 31;

    juce::String location;
    juce::String digest;
};
