/*
 * Keeps a table of link kinds and builds buttons that open a web address when clicked. A kind is
 * an index into that table, and the free functions turn it into a drawing or a name. The button
 * shows its highlight by overriding its own icon colours with setColour(), which makes
 * IconButton::colourChanged() recolour the drawing; mouse events and look-and-feel changes all go
 * through setHighlighted() for this.
 */
#include "ui/IconLinkButton.h"

#include "ui/BuiltInIcons.h"
#include "ui/LinkLauncher.h"
#include "ui/UiColourIds.h"

namespace
{
// One row of the table below. The row's position is its kind number, so inserting or moving a row
// renumbers the kinds after it.
struct LinkKind
{
    const char* name;
    const char* svg;
};

// Simple marks of each service, authored in black.
const LinkKind linkKinds[] = {
    { "WWW",
      R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 512 512"><path fill="#000000" fill-rule="evenodd" d="M256 16a240 240 0 1 0 0.1 0zM256 56a200 200 0 1 1-0.1 0zM240 64c-40 48-64 116-64 192s24 144 64 192h32c40-48 64-116 64-192S312 112 272 64zM64 176h384v32H64zM64 304h384v32H64z"/></svg>)" },
    { "FB",
      R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 512 512"><path fill="#000000" d="M64 32h384c17.7 0 32 14.3 32 32v384c0 17.7-14.3 32-32 32H344V304h64l8-72h-72v-40c0-20 8-32 32-32h40V96c-12-2-32-4-56-4-56 0-88 32-88 92v48h-64v72h64v176H64c-17.7 0-32-14.3-32-32V64c0-17.7 14.3-32 32-32z"/></svg>)" },
    { "IG",
      R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 448 512"><path fill="#000000" fill-rule="evenodd" d="M96 64h256c35 0 64 29 64 64v256c0 35-29 64-64 64H96c-35 0-64-29-64-64V128c0-35 29-64 64-64zM96 104c-13 0-24 11-24 24v256c0 13 11 24 24 24h256c13 0 24-11 24-24V128c0-13-11-24-24-24zM224 160a96 96 0 1 1-0.1 0zM224 200a56 56 0 1 0 0.1 0zM344 120a24 24 0 1 1-0.1 0z"/></svg>)" },
    { "TikTok",
      R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 448 512"><path fill="#000000" d="M232 32h72c4 56 40 96 104 100v76c-40 0-76-12-104-32v160c0 80-60 144-140 144S24 416 24 336s68-140 148-132v80c-36-8-72 16-72 52s28 64 64 64 68-28 68-68z"/></svg>)" },
    { "X-Twitter",
      R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 512 512"><path fill="#000000" d="M32 48h136l96 136 112-136h56L288 220l192 244H344L240 320 120 464H64l152-180z"/></svg>)" },
    { "SoundCloud",
      R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 640 512"><path fill="#000000" d="M344 160c64 0 116 44 128 104 8-4 20-8 32-8 52 0 96 44 96 96s-44 96-96 96H344zM288 176h32v272h-32zM232 208h32v240h-32zM176 224h32v224h-32zM120 256h32v192h-32zM64 288h32v160H64zM8 336h32v96H8z"/></svg>)" },
    { "LinkedIn",
      R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 448 512"><path fill="#000000" d="M32 192h88v256H32zM76 64a44 44 0 1 1-0.1 0zM168 192h84v36c12-22 40-44 84-44 88 0 104 56 104 132v132h-88V332c0-28 0-64-40-64s-48 30-48 62v118h-96z"/></svg>)" },
    { "LinkTree",
      R"(<?xml version="1.0" encoding="UTF-8"?><svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 430.4 512"><path fill="#000000" d="M176 320h80v192h-80zM24 176h128L60 88l56-56 100 100L316 32l56 56-92 88h128v80H280l96 92-56 56-104-104-104 104-56-56 96-92H24z"/></svg>)" },
};
} // namespace

std::unique_ptr<juce::Drawable> createLinkIcon (int kind)
{
    // With eight rows, 0 to 7 pass, while -1 and 8 give null, which IconButton accepts as no
    // image.
    if (! juce::isPositiveAndBelow (kind, (int) std::size (linkKinds)))
        return nullptr;

    const auto* svg = linkKinds[kind].svg;
    return createDrawableFromSvg (svg, (int) std::strlen (svg));
}

juce::Array<int> getLinkKinds()
{
    juce::Array<int> kinds;

    for (int i = 0; i < (int) std::size (linkKinds); ++i)
        kinds.add (i);

    return kinds;
}

juce::String getLinkKindName (const int& kind)
{
    return juce::isPositiveAndBelow (kind, (int) std::size (linkKinds)) ? juce::String (linkKinds[kind].name)
                                                                        : juce::String();
}

//==============================================================================
IconLinkButton::IconLinkButton (const juce::String& addressText, std::unique_ptr<juce::Drawable> icon,
                                const juce::String& tooltip)
    : IconButton (std::move (icon)), launchUrl (&LinkLauncher::openInBrowser), address (addressText)
{
    setTooltip (tooltip.isNotEmpty() ? tooltip : addressText);

    // launchUrl is read at the moment of the click, so a function assigned after construction is
    // the one used. An empty address or an empty function makes the click do nothing, and the
    // function's result is ignored.
    onClick = [this]
    {
        if (! address.isEmpty() && launchUrl != nullptr)
            launchUrl (address);
    };
}

// An unknown kind still makes a working button, only without a picture.
IconLinkButton::IconLinkButton (const juce::String& addressText, int linkKind, const juce::String& tooltip)
    : IconLinkButton (addressText, createLinkIcon (linkKind), tooltip)
{
}

void IconLinkButton::setHighlighted (bool highlighted)
{
    const auto colour = highlighted ? juce::Colours::white : findColour (UiColourIds::linkButtonIcon);
    // Both identifiers are set because the on image is a copy of the normal one and would
    // otherwise keep a different colour when the toggle state is on.
    setColour (UiColourIds::iconButtonNormal, colour);
    setColour (UiColourIds::iconButtonNormalOn, colour);
}

void IconLinkButton::mouseEnter (const juce::MouseEvent& e)
{
    IconButton::mouseEnter (e);
    setHighlighted (true);
}

void IconLinkButton::mouseExit (const juce::MouseEvent& e)
{
    IconButton::mouseExit (e);
    setHighlighted (false);
}

void IconLinkButton::lookAndFeelChanged()
{
    // The colours set on the button itself hide those of the look-and-feel, so they are fetched
    // afresh from the new one first. The base class then recolours the drawing from them. Asking
    // for the mouse position keeps a hovered button white through the change.
    setHighlighted (isMouseOver());
    IconButton::lookAndFeelChanged();
}
