#include "core/OutsideXmlReader.h"

#include <cstring>
#include <string>
#include <string_view>

#include "core/RegularFile.h"

namespace
{
// juce::AudioProcessor::copyXmlToBinary's magic number.
constexpr juce::uint32 hostBlockMagic = 0x21324356;
constexpr size_t hostBlockHeaderSize = 8;

bool isContinuation (juce::uint8 byte) noexcept
{
    return (byte & 0xc0) == 0x80;
}

/** The offset of the first byte that breaks strict UTF-8 (RFC 3629: no overlong form, no surrogate, nothing past
    U+10FFFF) or is a NUL, or numBytes when there is none. */
size_t findInvalidByte (const juce::uint8* bytes, size_t numBytes) noexcept
{
    size_t i = 0;

    while (i < numBytes)
    {
        const auto lead = bytes[i];

        if (lead == 0)
            return i;

        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        // The smallest and largest second byte each lead allows; the tighter ranges shut out overlong forms,
        // surrogates and code points past U+10FFFF.
        size_t numContinuations = 0;
        juce::uint8 secondMin = 0x80, secondMax = 0xbf;

        if (lead >= 0xc2 && lead <= 0xdf)
            numContinuations = 1;
        else if (lead >= 0xe0 && lead <= 0xef)
        {
            numContinuations = 2;
            secondMin = lead == 0xe0 ? 0xa0 : 0x80;
            secondMax = lead == 0xed ? 0x9f : 0xbf;
        }
        else if (lead >= 0xf0 && lead <= 0xf4)
        {
            numContinuations = 3;
            secondMin = lead == 0xf0 ? 0x90 : 0x80;
            secondMax = lead == 0xf4 ? 0x8f : 0xbf;
        }
        else
            return i;

        if (numContinuations >= numBytes - i)
            return i;

        if (bytes[i + 1] < secondMin || bytes[i + 1] > secondMax)
            return i;

        for (size_t k = 2; k <= numContinuations; ++k)
            if (! isContinuation (bytes[i + k]))
                return i;

        i += numContinuations + 1;
    }

    return numBytes;
}

bool startsWith (const char* text, size_t length, size_t position, const char* prefix) noexcept
{
    const auto prefixLength = std::strlen (prefix);
    return length - position >= prefixLength && std::memcmp (text + position, prefix, prefixLength) == 0;
}

/** The position just past `terminator` from `position` on, or length when it never comes. */
size_t skipPast (const char* text, size_t length, size_t position, const char* terminator) noexcept
{
    const auto terminatorLength = std::strlen (terminator);

    for (auto i = position; i + terminatorLength <= length; ++i)
        if (std::memcmp (text + i, terminator, terminatorLength) == 0)
            return i + terminatorLength;

    return length;
}

/** JUCE's characters of element and attribute names, of ASCII only. */
bool isNameChar (char c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == ':' || c == '.';
}

bool isHexDigit (char c) noexcept
{
    return juce::CharacterFunctions::getHexDigitValue ((juce::uint8) c) >= 0;
}

bool isDecimalDigit (char c) noexcept
{
    return c >= '0' && c <= '9';
}

size_t skipSpace (const char* text, size_t length, size_t position) noexcept
{
    while (position < length &&
           (text[position] == ' ' || text[position] == '\t' || text[position] == '\r' || text[position] == '\n'))
        ++position;

    return position;
}

/** The length of the entity or character reference at the '&' at position ("&amp;", "&#10;", "&#x4F;"), or 0 for
    anything else: JUCE's reader takes everything up to the next ';' as a name, tags included, and steps over the
    character after a broken character reference. A reference to character 0 counts as broken: no XML may hold it,
    and JUCE's reader drops it, so that "Be&#0;ta" would read as another name, "Beta". */
size_t referenceLength (const char* text, size_t length, size_t position) noexcept
{
    auto end = position + 1;
    size_t maxChars = length;
    bool (*isReferenceChar) (char) noexcept = isNameChar;
    bool isCharacterReference = false;

    if (end < length && text[end] == '#')
    {
        ++end;
        const auto isHex = end < length && (text[end] == 'x' || text[end] == 'X');
        end += isHex ? 1 : 0;
        maxChars = isHex ? 8 : 12;
        isReferenceChar = isHex ? isHexDigit : isDecimalDigit;
        isCharacterReference = true;
    }

    const auto start = end;
    bool isZero = true;

    for (; end < length && end - start < maxChars && isReferenceChar (text[end]); ++end)
        isZero = isZero && text[end] == '0';

    if (isCharacterReference && isZero)
        return 0;

    return end > start && end < length && text[end] == ';' ? end + 1 - position : 0;
}

/** The position past the start tag at position, walked as JUCE's reader walks it (name, then name="value" pairs,
    then ">" or "/>"), or 0 where JUCE's reader would stop inside it and read the rest as the parent's content. */
size_t skipStartTag (const char* text, size_t length, size_t position, bool& isSelfClosing) noexcept
{
    auto end = skipSpace (text, length, position + 1);
    const auto nameStart = end;

    while (end < length && isNameChar (text[end]))
        ++end;

    if (end == nameStart)
        return 0;

    for (;;)
    {
        end = skipSpace (text, length, end);

        if (end + 1 < length && text[end] == '/' && text[end + 1] == '>')
        {
            isSelfClosing = true;
            return end + 2;
        }

        if (end < length && text[end] == '>')
        {
            isSelfClosing = false;
            return end + 1;
        }

        if (end >= length || ! isNameChar (text[end]))
            return 0;

        while (end < length && isNameChar (text[end]))
            ++end;

        end = skipSpace (text, length, end);

        if (end >= length || text[end] != '=')
            return 0;

        end = skipSpace (text, length, end + 1);

        if (end >= length || (text[end] != '"' && text[end] != '\''))
            return 0;

        const auto quote = text[end++];

        while (end < length && text[end] != quote)
        {
            if (text[end] != '&')
                ++end;
            else if (const auto reference = referenceLength (text, length, end); reference > 0)
                end += reference;
            else
                return 0;
        }

        if (end >= length)
            return 0;

        ++end;
    }
}

/** Follows the text as JUCE's reader walks it (comments, processing instructions and CDATA skipped, tags and
    references read as it reads them) and refuses nesting past the limit, declarations, processing instructions
    inside elements, and the damaged tags and references where JUCE's reader would walk on differently, so that it
    never goes deeper than this walk allowed. A text that ends before every element it opened is closed is refused
    as cut short. */
bool checkStructure (const char* text, size_t length, const juce::String& what, juce::String& error)
{
    int depth = 0;
    size_t i = 0;
    bool hasSeenElement = false;

    const auto refuseAsCutShort = [&error, &what]
    {
        error = what + " is cut short.";
        return false;
    };

    while (i < length)
    {
        if (text[i] == '&')
        {
            const auto reference = referenceLength (text, length, i);

            if (reference == 0)
            {
                error = what + " is damaged XML (a broken entity reference).";
                return false;
            }

            i += reference;
            continue;
        }

        if (text[i] != '<')
        {
            ++i;
            continue;
        }

        if (startsWith (text, length, i, "<!--"))
            i = skipPast (text, length, i + 4, "-->");
        else if (startsWith (text, length, i, "<![CDATA["))
            i = skipPast (text, length, i + 9, "]]>");
        else if (startsWith (text, length, i, "<?"))
            i = skipPast (text, length, i + 2, "?>");
        else if (startsWith (text, length, i, "<!"))
        {
            error = what + " holds a document type declaration, which it never needs.";
            return false;
        }
        else if (startsWith (text, length, i, "</"))
        {
            // JUCE's reader takes a close tag that never reaches its '>' as closing every open element.
            const auto tagEnd = std::string_view (text + i, length - i).find ('>');

            if (tagEnd == std::string_view::npos)
                return refuseAsCutShort();

            depth = juce::jmax (0, depth - 1);
            i += tagEnd + 1;
        }
        else
        {
            // JUCE's reader loops for ever on a processing instruction followed by text inside an element; any
            // "<?" from the first element on is refused, wherever it stands.
            if (! hasSeenElement && std::string_view (text + i, length - i).find ("<?") != std::string_view::npos)
            {
                error = what + " holds a processing instruction inside an element, which it never needs.";
                return false;
            }

            hasSeenElement = true;
            bool isSelfClosing = false;
            const auto end = skipStartTag (text, length, i, isSelfClosing);

            if (end == 0)
            {
                error = what + " is damaged XML (a broken tag).";
                return false;
            }

            if (! isSelfClosing && ++depth > OutsideXmlReader::maxNestingDepth)
            {
                error = what + " nests its elements more than " + juce::String (OutsideXmlReader::maxNestingDepth) +
                        " levels deep.";
                return false;
            }

            i = end;
        }
    }

    // Read for its outer element only, a document is never walked to its end by JUCE's reader.
    return depth == 0 || refuseAsCutShort();
}

bool isUtf16 (const juce::uint8* bytes, size_t numBytes) noexcept
{
    return numBytes >= 2 && ((bytes[0] == 0xfe && bytes[1] == 0xff) || (bytes[0] == 0xff && bytes[1] == 0xfe));
}

void appendUtf8 (std::string& text, juce::uint32 codePoint)
{
    if (codePoint < 0x80)
    {
        text += (char) codePoint;
    }
    else if (codePoint < 0x800)
    {
        text += (char) (0xc0 | (codePoint >> 6));
        text += (char) (0x80 | (codePoint & 0x3f));
    }
    else if (codePoint < 0x10000)
    {
        text += (char) (0xe0 | (codePoint >> 12));
        text += (char) (0x80 | ((codePoint >> 6) & 0x3f));
        text += (char) (0x80 | (codePoint & 0x3f));
    }
    else
    {
        text += (char) (0xf0 | (codePoint >> 18));
        text += (char) (0x80 | ((codePoint >> 12) & 0x3f));
        text += (char) (0x80 | ((codePoint >> 6) & 0x3f));
        text += (char) (0x80 | (codePoint & 0x3f));
    }
}

/** The UTF-16 text after its byte-order mark as UTF-8, or the offset of the first unit that breaks it (an odd
    byte, a lone surrogate). JUCE's own conversion would turn a surrogate pair into two invalid sequences. */
size_t convertUtf16 (const juce::uint8* bytes, size_t numBytes, std::string& text)
{
    const auto isBigEndian = bytes[0] == 0xfe;
    const auto unitAt = [bytes, isBigEndian] (size_t i)
    { return (juce::uint32) (isBigEndian ? (bytes[i] << 8) | bytes[i + 1] : bytes[i] | (bytes[i + 1] << 8)); };

    for (size_t i = 2; i < numBytes; i += 2)
    {
        if (i + 1 >= numBytes)
            return i;

        auto codePoint = unitAt (i);

        if (codePoint >= 0xdc00 && codePoint <= 0xdfff)
            return i;

        if (codePoint >= 0xd800 && codePoint <= 0xdbff)
        {
            if (i + 3 >= numBytes || unitAt (i + 2) < 0xdc00 || unitAt (i + 2) > 0xdfff)
                return i;

            codePoint = 0x10000 + ((codePoint - 0xd800) << 10) + (unitAt (i + 2) - 0xdc00);
            i += 2;
        }

        appendUtf8 (text, codePoint);
    }

    return numBytes;
}

/** The bytes as checked text without a byte-order mark; UTF-16 is converted. */
bool decode (const void* data, size_t numBytes, const juce::String& what, juce::String& text, juce::String& error)
{
    if (data == nullptr)
        numBytes = 0;

    if (numBytes > (size_t) OutsideXmlReader::maxTextBytes)
    {
        error = what + " is too large to read (over " + juce::String (OutsideXmlReader::maxTextBytes / (1024 * 1024)) +
                " MB).";
        return false;
    }

    const auto* bytes = static_cast<const juce::uint8*> (data);
    std::string converted;

    if (isUtf16 (bytes, numBytes))
    {
        if (const auto invalid = convertUtf16 (bytes, numBytes, converted); invalid < numBytes)
        {
            error = what + " is not valid UTF-16 text (at byte " + juce::String ((juce::int64) invalid) + ").";
            return false;
        }

        bytes = reinterpret_cast<const juce::uint8*> (converted.data());
        numBytes = converted.size();
    }
    else if (numBytes >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf)
    {
        bytes += 3;
        numBytes -= 3;
    }

    if (const auto invalid = findInvalidByte (bytes, numBytes); invalid < numBytes)
    {
        error = what + (bytes[invalid] == 0 ? " holds a zero byte" : " is not valid UTF-8 text") + " (at byte " +
                juce::String ((juce::int64) invalid) + ").";
        return false;
    }

    text = juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes), (int) numBytes);
    return true;
}

/** Checked text to XML: refuses the empty text, deep nesting and declarations before JUCE's parser sees it. */
bool parseChecked (const juce::String& text, const juce::String& what, std::unique_ptr<juce::XmlElement>& result,
                   juce::String& error, bool outerElementOnly)
{
    if (text.isEmpty())
    {
        error = what + " is empty.";
        return false;
    }

    if (! checkStructure (text.toRawUTF8(), text.getNumBytesAsUTF8(), what, error))
        return false;

    // Parsed from a string, never from a file: JUCE would read any file a file's declaration names.
    juce::XmlDocument document (text);
    auto xml = document.getDocumentElement (outerElementOnly);

    if (xml == nullptr)
    {
        const auto reason = document.getLastParseError();
        error = what + (reason.isEmpty() ? juce::String (" holds no XML.") : " is damaged XML (" + reason + ").");
        return false;
    }

    result = std::move (xml);
    return true;
}

juce::String describe (const juce::File& file)
{
    return "\"" + file.getFileName() + "\"";
}
} // namespace

bool OutsideXmlReader::parse (const void* data, size_t numBytes, const juce::String& what,
                              std::unique_ptr<juce::XmlElement>& result, juce::String& error, bool outerElementOnly)
{
    juce::String text;
    return decode (data, numBytes, what, text, error) && parseChecked (text, what, result, error, outerElementOnly);
}

bool OutsideXmlReader::parseText (const juce::String& text, const juce::String& what,
                                  std::unique_ptr<juce::XmlElement>& result, juce::String& error, bool outerElementOnly)
{
    return parse (text.toRawUTF8(), text.getNumBytesAsUTF8(), what, result, error, outerElementOnly);
}

bool OutsideXmlReader::parseFile (const juce::File& file, std::unique_ptr<juce::XmlElement>& result,
                                  juce::String& error, bool outerElementOnly)
{
    juce::String text;
    return readTextFile (file, text, error) && parseChecked (text, describe (file), result, error, outerElementOnly);
}

bool OutsideXmlReader::parseStream (juce::InputStream& stream, const juce::String& what,
                                    std::unique_ptr<juce::XmlElement>& result, juce::String& error,
                                    bool outerElementOnly)
{
    juce::String text;
    return readTextStream (stream, what, text, error) && parseChecked (text, what, result, error, outerElementOnly);
}

bool OutsideXmlReader::readTextFile (const juce::File& file, juce::String& text, juce::String& error)
{
    if (! RegularFile::exists (file))
    {
        error = describe (file) + (file.exists() ? " is not an ordinary file." : " could not be read.");
        return false;
    }

    juce::FileInputStream stream (file);

    if (! stream.openedOk())
    {
        error = describe (file) + " could not be read.";
        return false;
    }

    return readTextStream (stream, describe (file), text, error);
}

bool OutsideXmlReader::readTextStream (juce::InputStream& stream, const juce::String& what, juce::String& text,
                                       juce::String& error)
{
    // One byte past the limit is enough to know the input is too large, whatever the stream says its length is.
    juce::MemoryBlock bytes;
    stream.readIntoMemoryBlock (bytes, (ssize_t) maxTextBytes + 1);
    return decode (bytes.getData(), bytes.getSize(), what, text, error);
}

bool OutsideXmlReader::parseHostBlock (const void* data, size_t numBytes, std::unique_ptr<juce::XmlElement>& result,
                                       juce::String& error)
{
    const juce::String what ("The host's state");

    if (data == nullptr || numBytes <= hostBlockHeaderSize || juce::ByteOrder::littleEndianInt (data) != hostBlockMagic)
    {
        error = what + " is not a state of this plug-in.";
        return false;
    }

    const auto textLength = (size_t) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

    if (textLength > numBytes - hostBlockHeaderSize)
    {
        error = what + " is cut short.";
        return false;
    }

    return parse (juce::addBytesToPointer (data, hostBlockHeaderSize), textLength, what, result, error);
}

juce::ValueTree OutsideXmlReader::readTreeFromFile (const juce::File& file)
{
    std::unique_ptr<juce::XmlElement> xml;
    juce::String error;
    return parseFile (file, xml, error) ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
}
