/*
 * Serves a skin's images, texts, raw resources and GUI description from the entries of one package
 * file. openPackage creates the package object on first use, and later calls share it. Images are
 * kept once decoded: decodeImages fills that store in bulk, and getImage adds to it on demand.
 * Texts and GUI descriptions that are missing or cannot be read come back empty.
 */
#include "skin/PackageSkin.h"

#include <atomic>
#include <thread>
#include <vector>

#include "content/ContentPackage.h"
#include "core/BasePlugin.h"
#include "core/OutsideXmlReader.h"

namespace
{
const juce::String guiExtension { ".vq7gui" };
const juce::Identifier guiRootTag { "PluginEditor" };
constexpr int maxDecodingHelpers = 3;
} // namespace

PackageSkin::PackageSkin (const juce::File& file, BasePlugin& plugin, const juce::RSAKey& key)
    : Skin (&plugin.getParameterManager()), packageFile (file), publicKey (key)
{
}

PackageSkin::~PackageSkin() = default;

const ContentPackage& PackageSkin::openPackage()
{
    if (package == nullptr)
        package = std::make_unique<ContentPackage> (packageFile, publicKey);

    return *package;
}

//======================================================================================================================
juce::Image PackageSkin::getImage (const juce::String& name)
{
    if (! images.contains (name))
    {
        // A missing entry is not remembered, so it is looked for again next time.
        if (auto stream = openPackage().createEntryStream (name))
            images.set (name, juce::ImageFileFormat::loadFrom (*stream));
    }

    return images[name];
}

void PackageSkin::decodeImages()
{
    struct EncodedImage
    {
        juce::String name;
        juce::MemoryBlock data;
        juce::Image image;
    };

    // Entry streams are read one at a time; the decoding, most of a skin's build, is spread over a few threads.
    std::vector<EncodedImage> encoded;
    ContentPackage::Iterator entries (openPackage());
    std::unique_ptr<juce::InputStream> stream;

    while (const auto* entry = entries.next (&stream))
    {
        // Entries already decoded are passed over. The format probe puts the stream back to where
        // it was, so the whole entry is read below.
        if (stream == nullptr || images.contains (entry->filename) ||
            juce::ImageFileFormat::findImageFormatForStream (*stream) == nullptr)
            continue;

        auto& image = encoded.emplace_back();
        image.name = entry->filename;
        stream->readIntoMemoryBlock (image.data);
    }

    // The shared counter gives each index to one thread, so no two write the same element, and the
    // vector is not resized while they run.
    std::atomic<size_t> next { 0 };
    const auto decode = [&encoded, &next]
    {
        for (auto i = next++; i < encoded.size(); i = next++)
            encoded[i].image = juce::ImageFileFormat::loadFrom (encoded[i].data.getData(), encoded[i].data.getSize());
    };

    std::vector<std::thread> helpers;

    // The calling thread decodes too: 8 processors give 3 helpers, 4 give 2, and with 2 or fewer
    // it does the work alone.
    for (int i = juce::jmin (maxDecodingHelpers, juce::SystemStats::getNumCpus() - 2); i > 0; --i)
        helpers.emplace_back (decode);

    decode();

    // The helpers hold references to local variables, so they must end before this method returns.
    // After the joins only this thread touches the images it stores.
    for (auto& helper : helpers)
        helper.join();

    for (const auto& image : encoded)
        images.set (image.name, image.image);
}

bool PackageSkin::hasResource (const juce::String& name)
{
    return openPackage().hasEntry (name);
}

juce::String PackageSkin::getResourceText (const juce::String& name)
{
    juce::String text, error;

    if (auto stream = openPackage().createEntryStream (name))
        if (OutsideXmlReader::readTextStream (*stream, name, text, error))
            return text;

    return {};
}

void PackageSkin::readResource (const juce::String& name, juce::MemoryBlock& destination)
{
    // JUCE appends the data to what the destination already holds; a missing entry leaves it as it
    // was.
    if (auto stream = openPackage().createEntryStream (name))
        stream->readIntoMemoryBlock (destination);
}

juce::ValueTree PackageSkin::getGuiTree (const juce::String& guiName)
{
    const auto guiNames = openPackage().findEntries ("*" + guiExtension, true, 0);

    // A requested name must be among the GUI entries found; without a request the first one is
    // taken.
    if (guiNames.isEmpty() || (guiName.isNotEmpty() && ! guiNames.contains (guiName)))
        return {};

    const auto name = guiName.isNotEmpty() ? guiName : guiNames[0];
    const auto stream = openPackage().createEntryStream (name);
    std::unique_ptr<juce::XmlElement> xml;
    juce::String error;

    if (stream == nullptr || ! OutsideXmlReader::parseStream (*stream, "\"" + name + "\"", xml, error) ||
        ! xml->hasTagName (guiRootTag.toString()))
        return {};

    return juce::ValueTree::fromXml (*xml);
}
