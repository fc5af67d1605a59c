/*
 * Turns SVG documents embedded in the binary into drawables, and two path strings into juce::Path
 * outlines. The numbered icons sit in one table whose position is the icon id; some look-and-feel
 * images borrow an entry of that table, the others name their own document. Whatever the route,
 * the drawables come from createDrawableFromSvg, which parses the bytes again on each call.
 * Nothing is cached, so a caller owns its result and can recolour it without affecting another.
 */
#include "ui/BuiltInIcons.h"

#include "BinaryData.h"

namespace
{
struct SvgDocument
{
    const char* data;
    int size;
};

std::unique_ptr<juce::Drawable> createFrom (const SvgDocument& document)
{
    return createDrawableFromSvg (document.data, document.size);
}

// Indexed by icon id; 17 and 18 are both the refresh icon.
const SvgDocument builtInIcons[] = {
    { BinaryData::ui_icon_close_svg, BinaryData::ui_icon_close_svgSize },
    { BinaryData::ui_icon_copy_svg, BinaryData::ui_icon_copy_svgSize },
    { BinaryData::ui_icon_cut_svg, BinaryData::ui_icon_cut_svgSize },
    { BinaryData::ui_icon_paste_svg, BinaryData::ui_icon_paste_svgSize },
    { BinaryData::ui_icon_remove_svg, BinaryData::ui_icon_remove_svgSize },
    { BinaryData::ui_icon_triangle_down_svg, BinaryData::ui_icon_triangle_down_svgSize },
    { BinaryData::ui_icon_triangle_up_svg, BinaryData::ui_icon_triangle_up_svgSize },
    { BinaryData::ui_icon_triangle_left_svg, BinaryData::ui_icon_triangle_left_svgSize },
    { BinaryData::ui_icon_triangle_right_svg, BinaryData::ui_icon_triangle_right_svgSize },
    { BinaryData::ui_icon_chevron_down_svg, BinaryData::ui_icon_chevron_down_svgSize },
    { BinaryData::ui_icon_chevron_up_svg, BinaryData::ui_icon_chevron_up_svgSize },
    { BinaryData::ui_icon_chevron_left_svg, BinaryData::ui_icon_chevron_left_svgSize },
    { BinaryData::ui_icon_chevron_right_svg, BinaryData::ui_icon_chevron_right_svgSize },
    { BinaryData::ui_icon_plus_svg, BinaryData::ui_icon_plus_svgSize },
    { BinaryData::ui_icon_minus_svg, BinaryData::ui_icon_minus_svgSize },
    { BinaryData::ui_icon_new_folder_svg, BinaryData::ui_icon_new_folder_svgSize },
    { BinaryData::ui_icon_bin_svg, BinaryData::ui_icon_bin_svgSize },
    { BinaryData::ui_icon_refresh_svg, BinaryData::ui_icon_refresh_svgSize },
    { BinaryData::ui_icon_refresh_svg, BinaryData::ui_icon_refresh_svgSize },
    { BinaryData::ui_icon_gear_svg, BinaryData::ui_icon_gear_svgSize },
    { BinaryData::ui_icon_folder_svg, BinaryData::ui_icon_folder_svgSize },
    { BinaryData::ui_icon_save_svg, BinaryData::ui_icon_save_svgSize },
    { BinaryData::ui_icon_lock_open_svg, BinaryData::ui_icon_lock_open_svgSize },
    { BinaryData::ui_icon_lock_closed_svg, BinaryData::ui_icon_lock_closed_svgSize },
    { BinaryData::ui_icon_record_svg, BinaryData::ui_icon_record_svgSize },
    { BinaryData::ui_icon_speaker_svg, BinaryData::ui_icon_speaker_svgSize },
    { BinaryData::ui_icon_tag_svg, BinaryData::ui_icon_tag_svgSize },
    { BinaryData::ui_icon_list_svg, BinaryData::ui_icon_list_svgSize },
    { BinaryData::ui_icon_info_svg, BinaryData::ui_icon_info_svgSize },
};

// A closed outline of six points, to be filled rather than stroked. It runs from the left end (0,
// 268) through the inner corner (160, 316) to the right end (440, 148) and back through the lowest
// point (160, 428).
constexpr auto tickPathText = "M0 268L56 212L160 316L384 92L440 148L160 428Z";
// Also a closed outline: the outer tip is at (288, 256) and the inner one at (192, 256), mirrored
// about y = 256, the middle of its 512-high box.
constexpr auto chevronPathText = "M96 96L288 256L96 416L48 368L192 256L48 144Z";
} // namespace

std::unique_ptr<juce::Drawable> createDrawableFromSvg (const void* data, int numBytes)
{
    // Checked before the string is built. The data needs no terminating zero, because numBytes
    // bounds the read.
    if (data == nullptr || numBytes <= 0)
        return {};

    // Only the outermost element is read first, so a large document of another kind is never parsed whole.
    const auto svg =
        juce::parseXMLIfTagMatches (juce::String::fromUTF8 (static_cast<const char*> (data), numBytes), "svg");
    return svg != nullptr ? juce::Drawable::createFromSVG (*svg) : nullptr;
}

std::unique_ptr<juce::Drawable> createBuiltInIcon (int id)
{
    // The limit follows the table's length: with 29 entries, 28 is the last id accepted, and -1 or
    // 29 gives null instead of an out-of-range read.
    if (! juce::isPositiveAndBelow (id, (int) std::size (builtInIcons)))
        return {};

    return createFrom (builtInIcons[id]);
}

std::unique_ptr<juce::Drawable> createFolderImage()
{
    return createFrom (builtInIcons[15]);
}

std::unique_ptr<juce::Drawable> createDocumentImage()
{
    return createDrawableFromSvg (BinaryData::ui_image_document_svg, BinaryData::ui_image_document_svgSize);
}

std::unique_ptr<juce::Drawable> createGoUpImage()
{
    // Entry 6 is the upward triangle. The position is written out here, so inserting or reordering
    // table entries above it would silently change this image.
    return createFrom (builtInIcons[6]);
}

std::unique_ptr<juce::Drawable> createComboCaretImage()
{
    // This document is not in the icon table, so it cannot be reached through createBuiltInIcon.
    return createDrawableFromSvg (BinaryData::ui_image_combo_caret_svg, BinaryData::ui_image_combo_caret_svgSize);
}

std::unique_ptr<juce::Drawable> createCheckMarkImage()
{
    return createDrawableFromSvg (BinaryData::ui_icon_check_mark_svg, BinaryData::ui_icon_check_mark_svgSize);
}

juce::Path createTickPath()
{
    return juce::Drawable::parseSVGPath (tickPathText);
}

juce::Path createSubMenuChevronPath()
{
    return juce::Drawable::parseSVGPath (chevronPathText);
}
