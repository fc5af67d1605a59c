/*
 * Checks that a package file serves its entries only if its signature fits its content and the
 * public key, and that a refused package looks empty and gives a reason. The tests build an inner
 * archive, sign it, wrap signature and content as the entries "hash" and "content" of an outer
 * archive, write that to a temporary folder and open it. Damage done before signing reaches the
 * checks of the content itself; damage done to the content afterwards makes the signature fail.
 */
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

#include "content/ContentPackage.h"
#include "support/TempFolder.h"
#include "support/TestPackages.h"

using namespace TestPackages;

namespace
{
const std::vector<PackageWriter::Entry> threePresets { textEntry ("Warm.txprs", "<Preset/>"),
                                                       textEntry ("Bright.txprs", "<Preset author=\"A\"/>"),
                                                       textEntry ("Cover.jpg", "not really an image") };

// Each call replaces the file at the same path. For an empty block, create() leaves an empty file,
// which keeps that case apart from a missing file; otherwise the file is already there and
// create() changes nothing.
juce::File writeFile (const juce::File& folder, const juce::MemoryBlock& bytes)
{
    const auto file = folder.getChildFile ("Test.vq7pkg");
    file.replaceWithData (bytes.getData(), bytes.getSize());
    file.create(); // replacing with no bytes deletes the file
    return file;
}

juce::String readEntry (const ContentPackage& package, const juce::String& name)
{
    const auto stream = package.createEntryStream (name);
    return stream != nullptr ? stream->readEntireStreamAsString() : juce::String ("<none>");
}

// Works on its own copy, so the caller's block stays intact. XOR with 1 turns the lowest bit over,
// so the byte always changes: 0x41 becomes 0x40. The position must be below the block's size.
juce::MemoryBlock withFlippedByte (juce::MemoryBlock block, size_t position)
{
    static_cast<juce::uint8*> (block.getData())[position] ^= 0x01;
    return block;
}

juce::MemoryBlock truncated (const juce::MemoryBlock& block, size_t size)
{
    return juce::MemoryBlock (block.getData(), size);
}

// Signs whatever bytes it is given with the right key, sound archive or not. The signature check
// then passes, so a refusal must come from a check of the content.
juce::MemoryBlock signedContent (const juce::MemoryBlock& content)
{
    return PackageWriter::createPackage (content, PackageWriter::sign (content, testKey().privateKey));
}
} // namespace

//======================================================================================================================
using ContentPackageTest = TempFolderTest;

TEST_F (ContentPackageTest, ServesItsEntriesButNeverTheDescription)
{
    const ContentPackage package (writeFile (getFolder(), signedPackage (threePresets)), testKey().publicKey);

    ASSERT_TRUE (package.isValid()) << package.getError();
    EXPECT_TRUE (package.getError().isEmpty());
    EXPECT_EQ (readEntry (package, "Bright.txprs"), "<Preset author=\"A\"/>");
    // The last argument caps the number of names: 2 gives the first two, while 0 and -1 both mean
    // no limit. The middle one turns on matching without regard to letter case.
    EXPECT_EQ (package.findEntries ("*", false, 0), juce::StringArray ("Warm.txprs", "Bright.txprs", "Cover.jpg"));
    EXPECT_EQ (package.findEntries ("*", false, -1).size(), 3);
    EXPECT_EQ (package.findEntries ("*", false, 2), juce::StringArray ("Warm.txprs", "Bright.txprs"));
    EXPECT_EQ (package.findEntries ("*.TXPRS", true, 0).size(), 2);
    EXPECT_TRUE (package.findEntries ("*.TXPRS", false, 0).isEmpty());

    EXPECT_EQ (package.createEntryStream (ContentPackage::descriptionEntryName), nullptr);
    EXPECT_FALSE (package.hasEntry (ContentPackage::descriptionEntryName));
    EXPECT_FALSE (package.findEntries ("*", false, 0).contains (ContentPackage::descriptionEntryName));

    // Letter case: hasEntry ignores it, opening an entry does not.
    EXPECT_TRUE (package.hasEntry ("warm.TXPRS"));
    EXPECT_EQ (package.createEntryStream ("warm.TXPRS"), nullptr);
    EXPECT_FALSE (package.hasEntry ("Missing.txprs"));

    const auto& description = package.getDescription();
    EXPECT_EQ (description.product, "Tarnovex");
    EXPECT_EQ (description.type, "Presets");
    EXPECT_EQ (description.name, "Test Presets");
    EXPECT_EQ (description.revision, 3);
    EXPECT_EQ (description.author, "Tests");
    EXPECT_TRUE (description.organization.isEmpty());
    EXPECT_FALSE (description.extraData.isValid());
}

TEST_F (ContentPackageTest, IteratorWalksEntriesInArchiveOrderWithStreams)
{
    const ContentPackage package (writeFile (getFolder(), signedPackage (threePresets)), testKey().publicKey);
    ContentPackage::Iterator iterator (package);
    juce::StringArray names, texts;
    std::unique_ptr<juce::InputStream> stream;

    // Each call moves on one entry and puts that entry's stream in place of the last, so the text
    // has to be read before the next call. Null ends the walk.
    while (const auto* entry = iterator.next (&stream))
    {
        names.add (entry->filename);
        texts.add (stream != nullptr ? stream->readEntireStreamAsString() : juce::String());
    }

    EXPECT_EQ (names, juce::StringArray ("Warm.txprs", "Bright.txprs", "Cover.jpg"));
    EXPECT_EQ (texts[0], "<Preset/>");
    EXPECT_EQ (iterator.next(), nullptr);
}

TEST_F (ContentPackageTest, PackageWithoutDescriptionHasAnEmptyOneAndStillServesEntries)
{
    // zipOf() is given no description here, and the package must treat that as an empty one, not
    // as an error.
    const auto content = zipOf ({ textEntry ("Only.txprs", "<Preset/>") });
    const ContentPackage package (writeFile (getFolder(), signedContent (content)), testKey().publicKey);

    ASSERT_TRUE (package.isValid()) << package.getError();
    EXPECT_EQ (package.getDescription().revision, 0);
    EXPECT_TRUE (package.getDescription().name.isEmpty());
    EXPECT_EQ (readEntry (package, "Only.txprs"), "<Preset/>");
}

TEST_F (ContentPackageTest, DescriptionCarriesItsExtraData)
{
    auto description = testDescription();
    juce::ValueTree extra ("ExtraData");
    extra.setProperty ("colour", "ff112233", nullptr);
    description.appendChild (extra, nullptr);
    const auto content = PackageWriter::createContentArchive (description, threePresets);
    const ContentPackage package (writeFile (getFolder(), signedContent (content)), testKey().publicKey);

    ASSERT_TRUE (package.getDescription().extraData.isValid());
    EXPECT_EQ (package.getDescription().extraData["colour"].toString(), "ff112233");
}

TEST_F (ContentPackageTest, DigestThatBeginsWithZeroStillVerifies)
{
    // The signature's plain value then has fewer than 32 hexadecimal digits; the leading zeros must come back.
    for (int attempt = 0;; ++attempt)
    {
        // The attempt number is the entry's text, so each round has other content and another
        // digest. About one digest in 256 begins with two zero digits, so some hundreds of rounds
        // are normal.
        const auto entries = std::vector<PackageWriter::Entry> { textEntry ("P.txprs", juce::String (attempt)) };
        const auto content = PackageWriter::createContentArchive (testDescription(), entries);

        // An MD5 digest has 32 hexadecimal digits. Written as a plain number, one that starts with
        // 00 has at most 30, so it matches only once padded back to 32. Testing the digest first
        // also saves signing content that does not qualify.
        if (! juce::MD5 (content).toHexString().startsWith ("00"))
            continue;

        const ContentPackage package (writeFile (getFolder(), signedContent (content)), testKey().publicKey);
        EXPECT_TRUE (package.isValid()) << package.getError() << " (attempt " << attempt << ")";
        break;
    }
}

TEST_F (ContentPackageTest, DeflatedEntryNeverYieldsMoreThanItsDeclaredSize)
{
    auto content = zipOf ({ textEntry ("Big.txprs", juce::String::repeatedString ("x", 100000)) }, 9);
    // The entry still holds 100000 characters but now declares 10, so exactly ten must come out.
    // Altered after signing, the package would be refused for its signature and the limit never
    // tried.
    setDeclaredSize (content, "Big.txprs", 10);
    const ContentPackage package (writeFile (getFolder(), signedContent (content)), testKey().publicKey);

    ASSERT_TRUE (package.isValid()) << package.getError();
    EXPECT_EQ (readEntry (package, "Big.txprs"), "xxxxxxxxxx");
}

//======================================================================================================================
struct BadPackage
{
    const char* name;
    // Called only when the loop reaches the case. Many of these functions capture locals of the
    // test by reference, so those have to outlive the table.
    std::function<juce::MemoryBlock()> make;
    const char* reason; // a part of the error text
};

TEST_F (ContentPackageTest, BadPackagesAreEmptyAndSayWhy)
{
    // Whole package for the cases that cut it short. A zip archive ends with its directory and a
    // closing record of at least 22 bytes, so losing even the last 10 bytes damages it; the first
    // 30 bytes are just the fixed part of one entry header.
    const auto good = signedPackage (threePresets);
    const auto content = PackageWriter::createContentArchive (testDescription(), threePresets);
    const auto signature = PackageWriter::sign (content, testKey().privateKey);

    // The inner function copies the name pointer, as the parameter is gone when the case runs. The
    // harmless first entry shows that one bad name empties the whole package instead of losing
    // just that entry. Control characters are spelled out in the error: a newline is 10 and shows
    // as \x0a, a tab is 9 and shows as \x09.
    const auto withHostileName = [] (const char* name) {
        return [name] {
            return signedContent (zipOf ({ textEntry ("Fine.txprs", "<Preset/>"), textEntry (name, "x") }));
        };
    };

    const BadPackage cases[] = {
        { "one byte of the content changed",
          [&] { return PackageWriter::createPackage (withFlippedByte (content, content.getSize() / 3), signature); },
          "not signed by its maker" },
        { "signed with another key", [&] { return signedPackage (threePresets, 1); }, "not signed by its maker" },
        { "signature of other content",
          [&]
          { return PackageWriter::createPackage (content, PackageWriter::sign (zipOf ({}), testKey().privateKey)); },
          "not signed by its maker" },
        { "no hash",
          [&] {
              return zipOf ({ { "content", content } });
          },
          "is not signed" },
        { "neither hash nor content", [&] { return zipOf ({ textEntry ("other", "") }); }, "is not signed" },
        { "no content", [&] { return zipOf ({ textEntry ("hash", signature) }); }, "holds no content" },
        { "hash that is not a number",
          [&] {
              return zipOf ({ textEntry ("hash", "zz-top"), { "content", content } });
          },
          "unreadable signature" },
        { "an entry name ending in a cut UTF-8 sequence",
          []
          {
              // The builder writes names as valid UTF-8, so the cut sequence goes into the archive's bytes.
              auto zip = zipOf ({ textEntry ("Fine.txprs", "<Preset/>"), textEntry ("Bad#", "x") });
              // 0xE2 opens a three-byte UTF-8 character, so a reader that trusts it would look for
              // two more bytes beyond the end of the name.
              auto* bytes = static_cast<char*> (zip.getData());

              // A zip archive holds each name twice, in the entry's header and in the directory,
              // so the search goes on after the first hit. One byte replaces one byte, so all
              // offsets stay right, and the loop's bound keeps the four-byte comparison inside the
              // block.
              for (size_t i = 0; i + 4 <= zip.getSize(); ++i)
                  if (std::memcmp (bytes + i, "Bad#", 4) == 0)
                      bytes[i + 3] = '\xe2';

              return signedContent (zip);
          },
          "unsafe name" },
        { "hash ending in a cut UTF-8 sequence",
          [&] {
              // The digits abc alone would read as hexadecimal; the trouble is the fourth byte,
              // which begins a character that never ends.
              return zipOf ({ { "hash", juce::MemoryBlock ("abc\xe2", 4) }, { "content", content } });
          },
          "unreadable signature" },
        { "empty hash",
          [&] {
              return zipOf ({ textEntry ("hash", ""), { "content", content } });
          },
          "unreadable signature" },
        { "endless hash",
          [&] {
              // Every character is a valid digit, so only the length can be the ground for
              // refusal.
              return zipOf ({ textEntry ("hash", juce::String::repeatedString ("f", 100000)), { "content", content } });
          },
          "unreadable signature" },
        { "compressed content",
          [&] {
              // Signature and content belong together here; only the compression of the outer
              // entries is out of place.
              return zipOf ({ textEntry ("hash", signature), { "content", content } }, 9);
          },
          "form that packages never use" },
        { "truncated to half", [&] { return truncated (good, good.getSize() / 2); }, "" },
        { "truncated by its last bytes", [&] { return truncated (good, good.getSize() - 10); }, "" },
        { "truncated to a header", [&] { return truncated (good, 30); }, "" },
        { "not an archive", [] { return juce::MemoryBlock ("<Preset/>", 9); }, "not a package" },
        { "empty file", [] { return juce::MemoryBlock(); }, "not a package" },
        { "content that is not an archive", [] { return signedContent (juce::MemoryBlock ("plain text", 10)); },
          "content of" },
        { "entry with ..", withHostileName ("../Escape.txprs"), "unsafe name" },
        { "entry with .. inside", withHostileName ("Sub/../../Escape.txprs"), "unsafe name" },
        { "entry with backslash ..", withHostileName ("..\\Escape.txprs"), "unsafe name" },
        { "absolute entry", withHostileName ("/etc/Escape.txprs"), "unsafe name" },
        { "entry in the home folder", withHostileName ("~/Escape.txprs"), "unsafe name" },
        { "entry on a drive", withHostileName ("C:\\Escape.txprs"), "unsafe name" },
        { "entry with control characters", withHostileName ("../Line\nBreak\t.txprs"),
          "unsafe name (\"../Line\\x0aBreak\\x09.txprs\")" },
        { "entry of a zip-bomb size",
          []
          {
              auto bomb = zipOf ({ textEntry ("Bomb.txprs", juce::String::repeatedString ("0", 1000)) }, 9);
              // 0xf0000000 is 4026531840 bytes, which fits the unsigned 32-bit size field but not
              // a signed one (at most 2147483647). The real text has 1000 characters, so the
              // refusal must rest on the declared size.
              setDeclaredSize (bomb, "Bomb.txprs", 0xf0000000u);
              return signedContent (bomb);
          },
          "too large" },
    };

    for (const auto& c : cases)
    {
        const auto file = writeFile (getFolder(), c.make());
        const ContentPackage package (file, testKey().publicKey);

        EXPECT_FALSE (package.isValid()) << c.name;
        EXPECT_TRUE (package.getError().contains (c.reason)) << c.name << ": " << package.getError();
        EXPECT_FALSE (package.getError().isEmpty()) << c.name;
        EXPECT_TRUE (package.findEntries ("*", false, 0).isEmpty()) << c.name;
        // Several of these files do hold Warm.txprs in their bytes, so these checks fail if a
        // refused package keeps its entries.
        EXPECT_FALSE (package.hasEntry ("Warm.txprs")) << c.name;
        EXPECT_EQ (package.createEntryStream ("Warm.txprs"), nullptr) << c.name;
        EXPECT_EQ (ContentPackage::Iterator (package).next(), nullptr) << c.name;
        EXPECT_TRUE (package.getDescription().name.isEmpty()) << c.name;
    }
}

TEST_F (ContentPackageTest, AnyDamagedByteIsSurvived)
{
    // Bytes outside the signed content (times, checksums of the outer archive) may change without harm; all others
    // must make the package empty. Either way nothing may crash or read out of bounds.
    const auto good = signedPackage (threePresets);

    // Each round damages a fresh copy of the good package, so exactly one byte differs at a time.
    for (size_t position = 0; position < good.getSize(); ++position)
    {
        const ContentPackage package (writeFile (getFolder(), withFlippedByte (good, position)), testKey().publicKey);

        if (package.isValid())
            for (const auto& name : package.findEntries ("*", false, 0))
                EXPECT_NE (package.createEntryStream (name), nullptr) << "byte " << position;
        else
            EXPECT_TRUE (package.getError().isNotEmpty()) << "byte " << position;
    }
}

TEST_F (ContentPackageTest, MissingFileIsEmptyAndSaysSo)
{
    const ContentPackage package (getFolder().getChildFile ("Nothing.vq7pkg"), testKey().publicKey);

    EXPECT_FALSE (package.isValid());
    EXPECT_TRUE (package.getError().contains ("does not exist")) << package.getError();
}

TEST_F (ContentPackageTest, ContentChangedInPlaceAfterAGoodOpenIsRefusedOnTheNext)
{
    // Opening the same signature again reuses its arithmetic; the content must still be checked every time, even when
    // the file keeps its size and modification time.
    const auto content = PackageWriter::createContentArchive (testDescription(), threePresets);
    const auto signature = PackageWriter::sign (content, testKey().privateKey);
    const auto file = writeFile (getFolder(), PackageWriter::createPackage (content, signature));
    const auto modified = file.getLastModificationTime();

    ASSERT_TRUE (ContentPackage (file, testKey().publicKey).isValid());

    writeFile (getFolder(), PackageWriter::createPackage (withFlippedByte (content, content.getSize() / 3), signature));
    file.setLastModificationTime (modified);
    // If the file system had stored another time, the change could be noticed through it and the
    // test would prove nothing about the content check.
    ASSERT_EQ (file.getLastModificationTime(), modified);

    const ContentPackage package (file, testKey().publicKey);
    EXPECT_FALSE (package.isValid());
    EXPECT_TRUE (package.getError().contains ("not signed by its maker")) << package.getError();
    // A refusal must not stick to the signature or the path: the first bytes are valid again. The
    // file is written while the constructor's arguments are evaluated, so before the package opens
    // it.
    EXPECT_TRUE (
        ContentPackage (writeFile (getFolder(), PackageWriter::createPackage (content, signature)), testKey().publicKey)
            .isValid())
        << "the original content opens again";
}
