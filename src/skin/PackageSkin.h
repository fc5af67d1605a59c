#pragma once

#include <memory>

#include <juce_cryptography/juce_cryptography.h>

#include "content/PackageKey.h"
#include "skin/Skin.h"

class BasePlugin;
class ContentPackage;

/**
    The skin whose GUI descriptions (".vq7gui" entries), images and fonts are the entries of one signed skin package
    (a ".vq7skin" content package). The package is opened and its signature checked on the first request; a missing,
    damaged or unsigned package serves no entry, so the skin then builds nothing. Images are decoded once per entry
    name. Used by one thread at a time, like every skin.
*/
class PackageSkin : public Skin
{
public:
    /** Opens nothing yet. The package must be signed by the key that publicKey checks: the product's own packages
        by default. */
    PackageSkin (const juce::File& packageFile, BasePlugin& plugin,
                 const juce::RSAKey& publicKey = PackageKey::getPublicKey());
    ~PackageSkin() override;

    //==================================================================================================================
    /** The entry decoded as an image (cached, a failed decoding too), or a null image when there is no such entry. */
    juce::Image getImage (const juce::String& name) override;

    /** Opens the package and decodes every entry in an image format into the cache, so building the skin
        later decodes nothing. Any thread, while no other thread uses the skin. */
    void decodeImages();

    /** True when the package has the entry, ignoring letter case; the readers need the exact name. */
    bool hasResource (const juce::String& name) override;

    juce::String getResourceText (const juce::String& name) override;

    /** The named ".vq7gui" entry (exact name; the first in package order when the name is empty) when it parses and
        its root is "PluginEditor", else an invalid tree. */
    juce::ValueTree getGuiTree (const juce::String& guiName) override;

    void readResource (const juce::String& name, juce::MemoryBlock& destination) override;

    /** The file extension of skin packages. */
    static inline const juce::String fileExtension { ".vq7skin" };

private:
    const juce::File packageFile;
    const juce::RSAKey publicKey;
    std::unique_ptr<ContentPackage> package;                 // made on first use, kept even when it failed its check
    juce::HashMap<juce::String, juce::Image> images { 101 }; // a null image: the entry did not decode

    const ContentPackage& openPackage();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PackageSkin)
};
