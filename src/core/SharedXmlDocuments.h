#pragma once

#include <memory>

#include <juce_core/juce_core.h>

/** Parsed XML documents that every plug-in instance reads and none changes, such as the embedded parameter
    definitions and factory default state: each text is parsed once per process and its tree shared read-only,
    instead of every instance parsing it again at start-up.

    The trees of the last few texts asked for are kept for the life of the process, across JUCE's shutdowns: a host
    that scans plug-ins shuts JUCE down whenever its last throw-away instance goes.
*/
class SharedXmlDocuments
{
public:
    /** Any thread but the audio thread: locks, and parses on the first request for a text. The document element of
        the UTF-8 text, exactly as juce::parseXML reads it, or null when the text holds none (as for a null or empty
        text). Equal texts give the same tree, wherever they lie in memory. */
    static std::shared_ptr<const juce::XmlElement> parse (const void* utf8, int sizeInBytes);
};
