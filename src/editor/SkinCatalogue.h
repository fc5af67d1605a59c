#pragma once

#include <optional>

#include <juce_cryptography/juce_cryptography.h>

class BasePlugin;

/** One skin variant of the skins folder: a theme (the sub-folder holding the package, "." for the skins folder
    itself) in one size (the package's file name: the skin's width in physical pixels, "1180"). Two variants are
    equal when both texts are equal, letter case included. */
struct SkinDesc
{
    SkinDesc() = default;

    /** An empty theme is stored as ".". */
    SkinDesc (const juce::String& themeName, const juce::String& sizeName);

    bool operator== (const SkinDesc& other) const noexcept { return theme == other.theme && size == other.size; }
    bool operator!= (const SkinDesc& other) const noexcept { return ! operator== (other); }

    juce::String theme, size;
};

/**
    The skin packages of a product: finds the ".vq7skin" files of the skins folder (one sub-folder per theme, one
    package per size), names the file of a variant and picks the variant that suits a screen best. Only lists
    folders: no package is opened here. Holds the key that the packages must be signed with. Message thread.
*/
class SkinCatalogue
{
public:
    /** What the product says about its skins. */
    struct Preferences
    {
        juce::String defaultTheme { "Default" };
        int referenceWidth = 1200; // the skin width that counts as a GUI scale of 1
        float aspectRatio = -1.0f; // width / height of the product's skins; not positive: any height fits
    };

    /** A screen's user area in physical pixels. */
    struct ScreenArea
    {
        int width = 0, height = 0;
    };

    SkinCatalogue();

    //==============================================================================
    /** The "Skins" folder inside the plug-in's application data folder ("AppData"). */
    static juce::File getSkinsFolder (const BasePlugin& plugin);

    /** Lists the packages of the folder and of its direct sub-folders, in the order the file system gives them;
        a missing folder lists nothing, and only regular files (RegularFile) count as packages. */
    void discover (const juce::File& skinsFolder);

    const juce::Array<SkinDesc>& getSkins() const noexcept { return skins; }
    const juce::File& getFolder() const noexcept { return folder; }

    /** The index of the first listed variant equal to desc, -1 when there is none. */
    int findSkin (const SkinDesc& desc) const;
    bool contains (const SkinDesc& desc) const { return findSkin (desc) >= 0; }

    /** The package of a variant: folder / theme / size + ".vq7skin" ("." names the folder itself). */
    juce::File getSkinFile (const SkinDesc& desc) const;

    //==============================================================================
    /** The variant to show when nothing else was chosen, tried in this order until one is listed: the best size of
        the default theme for the screen; the default theme at the reference width; "_prototype_"; "_base_" of the
        folder itself; the smallest size of the default theme; the smallest size of all. Empty when none is listed.
        No screen skips the first candidate. */
    SkinDesc chooseDefault (const std::optional<ScreenArea>& screen, const Preferences& preferences) const;

    /** The size of the theme that fits 90 % of the screen and is closest to the reference width scaled to the
        screen (on a log scale, an earlier entry winning a tie); the smallest size when none fits; nothing when the
        theme has no positive size. */
    std::optional<SkinDesc> findBestSize (const juce::String& theme, const ScreenArea& screen,
                                          const Preferences& preferences) const;

    /** The primary display's user area in physical pixels; nothing without a display (a headless machine). */
    static std::optional<ScreenArea> findPrimaryScreen();

    //==============================================================================
    /** The key the packages' signatures are checked with: the product's own by default. */
    const juce::RSAKey& getPackageKey() const noexcept { return packageKey; }
    void setPackageKey (const juce::RSAKey& key) { packageKey = key; }

private:
    juce::File folder;
    juce::Array<SkinDesc> skins; // in discovery order
    juce::RSAKey packageKey;

    /** The listed variant of the theme with the smallest positive size (the first on a tie); any theme when the
        theme is empty. */
    std::optional<SkinDesc> findSmallest (const juce::String& theme) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SkinCatalogue)
};
