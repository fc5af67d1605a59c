#pragma once

#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "support/TestPackages.h"

/** Skin packages written into real folders, signed with a test key, for tests of the editor. */
namespace SkinPackages
{
/** A GUI description whose root panel, named "Root", is width x height and holds the controls (XML text). */
inline juce::String gui (int width, int height, const juce::String& controls = {})
{
    return "<?xml version=\"1.0\"?>\n<PluginEditor gui_ver=\"10102\" application=\"Tests\"><Panel name=\"Root\" w=\"" +
           juce::String (width) + "\" h=\"" + juce::String (height) + "\"><controls>" + controls +
           "</controls></Panel></PluginEditor>";
}

/** A PNG image entry of that size, filled grey. */
inline PackageWriter::Entry pngEntry (const juce::String& name, int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    image.clear (image.getBounds(), juce::Colours::grey);
    juce::MemoryBlock bytes;
    juce::MemoryOutputStream stream (bytes, false);
    juce::PNGImageFormat().writeImageToStream (image, stream);
    stream.flush();
    return { name, bytes };
}

/** Writes a package holding the GUI description as "Main.vq7gui" and the further entries, signed with test key
    keyIndex. */
inline void write (const juce::File& file, const juce::String& guiText, std::vector<PackageWriter::Entry> entries = {},
                   int keyIndex = 0)
{
    entries.insert (entries.begin(), TestPackages::textEntry ("Main.vq7gui", guiText));
    const auto bytes = TestPackages::signedPackage (entries, keyIndex);
    EXPECT_TRUE (file.getParentDirectory().createDirectory());
    EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize())) << file.getFullPathName();
}

/** Writes a package of the GUI description signed with the key of the product's own packages, the one this build
    signs the bundle's packages with. False when that key cannot be read. */
inline bool writeForProduct (const juce::File& file, const juce::String& guiText)
{
    juce::RSAKey publicKey, privateKey;
    juce::String error;

    if (! PackageWriter::readKeyFile (juce::File (TARNOVEX_PACKAGE_KEY_FILE_PATH), publicKey, &privateKey, error))
    {
        ADD_FAILURE() << error;
        return false;
    }

    const auto content = PackageWriter::createContentArchive (TestPackages::testDescription(),
                                                              { TestPackages::textEntry ("Main.vq7gui", guiText) });
    const auto bytes = PackageWriter::createPackage (content, PackageWriter::sign (content, privateKey));
    return file.getParentDirectory().createDirectory() && file.replaceWithData (bytes.getData(), bytes.getSize());
}
} // namespace SkinPackages
