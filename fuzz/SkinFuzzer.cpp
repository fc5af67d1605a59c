/*
 * Packs each input as the entry "Main.vq7gui" beside fixed resources, signs the package and has
 * PackageSkin build a skin from it. The small helpers make the entries in memory, and a run adds
 * its input to a copy of the shared ones. The private key of FuzzSupport's pair signs and its
 * public key opens the package, so both must come from the same getKeys().
 */
#include "BinaryData.h"
#include "FuzzSupport.h"
#include "skin/PackageSkin.h"

namespace
{
PackageWriter::Entry entry (const juce::String& name, const void* data, size_t size)
{
    return { name, juce::MemoryBlock (data, size) };
}

PackageWriter::Entry textEntry (const juce::String& name, const juce::String& text)
{
    // The byte count leaves out the terminating null, so the entry ends with the text's last
    // character.
    return entry (name, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

PackageWriter::Entry pngEntry (const juce::String& name, int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    image.clear (image.getBounds(), juce::Colours::orange);
    juce::MemoryBlock bytes;
    juce::MemoryOutputStream stream (bytes, false);
    juce::PNGImageFormat().writeImageToStream (image, stream);
    // Trims the block to the bytes written: the stream grows it in larger steps, and the return
    // copies it before the stream's destructor would trim it.
    stream.flush();
    return { name, bytes };
}

/** The resources a description may name: strips of two and of 64 frames, a font, and a panel to include. */
const std::vector<PackageWriter::Entry>& getResources()
{
    // The heights divide evenly by the frame counts: 20 / 2 = 10 and 512 / 64 = 8 pixels a frame.
    static const std::vector<PackageWriter::Entry> resources {
        pngEntry ("btn_2.png", 20, 20),
        pngEntry ("knob_64.png", 8, 512),
        entry ("Face.ttf", BinaryData::DejaVuSans_ttf, (size_t) BinaryData::DejaVuSans_ttfSize),
        textEntry ("Sub.vq7gui", "<PluginEditor gui_ver=\"10102\"><Panel name=\"Sub\" w=\"40\" h=\"40\"><controls>"
                                 "<ImgButton name=\"Inner\" img=\"btn_2.png\"/></controls></Panel></PluginEditor>"),
    };
    return resources;
}

juce::ValueTree getDescription()
{
    juce::ValueTree description ("Package");
    description.setProperty ("product", "Tarnovex", nullptr);
    description.setProperty ("type", "Skin", nullptr);
    description.setProperty ("name", "Fuzz", nullptr);
    return description;
}
} // namespace

// The input is a skin's GUI description, packed with fixed resources into a signed skin package and built.
extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    FuzzSupport::initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // A copy, so that one run's input does not stay in the static list for the next.
    auto entries = getResources();
    entries.push_back (entry ("Main.vq7gui", data, size));
    const auto content = PackageWriter::createContentArchive (getDescription(), entries);

    PackageSkin skin (FuzzSupport::writeSignedPackage (content, "Fuzz.vq7skin"), FuzzSupport::getPlugin(),
                      FuzzSupport::getKeys().first);
    const auto built = skin.build ({});
    juce::ignoreUnused (built);
    return 0;
}
