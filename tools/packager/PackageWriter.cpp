/*
 * Makes RSA keys from the system's random bytes, keeps them in text files and turns a folder into
 * a signed package. Packaging runs in one direction: the sorted entries from collectEntries go
 * into createContentArchive, the bytes it returns go to sign, and createPackage wraps those same
 * bytes with the signature. No state is kept between calls. The public steps that can fail return
 * false with a reason in error and leave their other output arguments as they were.
 */
#include "PackageWriter.h"

#include <fstream>

#if JUCE_LINUX || JUCE_MAC
#include <sys/stat.h>
#endif

namespace
{
// The trailing space belongs to each prefix. writeKeyFile and readKeyFile share them, so a changed
// prefix would no longer be found in key files already written.
const juce::String publicPrefix { "public " }, privatePrefix { "private " };

// Reads whole bytes, rounded up, then clears the surplus high bits so the value stays below
// 2^numBits: 1023 bits take 128 bytes, and bit 1023 is cleared.
[[nodiscard]] bool readRandomBits (int numBits, juce::BigInteger& value, juce::String& error)
{
    juce::MemoryBlock bytes ((size_t) (numBits + 7) / 8);
    std::ifstream source ("/dev/urandom", std::ios::binary);

    if (! source.read (static_cast<char*> (bytes.getData()), (std::streamsize) bytes.getSize()))
    {
        error = "No random data could be read from /dev/urandom.";
        return false;
    }

    value.loadFromMemoryBlock (bytes);
    value.setRange (numBits, (int) bytes.getSize() * 8 - numBits, false);
    return true;
}

// A random prime of exactly numBits bits (its top two bits set, so the product of two has twice as many) for which
// the public exponent has an inverse.
[[nodiscard]] bool createPrime (int numBits, const juce::BigInteger& exponent, juce::BigInteger& prime,
                                juce::String& error)
{
    // Walks upwards from a random odd start in steps of 2. A carry past the top bit is the only
    // way the two top bits can change, so the length check ends the walk in time; then, or after
    // 10000 candidates, a fresh start is drawn.
    for (;;)
    {
        if (! readRandomBits (numBits, prime, error))
            return false;

        // In 4 bits the smallest odd candidate is 13, and 13 x 13 = 169 still needs 8 bits; with
        // just the top bit set, 9 x 9 = 81 would need only 7.
        prime.setBit (numBits - 1);
        prime.setBit (numBits - 2);
        prime.setBit (0);

        for (int step = 0; step < 10000 && prime.getHighestBit() == numBits - 1; ++step, prime += 2)
            if (juce::Primes::isProbablyPrime (prime, 40) &&
                exponent.findGreatestCommonDivisor (prime - 1) == juce::BigInteger (1))
                return true;
    }
}

juce::String keyText (const juce::BigInteger& part1, const juce::BigInteger& part2)
{
    return part1.toString (16) + "," + part2.toString (16);
}

// Accepts exactly two non-empty hexadecimal numbers, so "10001,c5" passes while "10001", "10001,"
// and "10001,c5,7" fail. Spaces fail too, so callers trim first.
bool isKeyText (const juce::String& text)
{
    const auto parts = juce::StringArray::fromTokens (text, ",", {});
    return parts.size() == 2 && parts[0].isNotEmpty() && parts[1].isNotEmpty() &&
           parts[0].containsOnly ("0123456789abcdefABCDEF") && parts[1].containsOnly ("0123456789abcdefABCDEF");
}
} // namespace

bool PackageWriter::createKeyPair (int numBits, juce::RSAKey& publicKey, juce::RSAKey& privateKey, juce::String& error)
{
    const juce::BigInteger exponent (65537);
    juce::BigInteger p, q;

    do
    {
        // The second size takes the remainder, so an odd numBits still adds up: 2049 gives 1024
        // and 1025 bits. Equal primes are drawn again because (p - 1) * (q - 1) is the totient
        // only for two different primes.
        if (! createPrime (numBits / 2, exponent, p, error) ||
            ! createPrime (numBits - numBits / 2, exponent, q, error))
            return false;
    } while (p == q);

    const auto modulus = p * q;
    auto totient = (p - 1) * (q - 1);
    auto privateExponent = exponent;
    // Works in place. The inverse exists because createPrime accepts a prime only when the
    // exponent shares no factor with prime - 1, so it shares none with the product either.
    privateExponent.inverseModulo (totient);

    publicKey = juce::RSAKey (keyText (exponent, modulus));
    privateKey = juce::RSAKey (keyText (privateExponent, modulus));
    return true;
}

bool PackageWriter::writeKeyFile (const juce::File& file, const juce::RSAKey& publicKey, const juce::RSAKey& privateKey,
                                  juce::String& error)
{
    if (file.exists())
    {
        error = "\"" + file.getFullPathName() + "\" exists already; a key file is never replaced.";
        return false;
    }

    if (! file.getParentDirectory().createDirectory() || ! file.create())
    {
        error = "\"" + file.getFullPathName() + "\" cannot be created.";
        return false;
    }

#if JUCE_LINUX || JUCE_MAC
    // Restrict the file before the private key goes in.
    ::chmod (file.getFullPathName().toRawUTF8(), S_IRUSR | S_IWUSR);
#endif

    // Written in place: replacing the file through a temporary one would drop the restricted permissions.
    auto written = false;

    // The stream lives only inside this if, so the file is closed again before a failed write
    // deletes it.
    if (juce::FileOutputStream output (file); output.openedOk())
    {
        written =
            output.writeText (publicPrefix + publicKey.toString() + "\n" + privatePrefix + privateKey.toString() + "\n",
                              false, false, "\n");
        output.flush();
        // Output is buffered, so a full disk may show up only at the flush; the status is
        // therefore read after it.
        written = written && output.getStatus().wasOk();
    }

    if (! written)
    {
        // Deleting is right here because the file did not exist when this call began, and a
        // half-written key file would block the next attempt.
        file.deleteFile();
        error = "\"" + file.getFullPathName() + "\" cannot be written.";
        return false;
    }

    return true;
}

bool PackageWriter::readKeyFile (const juce::File& file, juce::RSAKey& publicKey, juce::RSAKey* privateKey,
                                 juce::String& error)
{
    if (! file.existsAsFile())
    {
        error = "The key file \"" + file.getFullPathName() + "\" does not exist.";
        return false;
    }

    juce::String publicText, privateText;
    juce::StringArray lines;
    file.readLines (lines);

    // Lines in any order are accepted and unknown ones skipped. A later "public " line replaces an
    // earlier value, whereas a bare key counts only while no public key has been found.
    for (const auto& line : lines)
    {
        const auto trimmed = line.trim();

        if (trimmed.startsWith (publicPrefix))
            publicText = trimmed.substring (publicPrefix.length()).trim();
        else if (trimmed.startsWith (privatePrefix))
            privateText = trimmed.substring (privatePrefix.length()).trim();
        else if (isKeyText (trimmed) && publicText.isEmpty())
            publicText = trimmed;
    }

    // Both texts are checked before either key is assigned. A missing or malformed private key
    // matters only to a caller that asked for it.
    if (! isKeyText (publicText) || (privateKey != nullptr && ! isKeyText (privateText)))
    {
        error = "\"" + file.getFullPathName() + "\" is not a key file.";
        return false;
    }

    publicKey = juce::RSAKey (publicText);

    if (privateKey != nullptr)
        *privateKey = juce::RSAKey (privateText);

    return true;
}

//======================================================================================================================
bool PackageWriter::collectEntries (const juce::File& folder, std::vector<Entry>& entries, juce::String& error)
{
    if (! folder.isDirectory())
    {
        error = "\"" + folder.getFullPathName() + "\" is not a folder.";
        return false;
    }

    std::vector<Entry> collected;

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, true))
    {
        Entry entry { file.getRelativePathFrom (folder).replaceCharacter ('\\', '/'), {} };

        if (! file.loadFileAsData (entry.data))
        {
            error = "\"" + file.getFullPathName() + "\" cannot be read.";
            return false;
        }

        collected.push_back (std::move (entry));
    }

    // The directory search promises no order, so sorting is what makes the archive repeatable. The
    // comparison is case-sensitive: "B.txt" comes before "a.txt".
    std::sort (collected.begin(), collected.end(),
               [] (const Entry& a, const Entry& b) { return a.name.compare (b.name) < 0; });
    entries = std::move (collected);
    return true;
}

juce::MemoryBlock PackageWriter::createContentArchive (const juce::ValueTree& description,
                                                       const std::vector<Entry>& entries)
{
    const auto descriptionText = description.toXmlString();
    juce::ZipFile::Builder builder;
    builder.addEntry (
        new juce::MemoryInputStream (descriptionText.toRawUTF8(), descriptionText.getNumBytesAsUTF8(), true), 9,
        "__desc__", getEntryTime());

    // Each block is handed over as a copy: JUCE's keep-a-copy stream copies an empty block with memcpy from null.
    for (const auto& entry : entries)
        builder.addEntry (new juce::MemoryInputStream (juce::MemoryBlock (entry.data)), 9, entry.name, getEntryTime());

    juce::MemoryBlock archive;
    juce::MemoryOutputStream output (archive, false);
    builder.writeToStream (output, nullptr);
    // Flushing trims the block to the bytes written; without it the block could be returned with
    // spare room at its end.
    output.flush();
    return archive;
}

// Reads the 32 hexadecimal digits of the digest as one number and applies the private key to it;
// the matching public key turns the result back into that number. Leading zeros are not written,
// so the text's length can vary.
juce::String PackageWriter::sign (const juce::MemoryBlock& content, const juce::RSAKey& privateKey)
{
    juce::BigInteger value;
    value.parseString (juce::MD5 (content).toHexString(), 16);
    privateKey.applyToValue (value);
    return value.toString (16);
}

// The content must be the very bytes given to sign, since an archive built again with any
// difference has another digest. Level 0 stores both entries as they are; the inner archive is
// compressed already.
juce::MemoryBlock PackageWriter::createPackage (const juce::MemoryBlock& content, const juce::String& signature)
{
    juce::ZipFile::Builder builder;
    builder.addEntry (new juce::MemoryInputStream (signature.toRawUTF8(), signature.getNumBytesAsUTF8(), true), 0,
                      "hash", getEntryTime());
    builder.addEntry (new juce::MemoryInputStream (juce::MemoryBlock (content)), 0, "content", getEntryTime());

    juce::MemoryBlock package;
    juce::MemoryOutputStream output (package, false);
    builder.writeToStream (output, nullptr);
    output.flush();
    return package;
}

// Months count from 0, so this is 1 January. Another date changes the inner archive's bytes, and
// with them the digest and the signature.
juce::Time PackageWriter::getEntryTime()
{
    // Built from local fields, which is what the archive stores, so the bytes do not depend on the time zone.
    return juce::Time (2026, 0, 1, 0, 0, 0, 0, true);
}
