/*
 * Holds sources in the order they were added and passes sample requests on to the bank; an empty
 * group or a missing bank gives an empty or null result instead of failing.
 */
#include "content/ContentGroup.h"

#include "content/ContentSource.h"
#include "content/SamplesBank.h"

ContentGroup::ContentGroup() = default;

// Defined here because the header only declares ContentSource and SamplesBank, and deleting them
// needs their full types.
ContentGroup::~ContentGroup() = default;

void ContentGroup::addSource (std::unique_ptr<ContentSource> source)
{
    if (source != nullptr)
        sources.add (std::move (source));
}

void ContentGroup::setSamplesBank (std::unique_ptr<SamplesBank> bank)
{
    // Destroys the previous bank, so pointers from getSamplesBank() must not be kept across this
    // call.
    samplesBank = std::move (bank);
}

juce::String ContentGroup::getName() const
{
    return sources.isEmpty() ? juce::String() : sources.getFirst()->getName();
}

bool ContentGroup::contains (const ContentSource* source) const
{
    return source != nullptr && sources.contains (source);
}

std::unique_ptr<juce::InputStream> ContentGroup::createSampleStream (const juce::String& entryName) const
{
    return samplesBank != nullptr ? samplesBank->createEntryStream (entryName) : nullptr;
}

std::unique_ptr<juce::InputStream> createFactorySampleStream (const ContentGroup* factorySampleContent,
                                                              const juce::String& entryName)
{
    return factorySampleContent != nullptr ? factorySampleContent->createSampleStream (entryName) : nullptr;
}
