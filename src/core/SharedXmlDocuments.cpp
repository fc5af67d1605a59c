#include "core/SharedXmlDocuments.h"

namespace
{
// The embedded documents of a product and a few more, such as those of tests that build their own managers.
constexpr size_t numKeptDocuments = 8;
} // namespace

SharedXmlDocuments::SharedXmlDocuments() : documents (numKeptDocuments) {}

SharedXmlDocuments::~SharedXmlDocuments()
{
    clearSingletonInstance();
}

JUCE_IMPLEMENT_SINGLETON (SharedXmlDocuments)

std::shared_ptr<const juce::XmlElement> SharedXmlDocuments::parse (const void* utf8, int sizeInBytes)
{
    if (utf8 == nullptr || sizeInBytes <= 0)
        return {};

    const auto* text = static_cast<const char*> (utf8);

    // Keyed by the bytes themselves: a caller may pass a different text at an address used before.
    return getInstance()->documents.get (std::string (text, (size_t) sizeInBytes), [text, sizeInBytes]
                                         { return juce::parseXML (juce::String::fromUTF8 (text, sizeInBytes)); });
}
