#pragma once

#include <vector>

#include <juce_core/juce_core.h>
#include <juce_cryptography/juce_cryptography.h>
#include <juce_data_structures/juce_data_structures.h>

/**
    Makes signed content packages and the keys that sign them: the writing half of ContentPackage.

    A package is an outer ZIP with the entries "hash" (the signature) and "content" (the inner ZIP, stored
    uncompressed); the inner ZIP holds "__desc__" and the package's entries. Every entry carries the same fixed time,
    so the same input always gives the same bytes.
*/
class PackageWriter
{
public:
    /** One entry of the inner archive. */
    struct Entry
    {
        juce::String name;
        juce::MemoryBlock data;
    };

    //==================================================================================================================
    /** A new key pair with a modulus of numBits and the public exponent 65537, drawn from the system's random source.
        Returns false with a reason when no random data could be read. */
    [[nodiscard]] static bool createKeyPair (int numBits, juce::RSAKey& publicKey, juce::RSAKey& privateKey,
                                             juce::String& error);

    /** Writes both keys to a new file that only its owner may read; refuses to replace an existing file. */
    [[nodiscard]] static bool writeKeyFile (const juce::File& file, const juce::RSAKey& publicKey,
                                            const juce::RSAKey& privateKey, juce::String& error);

    /** Reads a key file written by writeKeyFile, or a file holding only a public key's text. The private key is read
        only when privateKey is given; it is then required. */
    [[nodiscard]] static bool readKeyFile (const juce::File& file, juce::RSAKey& publicKey, juce::RSAKey* privateKey,
                                           juce::String& error);

    //==================================================================================================================
    /** Every file under folder, sorted by its path relative to folder ("/" separators). */
    [[nodiscard]] static bool collectEntries (const juce::File& folder, std::vector<Entry>& entries,
                                              juce::String& error);

    /** The inner archive: "__desc__" first, then the entries in the given order. */
    static juce::MemoryBlock createContentArchive (const juce::ValueTree& description,
                                                   const std::vector<Entry>& entries);

    /** The signature of a content archive: its MD5 digest transformed with the private key, as hexadecimal text. */
    static juce::String sign (const juce::MemoryBlock& content, const juce::RSAKey& privateKey);

    /** The outer archive around a content archive and its signature. */
    static juce::MemoryBlock createPackage (const juce::MemoryBlock& content, const juce::String& signature);

    /** The time stamped on every entry. */
    static juce::Time getEntryTime();
};
