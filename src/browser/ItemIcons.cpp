/*
 * Turns SVG images embedded in the program as BinaryData into drawables for the browser's icons.
 * Each function passes one resource and its byte count to createDrawableFromSvg and hands the
 * result to the caller, who owns it; nothing is cached here and no function depends on another or
 * on any order of calls.
 */
#include "browser/ItemIcons.h"

#include "BinaryData.h"
#include "ui/BuiltInIcons.h"

std::unique_ptr<juce::Drawable> createPinIcon()
{
    // Data and size have to name the same resource: another image's size would cut this one short
    // or read past its end.
    return createDrawableFromSvg (BinaryData::browser_pin_svg, BinaryData::browser_pin_svgSize);
}

std::unique_ptr<juce::Drawable> createHeartIcon()
{
    return createDrawableFromSvg (BinaryData::browser_heart_svg, BinaryData::browser_heart_svgSize);
}

std::unique_ptr<juce::Drawable> createInfoIcon()
{
    return createDrawableFromSvg (BinaryData::browser_info_svg, BinaryData::browser_info_svgSize);
}

std::unique_ptr<juce::Drawable> createTrashIcon()
{
    return createDrawableFromSvg (BinaryData::browser_trash_svg, BinaryData::browser_trash_svgSize);
}

std::unique_ptr<juce::Drawable> createTagIcon()
{
    return createDrawableFromSvg (BinaryData::browser_tag_svg, BinaryData::browser_tag_svgSize);
}

std::unique_ptr<juce::Drawable> createFeatherIcon()
{
    return createDrawableFromSvg (BinaryData::browser_feather_svg, BinaryData::browser_feather_svgSize);
}

std::unique_ptr<juce::Drawable> createPageIcon()
{
    return createDrawableFromSvg (BinaryData::browser_page_svg, BinaryData::browser_page_svgSize);
}

std::unique_ptr<juce::Drawable> createPenIcon()
{
    return createDrawableFromSvg (BinaryData::browser_pen_svg, BinaryData::browser_pen_svgSize);
}

std::unique_ptr<juce::Drawable> createCheckIcon()
{
    return createDrawableFromSvg (BinaryData::browser_check_svg, BinaryData::browser_check_svgSize);
}
