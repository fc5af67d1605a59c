#pragma once

#include <string>

#include <juce_core/juce_core.h>

/** Byte sequences that break UTF-8, and where to put them into an otherwise good document: each one used to reach
    JUCE's parser, which reads past the end of a truncated sequence and decodes the rest leniently. */
struct InvalidUtf8Case
{
    const char* label;
    std::string bytes;
    bool isAtEnd; // after the closing tag, else inside an attribute value of the root
};

inline const InvalidUtf8Case invalidUtf8Cases[] = {
    { "a lead byte at the end", "\xe2", true },
    { "a two-byte lead at the end", "\xc3", true },
    { "an overlong form", "\xc0\xaf", false },
    { "an overlong form of NUL", "\xc0\x80", false },
    { "a lone continuation byte", "\x80", false },
    { "a NUL inside", std::string ("a\0b", 3), true },
    { "a surrogate", "\xed\xa0\x80", false },
    { "a code point past U+10FFFF", "\xf4\x90\x80\x80", false },
    { "a lead byte before plain text", "\xe2z", false },
};

/** The document's UTF-8 bytes with the case's bytes put in: at the end, or as the first attribute of the root. */
inline juce::MemoryBlock withInvalidUtf8 (const juce::String& document, const InvalidUtf8Case& c)
{
    std::string text (document.toRawUTF8());

    if (c.isAtEnd)
    {
        text += c.bytes;
    }
    else
    {
        const auto declarationEnd = text.find ("?>");
        const auto rootStart = text.find ('<', declarationEnd == std::string::npos ? 0 : declarationEnd);
        text.insert (text.find_first_of (" />", rootStart + 1), " note=\"" + c.bytes + "\"");
    }

    return { text.data(), text.size() };
}
