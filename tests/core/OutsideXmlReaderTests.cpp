/*
 * Checks a reader for XML from outside the program: what it accepts, what it refuses and the
 * reason it gives. Texts go in as raw bytes, as a stream or as a file; the result is either an
 * element or no element and an error that starts with the name of the source. Most of the refusals
 * concern markup that is built to hide its real nesting depth or that ends too soon. The limits on
 * depth and size are inclusive, so both are tested at the limit and one step beyond it.
 */
#include <cstring>
#include <gtest/gtest.h>

#include "core/OutsideXmlReader.h"
#include "support/JucePrinters.h"
#include "support/TempFolder.h"

namespace
{
struct Parsed
{
    bool isOk;
    std::unique_ptr<juce::XmlElement> xml;
    juce::String error;
};

// Passes the length along with the bytes, so texts that contain NUL bytes, as UTF-16 does, arrive
// whole.
Parsed parse (const std::string& bytes)
{
    Parsed parsed;
    parsed.isOk = OutsideXmlReader::parse (bytes.data(), bytes.size(), "The text", parsed.xml, parsed.error);
    return parsed;
}

// Gives elements one inside the other: a depth of 2 gives <a><a></a></a>.
std::string nested (int depth)
{
    std::string text;

    for (int i = 0; i < depth; ++i)
        text += "<a>";

    for (int i = 0; i < depth; ++i)
        text += "</a>";

    return text;
}
} // namespace

TEST (OutsideXmlReader, TextInEveryEncodingAFileMayUseIsRead)
{
    struct TextCase
    {
        const char* label;
        std::string bytes;
    };

    // "Café €𝄞": two-, three- and four-byte sequences.
    const std::string utf8 = "<Preset name=\"Caf\xc3\xa9 \xe2\x82\xac\xf0\x9d\x84\x9e\"/>";
    // Both start with their byte-order mark, which tells the reader the byte order of the units
    // that follow.
    std::string utf16le ("\xff\xfe", 2), utf16be ("\xfe\xff", 2);

    // Adds one 16-bit unit to both texts: 0x20AC becomes AC 20 in little-endian and 20 AC in
    // big-endian order.
    const auto addUnit = [&utf16le, &utf16be] (juce::juce_wchar unit)
    {
        utf16le += { (char) (unit & 0xff), (char) (unit >> 8) };
        utf16be += { (char) (unit >> 8), (char) (unit & 0xff) };
    };

    for (const auto c : juce::String::fromUTF8 (utf8.data(), (int) utf8.size()))
    {
        if (c < 0x10000)
        {
            addUnit (c);
            continue;
        }

        // Characters from 0x10000 up need two units. For U+1D11E the rest is 0xD11E: its upper
        // bits give 0xD800 + 0x34 = 0xD834 and its lower ten bits 0xDC00 + 0x11E = 0xDD1E.
        addUnit (0xd800 + ((c - 0x10000) >> 10));
        addUnit (0xdc00 + ((c - 0x10000) & 0x3ff));
    }

    const TextCase cases[] = {
        { "UTF-8", utf8 },
        { "UTF-8 with a byte-order mark", "\xef\xbb\xbf" + utf8 },
        { "UTF-16 little-endian", utf16le },
        { "UTF-16 big-endian", utf16be },
        { "a declaration, comments, CDATA and a processing instruction",
          "<?xml version=\"1.0\"?><?pi <c>?><!-- <a> --><Preset name=\"Caf\xc3\xa9 \xe2\x82\xac\xf0\x9d\x84\x9e\">"
          "<![CDATA[<b>]]></Preset>" },
    };

    for (const auto& c : cases)
    {
        const auto parsed = parse (c.bytes);
        ASSERT_TRUE (parsed.isOk) << c.label << ": " << parsed.error;
        EXPECT_EQ (parsed.xml->getStringAttribute ("name"),
                   juce::CharPointer_UTF8 ("Caf\xc3\xa9 \xe2\x82\xac\xf0\x9d\x84\x9e"))
            << c.label;
    }
}

TEST (OutsideXmlReader, RefusesWhatJuceCannotReadSafelyWithAReason)
{
    struct RefusedCase
    {
        // Part of the expected message, so that a text refused for some other reason fails the
        // test.
        const char* label;
        std::string bytes;
        const char* reason;
    };

    // The length is given because the text is full of NUL bytes, at the first of which it would
    // otherwise end. The attribute's value is the single unit 0xD800, the first half of a pair,
    // followed by the closing quote instead of a second half.
    std::string lone16 ("\xff\xfe<\0a\0 \0n\0=\0\"\0\x00\xd8\"\0/\0>\0", 22);

    // In the rows about hidden nesting, one element around nested (maxNestingDepth) makes the text
    // one level too deep. A scan that took the quoted '/>' for the end of an empty element, for
    // example, would count one level too few. The other rows of this kind hide tags behind broken
    // markup, and are refused for that markup before their depth matters.
    const RefusedCase cases[] = {
        { "nothing", "", "is empty" },
        { "a lone surrogate in UTF-16", lone16, "not valid UTF-16" },
        { "nesting one level too deep", nested (OutsideXmlReader::maxNestingDepth + 1), "levels deep" },
        { "nesting hidden behind a quoted '/>'", "<a x='/>'>" + nested (OutsideXmlReader::maxNestingDepth) + "</a>",
          "levels deep" },
        { "a document type declaration", "<!DOCTYPE a [<!ENTITY e \"&e;\">]><a>&e;</a>", "document type declaration" },
        { "a processing instruction followed by text inside an element", "<a><?pi?>text</a>",
          "processing instruction" },
        { "a processing instruction inside a damaged tag (a fuzzer's find)",
          "<Filter name=\"Mine\">\r\n  <gro<?versi=\"I,strument\" tags=\"Vo <g?>\r\nersion=\"1.0\" en<Filtecodi "
          "name=\"Instrument\" ta<?xmlersion=\"0.0en?>\r\nitariltgr>\r\n",
          "processing instruction" },
        { "a processing instruction behind an entity reference that takes a CDATA start (a fuzzer's find)",
          "<a>&<![CDATA[;<?x?>t</a>", "processing instruction" },
        { "text ending inside a character reference (a fuzzer's find)", "<E>&#x", "broken entity reference" },
        { "an attribute ending inside a character reference", "<a b='&#x4f", "broken tag" },
        { "nesting hidden behind an entity reference that takes a CDATA start",
          "<r>&<![CDATA[;" + nested (OutsideXmlReader::maxNestingDepth) + "</r>", "broken entity reference" },
        { "nesting hidden behind a character reference that takes a tag's start",
          "<r>&#x<x '" + nested (OutsideXmlReader::maxNestingDepth) + "'></r>", "broken entity reference" },
        { "nesting hidden behind a comment inside a tag",
          "<r <!-- ' --> >" + nested (OutsideXmlReader::maxNestingDepth) + "</r>", "broken tag" },
        { "nesting hidden behind an attribute without a value",
          "<r a b='>" + nested (OutsideXmlReader::maxNestingDepth) + "'></r>", "broken tag" },
        { "a NUL character reference in a name, which JUCE's reader drops", "<a name=\"Be&#0;ta\"/>", "broken tag" },
        { "a NUL character reference in hex, in text", "<a>Be&#x000;ta</a>", "broken entity reference" },
        { "damaged XML", "<a b=\"1></a>", "damaged XML" },
        { "a close tag cut before its '>'", "<a><b/></a", "cut short" },
        { "an element left open", "<a><b></b>", "cut short" },
        { "text without an element", "just text", "holds no XML" },
    };

    for (const auto& c : cases)
    {
        const auto parsed = parse (c.bytes);
        EXPECT_FALSE (parsed.isOk) << c.label;
        EXPECT_EQ (parsed.xml, nullptr) << c.label;
        EXPECT_TRUE (parsed.error.startsWith ("The text ") && parsed.error.contains (c.reason))
            << c.label << ": " << parsed.error;
    }

    EXPECT_TRUE (parse (nested (OutsideXmlReader::maxNestingDepth)).isOk) << "the deepest nesting allowed";
    // Covers decimal and hexadecimal references, with either case of the x and with leading zeros,
    // and a named one. The bare & is allowed because it stands inside a comment.
    EXPECT_TRUE (parse ("<a b='&#x4F;&amp;' c = \"&#10;\"\r\n>&#X42;&#x00000043;&lt;&nbsp;<!-- & --></a>").isOk)
        << "complete references, and attributes spread over lines";
    // The outer element and maxNestingDepth - 1 inside it reach the limit exactly.
    EXPECT_TRUE (parse ("<a>" + nested (OutsideXmlReader::maxNestingDepth - 1) + "<b/><c x='/'/></a>").isOk)
        << "empty elements add no level";
}

TEST (OutsideXmlReader, ATextCutAnywhereInsideItsDocumentIsRefusedAlsoForItsOuterElement)
{
    const std::string whole = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                              "<Preset name=\"Lead &amp; Pad\" tags=\"Drums|Snare\">\r\n"
                              "  <Parameters><param name=\"Mode\" value=\"2\"/></Parameters>\r\n"
                              "  <!-- note --><Notes><![CDATA[a <b>]]></Notes>\r\n"
                              "</Preset>\r\n";
    // The index just past the last '>', which leaves the final line break outside the document.
    const auto documentEnd = whole.rfind ('>') + 1;

    // Reading just the outer element must not make the reader less strict: it still has to notice
    // that the rest is cut short.
    for (const auto outerElementOnly : { false, true })
    {
        // Runs from no bytes at all to the document without its final '>'.
        for (size_t cut = 0; cut < documentEnd; ++cut)
        {
            std::unique_ptr<juce::XmlElement> xml;
            juce::String error;
            EXPECT_FALSE (OutsideXmlReader::parse (whole.data(), cut, "The text", xml, error, outerElementOnly))
                << "cut after " << cut << " bytes, outer element only: " << outerElementOnly;
            EXPECT_EQ (xml, nullptr);
        }

        // From here the document is complete, with none, half or all of the line break after it,
        // and each of these has to be read.
        for (auto end = documentEnd; end <= whole.size(); ++end)
        {
            std::unique_ptr<juce::XmlElement> xml;
            juce::String error;
            ASSERT_TRUE (OutsideXmlReader::parse (whole.data(), end, "The text", xml, error, outerElementOnly))
                << error;
            // An attribute of the outer element, so it is there in both modes.
            EXPECT_EQ (xml->getStringAttribute ("tags"), "Drums|Snare");
        }
    }

    // Each close tag cut before its '>' says so.
    for (const auto* tag : { "</Parameters", "</Notes", "</Preset" })
    {
        // The cut falls right after the tag's name, so the '>' is the first byte missing.
        const auto cut = whole.find (tag) + std::strlen (tag);
        std::unique_ptr<juce::XmlElement> xml;
        juce::String error;
        EXPECT_FALSE (OutsideXmlReader::parse (whole.data(), cut, "The text", xml, error)) << tag;
        EXPECT_EQ (error, "The text is cut short.") << tag;
    }
}

TEST (OutsideXmlReader, RefusesTextPastTheSizeLimitBeforeParsing)
{
    std::string text = "<a>";
    // With the 4 bytes of the close tag added below, the text comes to exactly maxTextBytes.
    text.resize ((size_t) OutsideXmlReader::maxTextBytes - 4, ' ');
    text += "</a>";
    EXPECT_TRUE (parse (text).isOk) << "exactly at the limit";

    // One more space inside the element: the XML stays well formed, so size is the one thing left
    // to refuse it for.
    text.insert (3, " ");
    const auto parsed = parse (text);
    EXPECT_FALSE (parsed.isOk);
    EXPECT_TRUE (parsed.error.contains ("too large")) << parsed.error;

    // The false means that the stream reads the text in place without a copy, so the text has to
    // outlive it.
    juce::MemoryInputStream stream (text.data(), text.size(), false);
    std::unique_ptr<juce::XmlElement> xml;
    juce::String error;
    EXPECT_FALSE (OutsideXmlReader::parseStream (stream, "The stream", xml, error));
    EXPECT_TRUE (error.contains ("too large")) << error;
}

TEST_F (TempFolderTest, OutsideXmlReaderNamesTheFileAndNeverReadsFilesTheDocumentNames)
{
    const auto secret = getFolder().getChildFile ("secret.txt");
    ASSERT_TRUE (secret.replaceWithText ("<b>secret</b>"));
    const auto file = getFolder().getChildFile ("Doc.xml");
    // Names a file that really exists beside the document, so a reader that followed such names
    // would find it.
    ASSERT_TRUE (file.replaceWithText ("<!DOCTYPE a SYSTEM \"secret.txt\"><a>&b;</a>"));

    std::unique_ptr<juce::XmlElement> xml;
    juce::String error;
    EXPECT_FALSE (OutsideXmlReader::parseFile (file, xml, error));
    EXPECT_TRUE (error.startsWith ("\"Doc.xml\"")) << error;

    // A file that cannot be opened gives a message of its own, also with the file's name in
    // quotes.
    EXPECT_FALSE (OutsideXmlReader::parseFile (getFolder().getChildFile ("Missing.xml"), xml, error));
    EXPECT_EQ (error, "\"Missing.xml\" could not be read.");
    // The file still holds the document type declaration. This call has no error to fill in, so an
    // invalid tree is how it reports the refusal.
    EXPECT_FALSE (OutsideXmlReader::readTreeFromFile (file).isValid());

    // The same path with plain content is read, so the invalid tree above came from the content
    // and not from the file's place.
    ASSERT_TRUE (file.replaceWithText ("<a><b/></a>"));
    EXPECT_TRUE (OutsideXmlReader::readTreeFromFile (file).getChildWithName ("b").isValid());
}
