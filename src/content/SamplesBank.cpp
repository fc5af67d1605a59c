/*
 * Serves single entries of a bank file from memory: addEntry fills the index, and
 * createEntryStream copies an entry's bytes and unscrambles them through scrambleBlock before
 * wrapping them in a stream.
 */
#include "content/SamplesBank.h"

#include "core/RegularFile.h"

void scrambleBlock (juce::MemoryBlock& block, juce::uint8 startKey, size_t limit)
{
    auto* bytes = static_cast<juce::uint8*> (block.getData());
    auto key = startKey;

    for (size_t i = 0; i < juce::jmin (block.getSize(), limit); ++i)
    {
        bytes[i] ^= key;
        // The rotation brings the key back after eight bytes: 0xa5 is followed by 0x4b, 0x96, 0x2d
        // and so on.
        key = (juce::uint8) ((key << 1) | (key >> 7));
    }
}

SamplesBank::SamplesBank (const juce::File& bankFile) : file (bankFile) {}

bool SamplesBank::addEntry (const juce::String& name, juce::int64 offset, juce::int64 size)
{
    if (offset < 0 || size < 0 || size > maxEntryBytes)
        return false;

    index.set (name, { offset, size });
    return true;
}

std::unique_ptr<juce::InputStream> SamplesBank::createEntryStream (const juce::String& name) const
{
    // Checked first because index[name] gives a default entry for an unknown name, which would end
    // as an empty stream instead of null.
    if (! index.contains (name) || ! RegularFile::exists (file))
        return nullptr;

    const auto entry = index[name];
    juce::MemoryBlock block;
    juce::FileInputStream in (file);

    if (in.openedOk() && in.setPosition (entry.offset))
    {
        // Never allocate more than the file still holds, whatever the index claims.
        const auto available = juce::jmax ((juce::int64) 0, in.getTotalLength() - entry.offset);
        // The cast to int fits because addEntry caps sizes at 2^30.
        const auto size = (int) juce::jmin (entry.size, available);

        if (size > 0)
        {
            block.setSize ((size_t) size);
            block.setSize ((size_t) juce::jmax (0, in.read (block.getData(), size)));
        }
    }

    scrambleBlock (block, scrambleKey, scrambledBytes);
    return std::make_unique<juce::MemoryInputStream> (std::move (block));
}
