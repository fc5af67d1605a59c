/*
 * Checks how a SkinCatalogue finds skin packages on disk and which one it picks as the default.
 * Each test fills a temporary Skins folder with empty files, lets the catalogue discover them, and
 * then asks for the list or for a choice given a screen and preferences. Discovery has to run
 * again after the folder changes, since the choice is made among the entries found last. A table
 * of cases covers the choice by screen size and the fallbacks used when there is no screen or
 * nothing fits.
 */
#include <gtest/gtest.h>

#include "editor/SkinCatalogue.h"
#include "support/TempFolder.h"

namespace
{
using Screen = SkinCatalogue::ScreenArea;

class SkinCatalogueTest : public TempFolderTest
{
protected:
    /** Empty package files: discovery only looks at names. */
    void addPackages (std::initializer_list<const char*> paths)
    {
        for (const auto* path : paths)
        {
            const auto file = skins.getChildFile (path);
            // The ASSERT macros return from this helper only, so a failure here skips discover()
            // while the calling test runs on with the old list.
            ASSERT_TRUE (file.getParentDirectory().createDirectory());
            ASSERT_TRUE (file.create());
        }

        catalogue.discover (skins);
    }

    // An aspectRatio of -1 stands for an unknown ratio, in which case the height of a skin rules
    // nothing out.
    static SkinCatalogue::Preferences preferences (int referenceWidth, float aspectRatio,
                                                   const char* defaultTheme = "Default")
    {
        SkinCatalogue::Preferences result;
        result.defaultTheme = defaultTheme;
        result.referenceWidth = referenceWidth;
        result.aspectRatio = aspectRatio;
        return result;
    }

    juce::File skins { getFolder().getChildFile ("Skins") };
    SkinCatalogue catalogue;
};
} // namespace

TEST_F (SkinCatalogueTest, ListsThePackagesOfTheFolderAndItsThemeFolders)
{
    // The last two paths must not be listed: notes.txt has another extension, and 700 lies two
    // folders down, while discovery covers the folder itself and one level of themes.
    addPackages ({ "Default/1180.vq7skin", "Default/2360.vq7skin", "Dark/1180.vq7skin", "900.vq7skin",
                   "Default/notes.txt", "Default/Deeper/700.vq7skin" });

    juce::StringArray listed;

    for (const auto& skin : catalogue.getSkins())
        listed.add (skin.theme + "/" + skin.size);

    // Sorting makes the comparison independent of the order in which the directory is read. The
    // sort is case-sensitive, and "." comes before the letters.
    listed.sort (false);
    EXPECT_EQ (listed, juce::StringArray ({ "./900", "Dark/1180", "Default/1180", "Default/2360" }));
    EXPECT_EQ (catalogue.getSkinFile ({ "Default", "1180" }), skins.getChildFile ("Default/1180.vq7skin"));
    EXPECT_EQ (catalogue.getSkinFile ({ ".", "900" }), skins.getChildFile ("900.vq7skin"));
    // An empty theme is turned into ".", the theme given to packages lying directly in the folder,
    // so both spellings find the same skin.
    EXPECT_EQ (SkinDesc ("", "900").theme, ".");
    EXPECT_TRUE (catalogue.contains ({ "", "900" }));
    EXPECT_FALSE (catalogue.contains ({ "default", "1180" })) << "names are compared with their letter case";
}

TEST_F (SkinCatalogueTest, ChoosesTheDefaultVariantForTheScreen)
{
    const struct
    {
        const char* name;
        std::initializer_list<const char*> packages;
        std::optional<Screen> screen;
        // Without a screen this width is looked up among the packages. The prototype case also
        // passes 1180, but has no package of that width, which is what sends the choice on to the
        // fallbacks.
        int referenceWidth;
        // The two 3840 x 1900 cases differ only in this value. At a ratio of 1, the 1770 skin
        // would be 1770 high and is passed over although the screen has 1900, so some height is
        // kept free; at -1 the same skin wins.
        float aspect;
        SkinDesc expected;
    } cases[] = {
        { "2560 x 1440: 2360 is too wide, 1180 is ideal",
          { "Default/1180.vq7skin", "Default/2360.vq7skin" },
          Screen { 2560, 1440 },
          1180,
          -1.0f,
          { "Default", "1180" } },
        { "5120 x 2880 (scale 2): 2360 is ideal",
          { "Default/1180.vq7skin", "Default/2360.vq7skin" },
          Screen { 5120, 2880 },
          1180,
          -1.0f,
          { "Default", "2360" } },
        { "closest on a log scale",
          { "Default/900.vq7skin", "Default/1400.vq7skin", "Default/1800.vq7skin" },
          Screen { 3200, 1800 },
          1180,
          -1.0f,
          { "Default", "1400" } },
        { "too tall at the product's aspect ratio: skipped",
          { "Default/1180.vq7skin", "Default/1770.vq7skin" },
          Screen { 3840, 1900 },
          1180,
          1.0f,
          { "Default", "1180" } },
        { "nothing fits: the theme's smallest",
          { "Default/1770.vq7skin", "Default/1180.vq7skin" },
          Screen { 1024, 600 },
          1180,
          1.7377603f,
          { "Default", "1180" } },
        { "without an aspect ratio every height fits",
          { "Default/1180.vq7skin", "Default/1770.vq7skin" },
          Screen { 3840, 1900 },
          1180,
          -1.0f,
          { "Default", "1770" } },
        { "no screen: the reference width",
          { "Default/900.vq7skin", "Default/1180.vq7skin" },
          std::nullopt,
          1180,
          -1.0f,
          { "Default", "1180" } },
        { "no screen, no reference size: the prototype",
          { "_prototype_/_prototype_.vq7skin", "Default/900.vq7skin" },
          std::nullopt,
          1180,
          -1.0f,
          { "_prototype_", "_prototype_" } },
        { "then the base of the folder itself",
          { "_base_.vq7skin", "Default/900.vq7skin" },
          std::nullopt,
          1180,
          -1.0f,
          { ".", "_base_" } },
        { "then the default theme's smallest",
          { "Default/1770.vq7skin", "Default/900.vq7skin", "Dark/600.vq7skin" },
          std::nullopt,
          1180,
          -1.0f,
          { "Default", "900" } },
        { "missing default theme: the smallest of all",
          { "Dark/1770.vq7skin", "Light/900.vq7skin" },
          Screen { 2560, 1440 },
          1180,
          -1.0f,
          { "Light", "900" } },
        { "an empty folder: none", {}, Screen { 2560, 1440 }, 1180, -1.0f, {} },
    };

    for (const auto& c : cases)
    {
        // The fixture and its catalogue are shared by all cases, so the packages of the case
        // before must go first. The folder is made again here because the last case has no
        // packages that would create it. That case also needs discover() to drop the entries it
        // found earlier.
        skins.deleteRecursively();
        skins.createDirectory();
        addPackages (c.packages);
        EXPECT_EQ (catalogue.chooseDefault (c.screen, preferences (c.referenceWidth, c.aspect)), c.expected) << c.name;
    }
}

TEST_F (SkinCatalogueTest, EqualDistancesKeepTheEntryFoundFirst)
{
    // Half and double the ideal width (1200) lie equally far from it on a log scale.
    addPackages ({ "Default/2400.vq7skin", "Default/600.vq7skin" });
    // The order in which a directory lists its files is not fixed, so the expected size is read
    // from the catalogue. Both 2400 / 1200 and 1200 / 600 give a ratio of 2, hence the tie.
    const auto first = catalogue.getSkins().getFirst().size;
    EXPECT_EQ (catalogue.chooseDefault (Screen { 5120, 2880 }, preferences (600, -1.0f)).size, first);
}

TEST_F (SkinCatalogueTest, AMissingFolderListsNothing)
{
    // Calls discover() directly, as the folder named here is not created. The choice from an empty
    // list must then be a default-constructed SkinDesc rather than a failure.
    catalogue.discover (skins.getChildFile ("missing"));
    EXPECT_TRUE (catalogue.getSkins().isEmpty());
    EXPECT_EQ (catalogue.chooseDefault (std::nullopt, preferences (1200, -1.0f)), SkinDesc());
}
