#pragma once

#include <gtest/gtest.h>
#include <vector>

#include <juce_core/juce_core.h>
#include <juce_cryptography/juce_cryptography.h>

#include "PackageWriter.h"

/** Small signing keys and package bytes built in code, for tests of package reading and writing. */
namespace TestPackages
{
struct KeyPair
{
    juce::RSAKey publicKey, privateKey;
};

/** A small key pair made once per test run (its modulus just above an MD5 digest's size, so it is quick to make);
    index 0 and 1 are different keys. */
inline const KeyPair& testKey (int index = 0)
{
    static const auto keys = []
    {
        std::vector<KeyPair> made (2);
        for (auto& key : made)
        {
            juce::String error;
            if (! PackageWriter::createKeyPair (192, key.publicKey, key.privateKey, error))
                ADD_FAILURE() << error;
        }
        return made;
    }();
    return keys[(size_t) index];
}

inline PackageWriter::Entry textEntry (const juce::String& name, const juce::String& text)
{
    return { name, juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()) };
}

inline juce::ValueTree testDescription()
{
    juce::ValueTree description ("Package");
    description.setProperty ("product", "Tarnovex", nullptr);
    description.setProperty ("type", "Presets", nullptr);
    description.setProperty ("name", "Test Presets", nullptr);
    description.setProperty ("revision", 3, nullptr);
    description.setProperty ("author", "Tests", nullptr);
    return description;
}

/** A content archive of the given entries, signed with a test key. */
inline juce::MemoryBlock signedPackage (const std::vector<PackageWriter::Entry>& entries, int keyIndex = 0)
{
    const auto content = PackageWriter::createContentArchive (testDescription(), entries);
    return PackageWriter::createPackage (content, PackageWriter::sign (content, testKey (keyIndex).privateKey));
}

/** An archive holding the given entries, each compressed or stored, with a fixed time. */
inline juce::MemoryBlock zipOf (const std::vector<PackageWriter::Entry>& entries, int compressionLevel = 0)
{
    juce::ZipFile::Builder builder;
    // Each block is handed over as a copy: JUCE's keep-a-copy stream copies an empty block with memcpy from null.
    for (const auto& entry : entries)
        builder.addEntry (new juce::MemoryInputStream (juce::MemoryBlock (entry.data)), compressionLevel, entry.name,
                          PackageWriter::getEntryTime());
    juce::MemoryBlock zip;
    juce::MemoryOutputStream output (zip, false);
    builder.writeToStream (output, nullptr);
    output.flush();
    return zip;
}

/** Overwrites the uncompressed size that the central directory records for one entry. */
inline void setDeclaredSize (juce::MemoryBlock& zip, const juce::String& entryName, juce::uint32 size)
{
    auto* bytes = static_cast<juce::uint8*> (zip.getData());
    for (size_t pos = 0; pos + 46 <= zip.getSize(); ++pos)
    {
        if (juce::ByteOrder::littleEndianInt (bytes + pos) != 0x02014b50)
            continue;
        const auto nameLength = juce::ByteOrder::littleEndianShort (bytes + pos + 28);
        if (pos + 46 + nameLength <= zip.getSize() &&
            juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes + pos + 46), nameLength) == entryName)
        {
            for (int i = 0; i < 4; ++i)
                bytes[pos + 24 + (size_t) i] = (juce::uint8) (size >> (8 * i));
            return;
        }
    }
    ADD_FAILURE() << "no entry " << entryName;
}
} // namespace TestPackages
