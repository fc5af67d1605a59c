/*
 * Turns a named gui description into a tree of live components and supplies the fonts its elements
 * ask for. build loads the tree, refuses it unless its version equals the code's, and hands the
 * root panel to createComponent. That function picks a constructor by element type and passes the
 * skin along, then records the finished widget by name. Names last for one load, while typefaces
 * are kept by resource name across calls.
 */
#include "skin/Skin.h"

#include <algorithm>
#include <ft2build.h>
#include <map>
#include FT_FREETYPE_H

#include "skin/ElementAttributes.h"
#include "skin/EnumDisplay.h"
#include "skin/ImgAnim.h"
#include "skin/ImgButton.h"
#include "skin/ImgKeyboard.h"
#include "skin/ImgKnob.h"
#include "skin/ImgMixer.h"
#include "skin/ImgPictureDisplay.h"
#include "skin/ImgSlider.h"
#include "skin/ImgSwitch.h"
#include "skin/Include.h"
#include "skin/NumericDisplay.h"
#include "skin/Panel.h"
#include "skin/PresetNameDisplay.h"
#include "skin/RoomVisualizer.h"
#include "skin/StandardWidgets.h"
#include "skin/TextDisplay.h"

namespace
{
const juce::Identifier panelType { "Panel" }, fontType { "font" }, nameAttribute { "name" }, idAttribute { "id" },
    guiVersionAttribute { "gui_ver" }, applicationAttribute { "application" }, heightAttribute { "height" },
    kerningAttribute { "kerning" };

/** Whether FreeType opens the bytes as a face with a character map. JUCE's Linux typeface reader uses the face
    without checking either, so bytes that are no font would crash it. */
bool isUsableFontData (const juce::MemoryBlock& data)
{
    FT_Library library = nullptr;

    if (FT_Init_FreeType (&library) != 0)
        return false;

    FT_Face face = nullptr;
    // FreeType reads the bytes in place, so data must outlive the face, as it does here. The
    // character maps are looked at only after the face has opened, since face is null otherwise.
    const auto usable = FT_New_Memory_Face (library, static_cast<const FT_Byte*> (data.getData()),
                                            (FT_Long) data.getSize(), 0, &face) == 0 &&
                        face->num_charmaps > 0;

    // The face belongs to the library, so it is released first.
    if (face != nullptr)
        FT_Done_Face (face);

    FT_Done_FreeType (library);
    return usable;
}

using WidgetCreator = std::unique_ptr<juce::Component> (*) (const juce::ValueTree&, Skin&);

/** Builds a skinned widget from its element and the skin. */
template <typename Widget>
std::unique_ptr<juce::Component> createSkinned (const juce::ValueTree& element, Skin& skin)
{
    return std::make_unique<Widget> (element, skin);
}

/** The skin's own widget classes, one row each: { "ImgKnob", createSkinned<ImgKnob> }. Every other type is a
    standard widget or unknown. */
const std::map<juce::String, WidgetCreator>& getSkinnedWidgetCreators()
{
    // Built once, on the first call. A new widget class needs a row here and a constructor taking
    // the element and the skin; the key must equal the element's type exactly.
    static const std::map<juce::String, WidgetCreator> creators {
        { "Panel", createSkinned<Panel> },
        { "Include", createSkinned<Include> },
        { "ImgKnob", createSkinned<ImgKnob> },
        { "ImgAnim", createSkinned<ImgAnim> },
        { "ImgButton", createSkinned<ImgButton> },
        { "ImgSwitch", createSkinned<ImgSwitch> },
        { "ImgSlider", createSkinned<ImgSlider> },
        { "ImgMixer", createSkinned<ImgMixer> },
        { "ImgKeyboard", createSkinned<ImgKeyboard> },
        { "ImgPictureDisplay", createSkinned<ImgPictureDisplay> },
        { "TextDisplay", createSkinned<TextDisplay> },
        { "PresetNameDisplay", createSkinned<PresetNameDisplay> },
        { "EnumDisplay", createSkinned<EnumDisplay> },
        { "NumericDisplay", createSkinned<NumericDisplay> },
        { "RoomVisualizer", createSkinned<RoomVisualizer> },
    };
    return creators;
}
} // namespace

Skin::Skin (ParameterManager* parameterManagerToUse) : parameterManager (parameterManagerToUse) {}

Skin::~Skin() = default;

//======================================================================================================================
std::unique_ptr<juce::Component> Skin::build (const juce::String& guiName)
{
    const auto gui = loadGui (guiName);
    // A failed load yields an invalid tree, whose child is invalid too, so createComponent returns
    // null and build does the same.
    return createComponent (gui.getChildWithName (panelType));
}

juce::ValueTree Skin::loadGui (const juce::String& guiName)
{
    // Cleared before anything can fail, so even a refused gui leaves no names from the previous
    // one.
    nameMap.clear();

    const auto gui = getGuiTree (guiName);

    if (! gui.isValid())
        return {};

    // These three are set before the version check, so after a mismatch they describe the refused
    // gui.
    id = parseId (gui[idAttribute].toString());
    guiVersion = (int) parseHexNumber (gui[guiVersionAttribute].toString());
    application = gui[applicationAttribute].toString();

    const auto codeVersion = getCodeGuiVersion();

    // Only an exact match passes; even a different patch number is refused.
    if (guiVersion == codeVersion)
        return gui;

    // The packed numbers order as versions do, because the major part sits in the highest byte, so
    // a plain comparison tells which side is older.
    lastError = juce::String ("Skin is not compatible. ") +
                (guiVersion < codeVersion ? "Skin is older than current code." : "Current code is older than skin.");
    return {};
}

std::unique_ptr<juce::Component> Skin::createComponent (const juce::ValueTree& element)
{
    if (! element.isValid())
        return nullptr;

    const auto& creators = getSkinnedWidgetCreators();
    const auto found = creators.find (element.getType().toString());
    // The table comes first; other types go to createStandardWidget, and a null from there means
    // that no component is made.
    auto widget = found != creators.end() ? found->second (element, *this) : createStandardWidget (element);

    if (widget == nullptr)
        return nullptr;

    // Registered only now that its constructor is done, so the widgets inside a panel come before the panel.
    const auto name = element[nameAttribute].toString();

    // The first widget built with a name keeps it. A later one with the same name is still
    // returned to the caller, but is neither entered in the map nor renamed here.
    if (! nameMap.contains (name))
    {
        nameMap.set (name, widget.get());
        widget->setName (name);
    }

    // Called for each widget built, duplicates of a name included, once it is complete and before
    // the caller owns it.
    componentCreated (*widget);
    return widget;
}

void Skin::componentCreated (juce::Component&) {}

//======================================================================================================================
juce::Font Skin::getFont (const juce::String& resourceName)
{
    // A missing resource is not remembered, so it is found if it becomes available later.
    if (! hasResource (resourceName))
        return {};

    const auto cached = std::find_if (typefaces.begin(), typefaces.end(),
                                      [&resourceName] (const auto& entry) { return entry.first == resourceName; });

    // A null typeface marks a resource that was read and found unusable; it gives the default font
    // without reading the bytes again.
    if (cached != typefaces.end())
        return cached->second != nullptr ? juce::Font (cached->second) : juce::Font();

    juce::MemoryBlock data;
    readResource (resourceName, data);

    juce::Typeface::Ptr typeface;

    if (isUsableFontData (data))
        typeface = juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());

    // Stored even when null, which is what makes the early return above work for bad fonts.
    typefaces.emplace_back (resourceName, typeface);
    return typeface != nullptr ? juce::Font (typeface) : juce::Font();
}

juce::Font Skin::getElementFont (const juce::ValueTree& element, const juce::Font& defaultFont)
{
    const auto fontElement = element.getChildWithName (fontType);

    if (! fontElement.isValid())
        return defaultFont;

    // A font element without a name or height falls back to "Tahoma" and 13. If that resource is
    // missing, getFont's default font is still set to the height.
    auto font = getFont (fontElement.getProperty (nameAttribute, "Tahoma").toString())
                    .withHeight ((float) fontElement.getProperty (heightAttribute, 13.0));

    // Tested for presence, so an element without the attribute leaves the font's own kerning
    // alone.
    if (const auto* kerning = fontElement.getPropertyPointer (kerningAttribute))
        font.setExtraKerningFactor ((float) *kerning);

    return font;
}

//======================================================================================================================
int Skin::parseGuiVersion (const juce::String& text)
{
    // Packs three parts into one byte each: "1.1.2" becomes 0x010102, or 65794. Missing parts
    // count as 0, so "2" gives 0x020000, and a part above 255 keeps only its low byte.
    const auto major = text.upToFirstOccurrenceOf (".", false, false).getIntValue();
    const auto rest = text.fromFirstOccurrenceOf (".", false, false);
    const auto minor = rest.upToFirstOccurrenceOf (".", false, false).getIntValue();
    const auto patch = rest.fromFirstOccurrenceOf (".", false, false).getIntValue();
    return ((major & 0xff) << 16) | ((minor & 0xff) << 8) | (patch & 0xff);
}

int Skin::getCodeGuiVersion()
{
    static const auto codeVersion = parseGuiVersion ("1.1.2");
    return codeVersion;
}

juce::Uuid Skin::parseId (const juce::String& text)
{
    // Starts at zero because the digits are ORed in; a text that is too short leaves the remaining
    // bytes at 0.
    juce::uint8 bytes[16] = {};
    const auto* characters = text.toUTF32().getAddress();
    const auto length = (int) text.length();
    int digit = 0;

    for (int position = 0; position < 36; ++position)
    {
        // The dash places of the usual 36-character form are skipped by position, whatever
        // character stands there, which leaves 32 digits for 16 bytes.
        if (position == 8 || position == 13 || position == 18 || position == 23)
            continue;

        const auto value = position < length ? juce::CharacterFunctions::getHexDigitValue (characters[position]) : 0;
        // Even digits fill the high half of a byte and odd ones the low half: "4f" gives 0x40,
        // then 0x4f. A character that is no hex digit yields -1, which jmax turns into 0.
        bytes[digit / 2] |= (juce::uint8) (juce::jmax (0, value) << (digit % 2 == 0 ? 4 : 0));
        ++digit;
    }

    return juce::Uuid (bytes);
}
