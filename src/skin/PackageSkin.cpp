#include "skin/PackageSkin.h"

#include "content/ContentPackage.h"
#include "core/BasePlugin.h"

namespace
{
const juce::String guiExtension { ".vq7gui" };
const juce::Identifier guiRootTag { "PluginEditor" };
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

bool PackageSkin::hasResource (const juce::String& name)
{
    return openPackage().hasEntry (name);
}

juce::String PackageSkin::getResourceText (const juce::String& name)
{
    if (auto stream = openPackage().createEntryStream (name))
        return stream->readEntireStreamAsString();

    return {};
}

void PackageSkin::readResource (const juce::String& name, juce::MemoryBlock& destination)
{
    if (auto stream = openPackage().createEntryStream (name))
        stream->readIntoMemoryBlock (destination);
}

juce::ValueTree PackageSkin::getGuiTree (const juce::String& guiName)
{
    const auto guiNames = openPackage().findEntries ("*" + guiExtension, true, 0);

    if (guiNames.isEmpty() || (guiName.isNotEmpty() && ! guiNames.contains (guiName)))
        return {};

    const auto text = getResourceText (guiName.isNotEmpty() ? guiName : guiNames[0]);
    const auto xml = juce::parseXML (text);

    if (xml == nullptr || ! xml->hasTagName (guiRootTag.toString()))
        return {};

    return juce::ValueTree::fromXml (*xml);
}
