#pragma once

#include <memory>

#include <juce_data_structures/juce_data_structures.h>

/** The one door through which bytes from outside (a host's state block, preset, settings and user data files,
    package and skin entries) become XML. Before JUCE's parser sees them it refuses bytes that are not strict UTF-8
    (JUCE's reader steps past the end of a truncated sequence), text larger than maxTextBytes, elements nested
    deeper than maxNestingDepth (JUCE's reader and XmlElement's destructor recurse once per level), processing
    instructions inside elements (JUCE's reader loops for ever on one followed by text), document type declarations
    (none of our formats has one; JUCE would read the files an external one names and expand its entities
    recursively), broken tags and entity references (from those JUCE's reader walks on differently from the
    checks, and could be led past any of them), and text cut short: one that ends before all its elements are
    closed, even when only the outer element is read (JUCE's reader takes a last close tag without its '>' as
    closing them all). A text that starts with a UTF-16 byte-order mark is converted
    first, as JUCE's file reading always did.

    Any thread but the audio thread: allocates. Every function returns false, leaves its result untouched and fills
    error with one sentence naming the input when it refuses.
*/
class OutsideXmlReader
{
public:
    static constexpr int maxTextBytes = 16 * 1024 * 1024;
    static constexpr int maxNestingDepth = 256;

    /** Parses the bytes; `what` names them in an error ("The host's state", "\"Init.txprs\""). With
        outerElementOnly only the document element and its attributes are read. */
    [[nodiscard]] static bool parse (const void* data, size_t numBytes, const juce::String& what,
                                     std::unique_ptr<juce::XmlElement>& result, juce::String& error,
                                     bool outerElementOnly = false);

    /** Parses the bytes that a juce::String holds; it may have been made from bytes nobody checked. */
    [[nodiscard]] static bool parseText (const juce::String& text, const juce::String& what,
                                         std::unique_ptr<juce::XmlElement>& result, juce::String& error,
                                         bool outerElementOnly = false);

    /** Parses the file; a missing or unreadable file is refused too, and so is anything but a regular file
        (RegularFile), without opening it. External files that the document names are never read. */
    [[nodiscard]] static bool parseFile (const juce::File& file, std::unique_ptr<juce::XmlElement>& result,
                                         juce::String& error, bool outerElementOnly = false);

    /** Parses the stream from its current position to its end. */
    [[nodiscard]] static bool parseStream (juce::InputStream& stream, const juce::String& what,
                                           std::unique_ptr<juce::XmlElement>& result, juce::String& error,
                                           bool outerElementOnly = false);

    /** Parses a block in the layout juce::AudioProcessor::copyXmlToBinary writes: the magic number and the text's
        length as little-endian 32-bit integers, then the UTF-8 text and a terminating zero. */
    [[nodiscard]] static bool parseHostBlock (const void* data, size_t numBytes,
                                              std::unique_ptr<juce::XmlElement>& result, juce::String& error);

    /** The file's text, checked and converted as parse does but not parsed, for readers of plain text: JUCE's
        string functions step past the end of a truncated UTF-8 sequence as its parser does. Refuses what parseFile
        refuses. */
    [[nodiscard]] static bool readTextFile (const juce::File& file, juce::String& text, juce::String& error);

    /** The stream's text from its current position to its end, checked as readTextFile does. */
    [[nodiscard]] static bool readTextStream (juce::InputStream& stream, const juce::String& what, juce::String& text,
                                              juce::String& error);

    /** parseFile, then the document as a tree; an invalid tree on refusal. For readers that take whatever a
        damaged file leaves as empty. */
    static juce::ValueTree readTreeFromFile (const juce::File& file);
};
