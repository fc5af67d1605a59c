#include "core/SharedXmlDocuments.h"

#include <string>

#include "core/RecentlyUsedCache.h"

namespace
{
using DocumentCache = RecentlyUsedCache<std::string, juce::XmlElement>;

DocumentCache& getDocuments()
{
    // JUCE's leak detector counts live XmlElements in a static of its own and reports those left when it dies.
    // Making an element first makes that count before the cache, so the cache and its trees die before it.
    static const bool countMade = []
    {
        const juce::XmlElement element ("count");
        return true;
    }();
    juce::ignoreUnused (countMade);

    // The embedded documents of a product and a few more, such as those of tests that build their own managers.
    static DocumentCache documents (8);
    return documents;
}
} // namespace

std::shared_ptr<const juce::XmlElement> SharedXmlDocuments::parse (const void* utf8, int sizeInBytes)
{
    if (utf8 == nullptr || sizeInBytes <= 0)
        return {};

    const auto* text = static_cast<const char*> (utf8);

    // Keyed by the bytes themselves: a caller may pass a different text at an address used before.
    return getDocuments().get (std::string (text, (size_t) sizeInBytes), [text, sizeInBytes]
                               { return juce::parseXML (juce::String::fromUTF8 (text, sizeInBytes)); });
}
