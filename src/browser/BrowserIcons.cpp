/*
 * Makes each icon anew from SVG text, either written inline here or embedded in BinaryData, and
 * both kinds end in createDrawableFromSvg with a pointer and a byte length. Inline text goes
 * through createFromText, which measures it. The inline shapes use #000000 alone because callers
 * recolour by replacing black: a part in another shade would keep its colour.
 */
#include "browser/BrowserIcons.h"

#include <cstring>

#include "BinaryData.h"
#include "ui/BuiltInIcons.h"

namespace
{
// The text must end with a null, since its length is found by strlen; embedded resources bring
// their own size instead.
std::unique_ptr<juce::Drawable> createFromText (const char* svg)
{
    return createDrawableFromSvg (svg, (int) std::strlen (svg));
}
} // namespace

std::unique_ptr<juce::Drawable> createClearIcon()
{
    // The round caps reach 32 units past the line ends, half the stroke width, which leaves 72 -
    // 32 = 40 units free at the left and 384 - 344 = 40 at the right.
    return createFromText (R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 384 512">)"
                           R"(<path d="M72 136L312 376M312 136L72 376" fill="none" stroke="#000000")"
                           R"( stroke-width="64" stroke-linecap="round"/></svg>)");
}

std::unique_ptr<juce::Drawable> createCaretDownIcon()
{
    return createFromText (R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 320 512">)"
                           R"(<path d="M24 192H296L160 344Z" fill="#000000"/></svg>)");
}

// Not the down caret turned: its flat edge is 304 units long against 272, though both are 152
// deep.
std::unique_ptr<juce::Drawable> createCaretRightIcon()
{
    return createFromText (R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 256 512">)"
                           R"(<path d="M64 104V408L216 256Z" fill="#000000"/></svg>)");
}

std::unique_ptr<juce::Drawable> createChangedMarkIcon()
{
    // Three lines cross at (256, 256), each arm about 200 units long: the slanted ones go 173
    // across and 100 up or down. With 44 for the round cap, the upright arm ends 12 units inside
    // the box.
    return createFromText (R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 512 512">)"
                           R"(<path d="M256 56V456M83 156L429 356M83 356L429 156" fill="none" stroke="#000000")"
                           R"( stroke-width="88" stroke-linecap="round"/></svg>)");
}

std::unique_ptr<juce::Drawable> createLockedMarkIcon()
{
    // The bar ends on the middle of the ring's stroke: 147 units both across and down from the
    // centre is about 208, the radius.
    return createFromText (R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 512 512">)"
                           R"(<circle cx="256" cy="256" r="208" fill="none" stroke="#000000" stroke-width="64"/>)"
                           R"(<path d="M109 109L403 403" fill="none" stroke="#000000" stroke-width="64"/></svg>)");
}

std::unique_ptr<juce::Drawable> createGroupMenuIcon()
{
    return createFromText (R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 512 512">)"
                           R"(<circle cx="256" cy="256" r="228" fill="none" stroke="#000000" stroke-width="40"/>)"
                           R"(<path d="M152 212L256 316L360 212" fill="none" stroke="#000000" stroke-width="48")"
                           R"( stroke-linecap="round" stroke-linejoin="round"/></svg>)");
}

// The knob sits on the centre of the track's rounded end: 544 - 120 = 424 when on, 32 + 120 = 152
// when off. A change of the track's size or rx needs new knob positions.
std::unique_ptr<juce::Drawable> createSwitchIcon (bool isOn)
{
    // Off is the drawing turned by 180 degrees, which only moves the knob: drawn so, not turned, it fits a button's
    // bounds as the on drawing does.
    const auto knobX = isOn ? "424" : "152";
    // The pointer from toRawUTF8() belongs to a temporary string that lives until this statement
    // ends: long enough for the call, but it must not be stored in a variable first.
    return createFromText ((juce::String (R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 576 512">)"
                                          R"(<rect x="32" y="136" width="512" height="240" rx="120" fill="none")"
                                          R"( stroke="#000000" stroke-width="40"/><circle cx=")") +
                            knobX + R"(" cy="256" r="80" fill="#000000"/></svg>)")
                               .toRawUTF8());
}

std::unique_ptr<juce::Drawable> createGripIcon()
{
    return createDrawableFromSvg (BinaryData::pane_grip_svg, BinaryData::pane_grip_svgSize);
}

std::unique_ptr<juce::Drawable> createFilterMenuIcon()
{
    return createDrawableFromSvg (BinaryData::pane_filter_menu_svg, BinaryData::pane_filter_menu_svgSize);
}

std::unique_ptr<juce::Drawable> createSourceMenuIcon (bool compactList)
{
    if (compactList)
        return createDrawableFromSvg (BinaryData::sources_menu_compact_svg, BinaryData::sources_menu_compact_svgSize);

    return createDrawableFromSvg (BinaryData::sources_dots_vertical_svg, BinaryData::sources_dots_vertical_svgSize);
}

std::unique_ptr<juce::Drawable> createWarningIcon()
{
    return createDrawableFromSvg (BinaryData::sources_warning_svg, BinaryData::sources_warning_svgSize);
}

std::unique_ptr<juce::Drawable> createSourceTypeIcon (int sourceType)
{
    // The types come as plain integers, so the compiler does not point out a new one without a
    // case here: it gets no drawing.
    switch (sourceType)
    {
        case 0:
            return createDrawableFromSvg (BinaryData::sources_source_expansion_svg,
                                          BinaryData::sources_source_expansion_svgSize);
        case 1:
            return createDrawableFromSvg (BinaryData::sources_source_package_svg,
                                          BinaryData::sources_source_package_svgSize);
        case 2:
            return createDrawableFromSvg (BinaryData::sources_source_folder_svg,
                                          BinaryData::sources_source_folder_svgSize);
        case 3:
            return createDrawableFromSvg (BinaryData::sources_source_user_svg, BinaryData::sources_source_user_svgSize);
        default:
            return nullptr;
    }
}
