/*
 * Finds an icon id in a fixed table of embedded SVG data and has the match made into a drawable,
 * which the caller owns. An id without a row gives null, so a new icon needs a row here as well as
 * its constant in the header.
 */
#include "skin/PlaceholderIcons.h"

#include "BinaryData.h"
#include "ui/BuiltInIcons.h"

std::unique_ptr<juce::Drawable> createIcon (juce::uint32 iconId)
{
    // Static, so the table is set up once; its rows only point at the embedded data and copy none
    // of it.
    static const struct
    {
        juce::uint32 id;
        const char* svg;
        int size;
    } icons[] = {
        { PlaceholderIcon::imgButton, BinaryData::placeholder_button_svg, BinaryData::placeholder_button_svgSize },
        { PlaceholderIcon::imgKnob, BinaryData::placeholder_knob_svg, BinaryData::placeholder_knob_svgSize },
        { PlaceholderIcon::imgSlider, BinaryData::placeholder_slider_svg, BinaryData::placeholder_slider_svgSize },
        { PlaceholderIcon::imgSwitch, BinaryData::placeholder_switch_svg, BinaryData::placeholder_switch_svgSize },
        { PlaceholderIcon::imgAnim, BinaryData::placeholder_anim_svg, BinaryData::placeholder_anim_svgSize },
        { PlaceholderIcon::imgMixer, BinaryData::placeholder_mixer_svg, BinaryData::placeholder_mixer_svgSize },
        { PlaceholderIcon::enumDisplay, BinaryData::placeholder_enum_svg, BinaryData::placeholder_enum_svgSize },
        { PlaceholderIcon::include, BinaryData::placeholder_include_svg, BinaryData::placeholder_include_svgSize },
    };

    for (const auto& icon : icons)
        if (icon.id == iconId)
            return createDrawableFromSvg (icon.svg, icon.size);

    return nullptr;
}
