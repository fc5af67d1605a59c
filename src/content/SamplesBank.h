#pragma once

#include <memory>

#include <juce_core/juce_core.h>

/** XORs the first min (size, limit) bytes with a key that starts at startKey and rotates left by one bit after
    every byte. Its own inverse. Any thread.
*/
void scrambleBlock (juce::MemoryBlock& block, juce::uint8 startKey, size_t limit);

/** Reads single entries of a sample bank: one file holding many audio files back to back, the first 512 bytes
    of each stored scrambled. The owner supplies the index (name -> offset and size); the bank reads nothing
    until an entry is asked for. Any thread, one at a time.
*/
class SamplesBank
{
public:
    explicit SamplesBank (const juce::File& bankFile);

    /** Bytes of an entry's head that are stored scrambled. */
    static constexpr size_t scrambledBytes = 512;
    /** The key every entry's head is scrambled with; the bank-writing tool uses the same. */
    static constexpr juce::uint8 scrambleKey = 0xa5;
    /** Larger entries are refused: a sample never comes near this, a damaged index might. */
    static constexpr juce::int64 maxEntryBytes = (juce::int64) 1 << 30;

    /** Adds or replaces an index entry; refused (false) for a negative offset or a size outside
        [0, maxEntryBytes].
    */
    bool addEntry (const juce::String& name, juce::int64 offset, juce::int64 size);

    /** The entry's bytes with the head restored, or null when the index has no such entry. A bank file that is
        shorter than the index says or cannot be read gives a stream over what could be read.
    */
    std::unique_ptr<juce::InputStream> createEntryStream (const juce::String& name) const;

    const juce::File& getFile() const noexcept { return file; }

private:
    struct Entry
    {
        juce::int64 offset = 0, size = 0;
    };

    const juce::File file;
    juce::HashMap<juce::String, Entry> index { 101 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SamplesBank)
};
