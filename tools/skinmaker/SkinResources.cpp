/*
 * Loads three typefaces and the SVG logo from the resources folder, stopping with a reason in
 * error if one of them is unusable. The raw bytes of the display and text faces are kept beside
 * their typefaces for packing, while those of the bold face are dropped after loading.
 */
#include "SkinResources.h"

namespace
{
juce::Typeface::Ptr loadTypeface (const juce::File& file, juce::MemoryBlock& data, juce::String& error)
{
    // loadFileAsData appends to the block, so bytes from an earlier load would otherwise stay in
    // front of the new font.
    data.reset();

    if (! file.loadFileAsData (data) || data.isEmpty())
    {
        error = "\"" + file.getFullPathName() + "\" cannot be read.";
        return nullptr;
    }

    auto typeface = juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());

    if (typeface == nullptr)
        error = "\"" + file.getFullPathName() + "\" is not a usable font.";

    return typeface;
}
} // namespace

bool SkinResources::load (const juce::File& resourcesFolder, juce::String& error)
{
    const auto fontsFolder = resourcesFolder.getChildFile ("fonts");
    juce::MemoryBlock boldData;

    fonts.display = loadTypeface (fontsFolder.getChildFile ("BebasNeue-Regular.otf"), displayFontData, error);
    fonts.text = loadTypeface (fontsFolder.getChildFile ("DejaVuSans.ttf"), textFontData, error);
    fonts.bold = loadTypeface (fontsFolder.getChildFile ("DejaVuSans-Bold.ttf"), boldData, error);

    // All three fonts are tried before this check, so with several failures error names the last
    // one.
    if (fonts.display == nullptr || fonts.text == nullptr || fonts.bold == nullptr)
        return false;

    const auto logoFile = resourcesFolder.getChildFile ("logo/tarnovex_logo.svg");
    const auto logoXml = juce::parseXML (logoFile);
    logo = logoXml != nullptr ? juce::Drawable::createFromSVG (*logoXml) : nullptr;

    if (logo == nullptr)
    {
        error = "\"" + logoFile.getFullPathName() + "\" is not a usable SVG document.";
        return false;
    }

    return true;
}
