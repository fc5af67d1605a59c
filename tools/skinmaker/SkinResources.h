#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "SkinStyle.h"

/** What the skin maker takes from the repository's resources folder: the typefaces it draws with (and embeds) and
    the product logo, which the faceplate shows as its About button. */
class SkinResources
{
public:
    /** Reads fonts/ and logo/ of the resources folder; false with a reason when a file is missing or unusable. */
    [[nodiscard]] bool load (const juce::File& resourcesFolder, juce::String& error);

    SkinFonts fonts;
    juce::MemoryBlock displayFontData, textFontData; // embedded in every package
    std::unique_ptr<juce::Drawable> logo;
};
