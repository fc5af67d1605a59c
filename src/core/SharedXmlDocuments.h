#pragma once

#include <memory>
#include <string>

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include "core/RecentlyUsedCache.h"

/** Parsed XML documents that every plug-in instance reads and none changes, such as the embedded parameter
    definitions and factory default state: each text is parsed once per process and its tree shared read-only,
    instead of every instance parsing it again at start-up.

    One process-wide object, built on first use and deleted when JUCE shuts down (before the leak detectors look);
    it may be used from any thread. It keeps the trees of the last few texts asked for.
*/
class SharedXmlDocuments : private juce::DeletedAtShutdown
{
public:
    ~SharedXmlDocuments() override;

    /** Any thread but the audio thread: locks, and parses on the first request for a text. The document element of
        the UTF-8 text, exactly as juce::parseXML reads it, or null when the text holds none (as for a null or empty
        text). Equal texts give the same tree, whatever memory they are in. */
    static std::shared_ptr<const juce::XmlElement> parse (const void* utf8, int sizeInBytes);

private:
    SharedXmlDocuments();

    RecentlyUsedCache<std::string, juce::XmlElement> documents;

    JUCE_DECLARE_SINGLETON (SharedXmlDocuments, false)

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SharedXmlDocuments)
};
