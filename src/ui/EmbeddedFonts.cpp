/*
 * Loads the embedded typefaces and answers font requests from them. The fonts are built from the
 * typefaces in the initialiser list, so the typefaces must stay declared first.
 */
#include "ui/EmbeddedFonts.h"

#include "BinaryData.h"

namespace
{
juce::Typeface::Ptr loadTypeface (const char* data, int size)
{
    return juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
}
} // namespace

EmbeddedFonts::EmbeddedFonts()
    : regularTypeface (loadTypeface (BinaryData::DejaVuSans_ttf, BinaryData::DejaVuSans_ttfSize)),
      boldTypeface (loadTypeface (BinaryData::DejaVuSansBold_ttf, BinaryData::DejaVuSansBold_ttfSize)),
      displayTypeface (loadTypeface (BinaryData::BebasNeueRegular_otf, BinaryData::BebasNeueRegular_otfSize)),
      regularFont (regularTypeface), boldFont (boldTypeface), displayFont (displayTypeface),
      labelBaseFont (regularFont), buttonFont (regularFont)
{
}

EmbeddedFonts::~EmbeddedFonts()
{
    // Clears the shared pointer, which would otherwise dangle after deletion.
    clearSingletonInstance();
}

JUCE_IMPLEMENT_SINGLETON (EmbeddedFonts)

const EmbeddedFonts& EmbeddedFonts::get()
{
    return *getInstance();
}

juce::Typeface::Ptr EmbeddedFonts::findTypefaceFor (const juce::Font& font) const
{
    // Tested before boldness, so a bold request for the display family still gets the display
    // typeface.
    if (font.getTypefaceName().equalsIgnoreCase (displayTypeface->getName()))
        return displayTypeface;

    return font.isBold() ? boldTypeface : regularTypeface;
}

juce::Font makeDefaultFont (int height)
{
    // A height of 20 gives a font height of 16.
    return EmbeddedFonts::get().labelBaseFont.withHeight ((float) height * 0.8f);
}
