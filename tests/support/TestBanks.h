#pragma once

#include <memory>

#include <juce_core/juce_core.h>

#include "content/SamplesBank.h"

/** Writes the entries back to back into the file, each head scrambled as the bank tool does, and returns a bank
    over the file whose index names entry i names[i]; null when the index refuses an entry. */
inline std::unique_ptr<SamplesBank> writeSamplesBank (const juce::File& file, const juce::StringArray& names,
                                                      const juce::Array<juce::MemoryBlock>& entries)
{
    juce::MemoryOutputStream out;
    juce::Array<juce::int64> offsets;

    for (auto entry : entries)
    {
        offsets.add ((juce::int64) out.getDataSize());
        scrambleBlock (entry, SamplesBank::scrambleKey, SamplesBank::scrambledBytes);
        out.write (entry.getData(), entry.getSize());
    }

    file.replaceWithData (out.getData(), out.getDataSize());
    auto bank = std::make_unique<SamplesBank> (file);

    for (int i = 0; i < entries.size(); ++i)
        if (! bank->addEntry (names[i], offsets[i], (juce::int64) entries[i].getSize()))
            return nullptr;

    return bank;
}
