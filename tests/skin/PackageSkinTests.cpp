/*
 * Stores signed skin packages in a temporary folder and checks what PackageSkin serves from them:
 * GUI descriptions, raw resources, images and fonts. The usual path is that skinEntries() gives
 * the contents, writePackage() signs and stores them, makeSkin() opens the file with the matching
 * public key, and the test asks by entry name. Some entries are unusable on purpose, since being
 * present in a package is not enough to be served as a description or an image.
 */
#include <gtest/gtest.h>

#include "BinaryData.h"
#include "skin/PackageSkin.h"
#include "support/RecordingPlugin.h"
#include "support/TempFolder.h"
#include "support/TestPackages.h"

using namespace TestPackages;

namespace
{
// The application attribute tells a test which description it got back, and the Panel child shows
// that the tree below the root arrives too.
juce::String gui (const juce::String& application, const juce::String& root = "PluginEditor")
{
    return "<?xml version=\"1.0\"?>\n<" + root + " gui_ver=\"10102\" application=\"" + application + "\"><Panel/></" +
           root + ">";
}

PackageWriter::Entry pngEntry (const juce::String& name, int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    image.setPixelAt (0, 0, juce::Colours::red);
    juce::MemoryBlock bytes;
    juce::MemoryOutputStream stream (bytes, false);
    juce::PNGImageFormat().writeImageToStream (image, stream);
    // The stream may grow the block beyond what was written, and flushing trims it to the real
    // size. It must happen before the return, which copies the block while the stream is still
    // alive.
    stream.flush();
    return { name, bytes };
}

const std::vector<PackageWriter::Entry>& skinEntries()
{
    // Built on the first call and then shared by reference. Wrong.vq7gui is well-formed but has
    // the root Editor, Broken.vq7gui never closes its root, and bad.png is an image in name only.
    static const std::vector<PackageWriter::Entry> entries {
        textEntry ("Main.vq7gui", gui ("Main")),
        textEntry ("Small.vq7gui", gui ("Small")),
        textEntry ("Extra.VQ7GUI", gui ("Extra")),
        textEntry ("Wrong.vq7gui", gui ("Wrong", "Editor")),
        textEntry ("Broken.vq7gui", "<PluginEditor gui_ver=\"10102\">"),
        textEntry ("Notes.txt", "some notes"),
        pngEntry ("knob_64.png", 4, 256),
        textEntry ("bad.png", "not an image"),
        { "Face.ttf", juce::MemoryBlock (BinaryData::DejaVuSans_ttf, (size_t) BinaryData::DejaVuSans_ttfSize) },
    };
    return entries;
}

class PackageSkinTest : public TempFolderTest
{
protected:
    // Each call writes to the same file name, so a second package in one test replaces the first.
    // The key index selects the signing key; makeSkin() passes the default test key, so a package
    // signed with index 1 is expected to be refused.
    juce::File writePackage (const std::vector<PackageWriter::Entry>& entries, int keyIndex = 0)
    {
        const auto bytes = signedPackage (entries, keyIndex);
        const auto file = getFolder().getChildFile ("Large.vq7skin");
        EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        return file;
    }

    std::unique_ptr<PackageSkin> makeSkin (const juce::File& file)
    {
        return std::make_unique<PackageSkin> (file, plugin, testKey().publicKey);
    }

    RecordingPlugin plugin;
};
} // namespace

//======================================================================================================================
TEST_F (PackageSkinTest, ChoosesItsGuiDescriptionByExactName)
{
    const auto skin = makeSkin (writePackage (skinEntries()));
    EXPECT_EQ (skin->getParameterManager(), &plugin.getParameterManager());

    // An empty name yields the description of Main, while a given name must match letter for
    // letter, extension included. The last three names exist in the package but give no tree:
    // plain text, a wrong root and an unclosed root.
    const struct
    {
        const char* guiName;
        const char* application; // null: no description
    } cases[] = {
        { "", "Main" },
        { "Small.vq7gui", "Small" },
        { "small.vq7gui", nullptr },
        { "Extra.VQ7GUI", "Extra" },
        { "Missing.vq7gui", nullptr },
        { "Notes.txt", nullptr },
        { "Wrong.vq7gui", nullptr },
        { "Broken.vq7gui", nullptr },
    };

    for (const auto& c : cases)
    {
        const auto tree = skin->getGuiTree (c.guiName);
        EXPECT_EQ (tree.isValid(), c.application != nullptr) << c.guiName;

        if (c.application != nullptr)
        {
            EXPECT_EQ (tree.getType().toString(), "PluginEditor") << c.guiName;
            EXPECT_EQ (tree["application"].toString(), c.application) << c.guiName;
            EXPECT_EQ (tree.getChild (0).getType().toString(), "Panel") << c.guiName;
        }
    }
}

TEST_F (PackageSkinTest, WithoutAnyGuiDescriptionThereIsNone)
{
    // The text would pass as a description, but it sits in an entry named .txt and so is not
    // picked up. Having no description leaves the error text empty: build() just returns null.
    const auto skin = makeSkin (writePackage ({ textEntry ("Notes.txt", "<PluginEditor/>") }));
    EXPECT_FALSE (skin->getGuiTree ({}).isValid());
    EXPECT_EQ (skin->build ({}), nullptr);
    EXPECT_EQ (skin->getLastError(), "");
}

TEST_F (PackageSkinTest, ServesItsEntriesAsResources)
{
    const auto skin = makeSkin (writePackage (skinEntries()));

    EXPECT_TRUE (skin->hasResource ("Notes.txt"));
    EXPECT_TRUE (skin->hasResource ("notes.TXT")) << "presence ignores letter case";
    EXPECT_FALSE (skin->hasResource ("__desc__")) << "the package's description is no resource";
    EXPECT_FALSE (skin->hasResource ("Other.txt"));

    EXPECT_EQ (skin->getResourceText ("Notes.txt"), "some notes");
    EXPECT_EQ (skin->getResourceText ("notes.TXT"), "") << "reading needs the exact name";
    EXPECT_EQ (skin->getResourceText ("__desc__"), "");

    // Starting with two bytes makes appending visible: 2 plus the 10 of the entry give 12, where a
    // replacing read would leave 10.
    juce::MemoryBlock block ("ab", 2);
    skin->readResource ("Notes.txt", block);
    EXPECT_EQ (block.toString(), "absome notes") << "the bytes are appended";
    skin->readResource ("Other.txt", block);
    EXPECT_EQ (block.toString(), "absome notes");
}

TEST_F (PackageSkinTest, DecodesEachImageOnce)
{
    const auto skin = makeSkin (writePackage (skinEntries()));

    const auto knob = skin->getImage ("knob_64.png");
    ASSERT_TRUE (knob.isValid());
    EXPECT_EQ (knob.getBounds(), juce::Rectangle<int> (0, 0, 4, 256));
    EXPECT_EQ (knob.getPixelAt (0, 0), juce::Colours::red);
    // Comparing two juce::Image objects compares which pixel data they refer to, not the colours,
    // so equality proves sharing.
    EXPECT_TRUE (skin->getImage ("knob_64.png") == knob) << "the second request shares the first decoding";

    EXPECT_FALSE (skin->getImage ("bad.png").isValid());
    EXPECT_FALSE (skin->getImage ("bad.png").isValid());
    EXPECT_FALSE (skin->getImage ("missing.png").isValid());
    EXPECT_FALSE (skin->getImage ("KNOB_64.png").isValid()) << "images are read by exact name";
}

TEST_F (PackageSkinTest, ImagesOutliveTheSkin)
{
    auto skin = makeSkin (writePackage (skinEntries()));
    const auto knob = skin->getImage ("knob_64.png");
    // An Image is a counted reference to its pixels, so the copy held here keeps them alive.
    skin.reset();
    EXPECT_EQ (knob.getPixelAt (0, 0), juce::Colours::red);
}

TEST_F (PackageSkinTest, FontsComeFromTheirEntries)
{
    const auto skin = makeSkin (writePackage (skinEntries()));
    EXPECT_EQ (skin->getFont ("Face.ttf").getTypefaceName(), "DejaVu Sans");
    EXPECT_EQ (skin->getFont ("face.ttf").getTypefaceName(), juce::Font().getTypefaceName())
        << "a name of other capitals is present but reads no bytes";
}

TEST_F (PackageSkinTest, UnusablePackagesServeNothing)
{
    const auto textFile = getFolder().getChildFile ("Text.vq7skin");
    textFile.replaceWithText (gui ("Main"));

    const struct
    {
        const char* what;
        juce::File file;
    } cases[] = {
        { "missing file", getFolder().getChildFile ("None.vq7skin") },
        { "other key", writePackage (skinEntries(), 1) },
        { "not a package", textFile },
    };

    for (const auto& c : cases)
    {
        const auto skin = makeSkin (c.file);
        EXPECT_FALSE (skin->hasResource ("Main.vq7gui")) << c.what;
        EXPECT_FALSE (skin->hasResource ("knob_64.png")) << c.what;
        EXPECT_FALSE (skin->getImage ("knob_64.png").isValid()) << c.what;
        EXPECT_FALSE (skin->getGuiTree ({}).isValid()) << c.what;
        EXPECT_EQ (skin->build ({}), nullptr) << c.what;
        EXPECT_EQ (skin->getLastError(), "") << c.what;
    }
}

TEST_F (PackageSkinTest, OpensThePackageOnFirstUse)
{
    // Must be the name writePackage() uses, because the skin gets the path before the package
    // exists there.
    const auto file = getFolder().getChildFile ("Large.vq7skin");
    const auto skin = makeSkin (file);
    writePackage (skinEntries());
    EXPECT_TRUE (skin->hasResource ("Main.vq7gui")) << "the file was not there when the skin was made";
}

TEST_F (PackageSkinTest, TheProductsKeyRefusesTestPackages)
{
    // With no key argument the skin uses its default key, which does not match the test key that
    // signed the package.
    PackageSkin skin (writePackage (skinEntries()), plugin);
    EXPECT_FALSE (skin.hasResource ("Main.vq7gui"));
}
