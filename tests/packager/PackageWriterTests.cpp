/*
 * Checks the package writer by round trip in a temporary folder: what it writes is read back
 * through ContentPackage or readKeyFile and compared with what went in. Packing runs in a fixed
 * order of collecting entries, building the content archive, signing that archive and wrapping
 * both into a package. The remaining tests cover key files on disk and freshly generated key
 * pairs, and the key file checks use the shared test keys, so their outcome does not hang on
 * random key generation.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "PackageWriter.h"
#include "content/ContentPackage.h"
#include "support/TempFolder.h"
#include "support/TestPackages.h"

using namespace TestPackages;
using PackageWriterTest = TempFolderTest;

namespace
{
// The signature is made over the finished content archive, so two equal results mean that both the
// archive and its signature repeat. EXPECT is used because a gtest ASSERT cannot return from a
// function with a result.
juce::MemoryBlock packFolder (const juce::File& folder)
{
    std::vector<PackageWriter::Entry> entries;
    juce::String error;
    EXPECT_TRUE (PackageWriter::collectEntries (folder, entries, error)) << error;
    const auto content = PackageWriter::createContentArchive (testDescription(), entries);
    return PackageWriter::createPackage (content, PackageWriter::sign (content, testKey().privateKey));
}
} // namespace

TEST_F (PackageWriterTest, SameFolderGivesSameBytesWhateverTheFileTimes)
{
    const auto source = getFolder().getChildFile ("source");
    source.getChildFile ("Sub").createDirectory();
    source.getChildFile ("b.txprs").replaceWithText ("<Preset/>");
    source.getChildFile ("Sub/a.txprs").replaceWithText ("<Preset author=\"x\"/>");
    source.getChildFile (".filter").replaceWithText ("<Filters/>");

    const auto first = packFolder (source);
    // Only the time stamp changes between the two packs. juce::Time counts months from 0, so this
    // is 1 February 2001.
    source.getChildFile ("b.txprs").setLastModificationTime (juce::Time (2001, 1, 1, 1, 1));
    const auto second = packFolder (source);

    EXPECT_EQ (first, second);

    const auto file = getFolder().getChildFile ("P.vq7pkg");
    file.replaceWithData (first.getData(), first.getSize());
    const ContentPackage package (file, testKey().publicKey);
    ASSERT_TRUE (package.isValid()) << package.getError(); // so "content" is stored, not deflated
    // The list covers the dot file and the subfolder, with paths relative to the packed folder and
    // forward slashes.
    EXPECT_EQ (package.findEntries ("*", false, 0), juce::StringArray (".filter", "Sub/a.txprs", "b.txprs"));
}

TEST_F (PackageWriterTest, KeyFileIsPrivateReadsBackAndIsNeverReplaced)
{
    const auto keyFile = getFolder().getChildFile ("keys/signing.key");
    juce::String error;

    ASSERT_TRUE (PackageWriter::writeKeyFile (keyFile, testKey().publicKey, testKey().privateKey, error)) << error;

    struct stat info
    {
    };
    // The mask drops the file type bits from st_mode; 0600 leaves reading and writing to the owner
    // alone.
    ASSERT_EQ (::stat (keyFile.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & 0777, 0600u);

    juce::RSAKey publicKey, privateKey;
    ASSERT_TRUE (PackageWriter::readKeyFile (keyFile, publicKey, &privateKey, error)) << error;
    EXPECT_EQ (publicKey, testKey().publicKey);
    EXPECT_EQ (privateKey, testKey().privateKey);

    // A second key pair aimed at the same path must be refused, and the read that follows proves
    // that the first pair survived.
    EXPECT_FALSE (PackageWriter::writeKeyFile (keyFile, testKey (1).publicKey, testKey (1).privateKey, error));
    ASSERT_TRUE (PackageWriter::readKeyFile (keyFile, publicKey, &privateKey, error)) << error;
    EXPECT_EQ (privateKey, testKey().privateKey);

    const auto publicOnly = getFolder().getChildFile ("public.key");
    publicOnly.replaceWithText (testKey().publicKey.toString());
    EXPECT_TRUE (PackageWriter::readKeyFile (publicOnly, publicKey, nullptr, error)) << error;
    EXPECT_EQ (publicKey, testKey().publicKey);
    // The same file that reads well with a null private key pointer must fail once a private key
    // is asked for, as it holds only the public half.
    EXPECT_FALSE (PackageWriter::readKeyFile (publicOnly, publicKey, &privateKey, error));
    EXPECT_FALSE (PackageWriter::readKeyFile (getFolder().getChildFile ("none.key"), publicKey, nullptr, error));
}

TEST_F (PackageWriterTest, NewKeysHaveTheStandardExponentAndTheAskedSize)
{
    juce::RSAKey publicKey, privateKey;
    juce::String error;
    ASSERT_TRUE (PackageWriter::createKeyPair (512, publicKey, privateKey, error)) << error;

    // An RSAKey prints as two hexadecimal numbers with a comma between them; 10001 is 65537 in
    // decimal.
    const auto parts = juce::StringArray::fromTokens (publicKey.toString(), ",", {});
    EXPECT_EQ (parts[0], "10001");
    juce::BigInteger modulus;
    modulus.parseString (parts[1], 16);
    // Bits count from 0, so a top bit of 511 means a modulus of exactly 512 bits.
    EXPECT_EQ (modulus.getHighestBit(), 511);

    // RSA gives a value back only if it is smaller than the modulus, which 123456789 is by far.
    juce::BigInteger value (123456789);
    privateKey.applyToValue (value);
    publicKey.applyToValue (value);
    EXPECT_EQ (value, juce::BigInteger (123456789));
}
