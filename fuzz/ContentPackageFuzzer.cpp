#include "FuzzSupport.h"
#include "content/ContentPackage.h"
#include "core/parameters/Preset.h"

namespace
{
/** The "content" entry when the input is a whole package, else the input itself. */
juce::MemoryBlock findContent (const uint8_t* data, size_t size)
{
    juce::MemoryInputStream input (data, size, false);
    juce::ZipFile archive (input);

    if (const auto* entry = archive.getEntry ("content"); entry != nullptr && entry->uncompressedSize < (1 << 24))
    {
        if (const std::unique_ptr<juce::InputStream> stream { archive.createStreamForEntry (*entry) })
        {
            juce::MemoryBlock content;
            stream->readIntoMemoryBlock (content);
            return content;
        }
    }

    return { data, size };
}

void readEverything (const ContentPackage& package)
{
    auto& manager = FuzzSupport::getPlugin().getParameterManager();

    for (const auto& name : package.findEntries ("*", true, 0))
    {
        if (auto stream = package.createEntryStream (name))
        {
            Preset preset;
            juce::String error;
            juce::ignoreUnused (preset.readStream (*stream, name, manager, false, error));
        }
    }
}
} // namespace

// The input is a package: opened as it is (its signature rarely holds), and with its content signed again so that
// the content archive, its description and its entries are read too.
extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    FuzzSupport::initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const ContentPackage asGiven (FuzzSupport::writeInput (data, size, "Fuzz.vq7pkg"), FuzzSupport::getKeys().first);
    readEverything (asGiven);

    // The packager never signs an empty content archive (it has no entries to pack).
    if (const auto content = findContent (data, size); ! content.isEmpty())
    {
        const ContentPackage signedAgain (FuzzSupport::writeSignedPackage (content, "Signed.vq7pkg"),
                                          FuzzSupport::getKeys().first);
        readEverything (signedAgain);
    }

    return 0;
}
