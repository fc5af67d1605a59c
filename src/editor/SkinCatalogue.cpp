/*
 * Keeps a flat list of the skin packages found under one folder and answers questions about them
 * from that list. discover() replaces both the folder and the list; lookups, file names and the
 * choice of a default then work from these two, so a package added to the folder later shows up
 * only after another discover(). Widths are not stored: they are read from the size text wherever
 * they are needed, and a size that does not start with a number counts as having no width.
 */
#include "editor/SkinCatalogue.h"

#include <cmath>
#include <limits>

#include <juce_gui_basics/juce_gui_basics.h>

#include "content/PackageKey.h"
#include "core/BasePlugin.h"
#include "core/RegularFile.h"
#include "skin/PackageSkin.h"

// Turning an empty theme into "." makes such a variant equal to the entries discover() lists for
// the folder itself. A default-constructed SkinDesc keeps its empty theme and so equals no listed
// entry.
SkinDesc::SkinDesc (const juce::String& themeName, const juce::String& sizeName)
    : theme (themeName.isEmpty() ? juce::String (".") : themeName), size (sizeName)
{
}

//==============================================================================
SkinCatalogue::SkinCatalogue() : packageKey (PackageKey::getPublicKey()) {}

juce::File SkinCatalogue::getSkinsFolder (const BasePlugin& plugin)
{
    const auto appData = plugin.getUserFolder ("AppData");
    return appData.isNotEmpty() ? juce::File (appData).getChildFile ("Skins") : juce::File();
}

void SkinCatalogue::discover (const juce::File& skinsFolder)
{
    // Both are replaced before the folder is tested, so a missing folder leaves an empty list and
    // not the entries of the previous one.
    folder = skinsFolder;
    skins.clearQuick();

    if (! folder.isDirectory())
        return;

    // The folder itself comes first, so its own packages lead the list, and an earlier entry wins
    // ties in the searches below.
    juce::Array<juce::File> themeFolders { folder };
    themeFolders.addArray (folder.findChildFiles (juce::File::findDirectories, false, "*"));

    for (const auto& themeFolder : themeFolders)
    {
        const auto theme = themeFolder == folder ? juce::String (".") : themeFolder.getRelativePathFrom (folder);

        for (const auto& package : themeFolder.findChildFiles (juce::File::findFiles, false, "*"))
            if (package.hasFileExtension (PackageSkin::fileExtension) && RegularFile::exists (package))
                skins.add ({ theme, package.getFileNameWithoutExtension() });
    }
}

int SkinCatalogue::findSkin (const SkinDesc& desc) const
{
    return skins.indexOf (desc);
}

juce::File SkinCatalogue::getSkinFile (const SkinDesc& desc) const
{
    const auto themeFolder = desc.theme == "." ? folder : folder.getChildFile (desc.theme);
    return themeFolder.getChildFile (desc.size).withFileExtension (PackageSkin::fileExtension);
}

//==============================================================================
SkinDesc SkinCatalogue::chooseDefault (const std::optional<ScreenArea>& screen, const Preferences& preferences) const
{
    const auto& theme = preferences.defaultTheme;
    juce::Array<std::optional<SkinDesc>> candidates;

    // findBestSize() falls back to the theme's smallest size by itself, so with a screen the later
    // candidates count only when the theme has no positive size or the size found is not listed
    // under exactly that text.
    if (screen.has_value())
        candidates.add (findBestSize (theme, *screen, preferences));

    candidates.add (SkinDesc (theme, juce::String (preferences.referenceWidth)));
    candidates.add (SkinDesc ("_prototype_", "_prototype_"));
    candidates.add (SkinDesc (".", "_base_"));
    candidates.add (findSmallest (theme));
    candidates.add (findSmallest ({}));

    // The check is needed for computed sizes too: a file named "1180b" has the width 1180 and
    // yields the candidate "1180", which may not be listed.
    for (const auto& candidate : candidates)
        if (candidate.has_value() && contains (*candidate))
            return *candidate;

    return {};
}

std::optional<SkinDesc> SkinCatalogue::findBestSize (const juce::String& theme, const ScreenArea& screen,
                                                     const Preferences& preferences) const
{
    // The tighter screen side sets the scale: 1920 x 1080 gives 0.75, so a reference width of 1200
    // becomes an ideal width of 900, with limits of 1728 x 972.
    const auto idealWidth = (float) preferences.referenceWidth *
                            juce::jmin ((float) screen.width / 2560.0f, (float) screen.height / 1440.0f);
    const auto maxWidth = 0.9f * (float) screen.width, maxHeight = 0.9f * (float) screen.height;
    const auto aspect = preferences.aspectRatio;

    int best = 0;
    auto bestDistance = std::numeric_limits<float>::max();

    for (const auto& skin : skins)
    {
        const auto width = skin.size.getIntValue();

        if (skin.theme != theme || width <= 0)
            continue;

        // Without an aspect ratio every height fits.
        const auto height = aspect > 0.0f ? (float) juce::roundToInt ((float) width / aspect) : 0.0f;

        if ((float) width > maxWidth || height > maxHeight)
            continue;

        // The logarithm compares ratios, not pixels: for an ideal width of 900, 1300 (distance
        // 0.37) beats 600 (0.41) although it is 100 pixels further away.
        if (const auto distance = std::abs (std::log ((float) width / idealWidth)); distance < bestDistance)
        {
            best = width;
            bestDistance = distance;
        }
    }

    if (best > 0)
        return SkinDesc (theme, juce::String (best));

    return findSmallest (theme);
}

std::optional<SkinDesc> SkinCatalogue::findSmallest (const juce::String& theme) const
{
    const SkinDesc* smallest = nullptr;

    for (const auto& skin : skins)
    {
        const auto width = skin.size.getIntValue();

        // Names such as "_base_" read as 0 and are passed over, so this search cannot return them.
        if ((theme.isEmpty() || skin.theme == theme) && width > 0 &&
            (smallest == nullptr || width < smallest->size.getIntValue()))
            smallest = &skin;
    }

    if (smallest == nullptr)
        return std::nullopt;

    return SkinDesc (smallest->theme, juce::String (smallest->size.getIntValue()));
}

std::optional<SkinCatalogue::ScreenArea> SkinCatalogue::findPrimaryScreen()
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();

    if (display == nullptr)
        return std::nullopt;

    // The user area is in logical pixels; 1280 x 680 at a scale of 1.5 becomes 1920 x 1020.
    // Rounding waits until after the multiplication.
    const auto area = display->userArea.toDouble() * display->scale;
    return ScreenArea { juce::roundToInt (area.getWidth()), juce::roundToInt (area.getHeight()) };
}
