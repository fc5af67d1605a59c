#pragma once

#include "content/PackageContent.h"

/**
    The kind of package source that an expansion brings: a package whose owner also describes the expansion and its
    author for the browser's information panel. The owner fills the three trees; their properties are read as texts
    and a missing one reads as empty: info ("desc", and the addresses "WWW" and "SoundCloud"), authorInfo ("bio")
    and authorLinks (one address per link kind name: "WWW", "FB", "IG", "TikTok", "X-Twitter", "SoundCloud",
    "LinkedIn", "LinkTree"). Message thread.
*/
class ExpansionContent : public PackageContent
{
public:
    using PackageContent::PackageContent;

    int getSourceType() const override { return 0; }

    juce::ValueTree info { "ExpansionInfo" };
    juce::ValueTree authorInfo { "AuthorInfo" };
    juce::ValueTree authorLinks { "AuthorLinks" };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExpansionContent)
};
