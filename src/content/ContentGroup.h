#pragma once

#include <memory>

#include <juce_core/juce_core.h>

class ContentSource;
class SamplesBank;

/** Content sources that belong together (the sources of one expansion) with the sample bank they share, if any.
    Owns both. The group is known by its first source's name. Message thread.
*/
class ContentGroup
{
public:
    ContentGroup();
    ~ContentGroup();

    /** Appends the source; a null one is ignored. */
    void addSource (std::unique_ptr<ContentSource> source);

    /** Replaces the group's sample bank; null leaves the group without one. */
    void setSamplesBank (std::unique_ptr<SamplesBank> bank);

    /** The first source's name; empty while the group has no source. */
    juce::String getName() const;

    const juce::OwnedArray<ContentSource>& getSources() const noexcept { return sources; }
    SamplesBank* getSamplesBank() const noexcept { return samplesBank.get(); }
    bool contains (const ContentSource* source) const;

    /** The stream of an entry of the group's bank; null without a bank or without that entry. */
    std::unique_ptr<juce::InputStream> createSampleStream (const juce::String& entryName) const;

private:
    juce::OwnedArray<ContentSource> sources;
    std::unique_ptr<SamplesBank> samplesBank;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContentGroup)
};

/** The stream of an entry of the bank that the product's factory sample content holds; null without that content. */
std::unique_ptr<juce::InputStream> createFactorySampleStream (const ContentGroup* factorySampleContent,
                                                              const juce::String& entryName);
