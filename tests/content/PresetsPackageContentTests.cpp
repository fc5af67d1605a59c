/*
 * Tests a preset source that reads its items from a signed package, and the rule that picks a
 * factory package in a folder. The source tests build package bytes from one shared list of
 * entries, write them to a file in the temporary folder and open a source on it. They then ask
 * that source for names, tags, texts, images, exports or a load. Loads end in the host the fixture
 * owns, so its load counter and loaded item show what reached the slot. The last test looks at
 * file names alone and needs no real package.
 */
#include <gtest/gtest.h>

#include <juce_graphics/juce_graphics.h>

#include "content/PresetsPackageContent.h"
#include "support/TempFolder.h"
#include "support/TestPackages.h"
#include "support/TestPresetHost.h"

using namespace TestPackages;

namespace
{
// Both values are pasted into the markup unescaped, so callers must pass text without quotes,
// ampersands or angle brackets. A bar separates tags: "Bass|Warm" comes back as the two tags Bass
// and Warm.
juce::String presetWith (const juce::String& tags, const juce::String& lowBoost)
{
    return "<Preset author=\"Vq7\" tags=\"" + tags + "\"><Parameters><param name=\"Low Boost\" value=\"" + lowBoost +
           "\"/></Parameters></Preset>";
}

// The picture is 4 wide and 3 high, so a width of 4 read back later also shows that the two sides
// were not swapped.
PackageWriter::Entry pngEntry (const juce::String& name)
{
    juce::Image image (juce::Image::RGB, 4, 3, true);
    juce::MemoryBlock data;
    juce::MemoryOutputStream output (data, false);
    juce::PNGImageFormat().writeImageToStream (image, output);
    // The stream may hold more memory in the block than it has written. Flushing trims the block
    // to the written size, which matters here because the block is copied while the stream still
    // lives.
    output.flush();
    return { name, data };
}

struct PresetsPackageContentTest : public TempFolderTest
{
    // The file name is fixed, so a second call within one test replaces the package of the first.
    std::unique_ptr<PresetsPackageContent<Preset>> makeSource (const juce::MemoryBlock& packageBytes)
    {
        const auto file = getFolder().getChildFile ("Presets.vq7pkg");
        file.replaceWithData (packageBytes.getData(), packageBytes.getSize());
        auto source = std::make_unique<PresetsPackageContent<Preset>> (host, "Factory", file, 0, ".txprs", true, true,
                                                                       testKey().publicKey);
        return source;
    }

    // Kick Weight lies in two sub-folders and the first entry wins, which is why the tests expect
    // the tag Drums and the value 5 rather than Ignored and 9. One extension is in capitals to
    // show that case does not matter. The last two entries are no presets and must not turn into
    // items.
    const std::vector<PackageWriter::Entry> entries {
        textEntry ("Warm.txprs", presetWith ("Bass|Warm", "1")),
        textEntry ("Drums/Kick Weight.TXPRS", presetWith ("Drums", "5")),
        textEntry ("Other/Kick Weight.txprs", presetWith ("Ignored", "9")),
        textEntry (".filter", "<Filters/>"),
        pngEntry ("Thumbnail.png"),
    };

    // The base class is constructed before this member, so the initialiser may already ask for the
    // folder.
    TestPresetHost host { getFolder().getChildFile ("settings") };
};
} // namespace

// An item takes its name from the entry without folder and extension, and its location from the
// source's name: "Drums/Kick Weight.TXPRS" becomes "Factory/Kick Weight".
TEST_F (PresetsPackageContentTest, PresetEntriesAreItemsWhereverTheyLie)
{
    const auto source = makeSource (signedPackage (entries));

    EXPECT_EQ (source->getAllItemNames(), juce::StringArray ("Warm", "Kick Weight"));
    EXPECT_EQ (source->getContentTags(), juce::StringArray ("Bass", "Warm", "Drums"));

    auto* item = source->findItem ("Kick Weight");
    ASSERT_NE (item, nullptr);
    EXPECT_EQ (item->attributes.location, "Factory/Kick Weight");
    EXPECT_EQ (item->attributes.tags, juce::StringArray ("Drums"));

    // An item inside a sub-folder loads and exports from its own entry.
    ASSERT_TRUE (source->loadItem ("Kick Weight"));
    EXPECT_EQ (host.manager.getParameterText (0), "5");
    EXPECT_EQ (host.loaded->name, "Kick Weight");
    EXPECT_EQ (host.loaded->attributes.location, "Factory/Kick Weight");
    EXPECT_EQ (source->getItemTextByName ("Kick Weight"), presetWith ("Drums", "5"));

    const auto destination = getFolder().getChildFile ("Export");
    const auto exported = source->exportItemByName ("Kick Weight", destination);
    // The exported path follows the item's location and the extension given to the source, so the
    // capitals of the entry's own extension are gone.
    EXPECT_EQ (exported, destination.getChildFile ("Factory/Kick Weight.txprs"));
    EXPECT_EQ (exported.loadFileAsString(), presetWith ("Drums", "5"));

    EXPECT_FALSE (source->loadItem ("Missing"));
    EXPECT_EQ (source->exportItemByName ("Missing", destination), juce::File());
    EXPECT_TRUE (source->getItemTextByName ("Missing").isEmpty());
}

// The second call has to report success without reaching the host, or the counter would stand at
// 2.
TEST_F (PresetsPackageContentTest, LoadingTheSameItemTwiceLoadsOnce)
{
    const auto source = makeSource (signedPackage (entries));

    ASSERT_TRUE (source->loadItem ("Warm"));
    ASSERT_TRUE (source->loadItem ("Warm"));
    EXPECT_EQ (host.numLoads, 1);
}

TEST_F (PresetsPackageContentTest, UserTagsTravelWithTheItemIntoTheSlot)
{
    const auto source = makeSource (signedPackage (entries));
    source->rebuildItems (true);

    // The user's list leaves out Bass, yet Bass must still be on the loaded item below: user tags
    // join the preset's own tags and do not replace them.
    ASSERT_TRUE (source->setItemTags ("Warm", { "Warm", "Mine" }));
    source->rebuildItems (true);
    EXPECT_TRUE (source->findItem ("Warm")->attributes.tags.contains ("Mine"));

    ASSERT_TRUE (source->loadItem ("Warm"));
    EXPECT_TRUE (host.loaded->attributes.tags.contains ("Mine"));
    EXPECT_TRUE (host.loaded->attributes.tags.contains ("Bass"));
}

TEST_F (PresetsPackageContentTest, ServesImagesAndEntryTexts)
{
    const auto source = makeSource (signedPackage (entries));

    EXPECT_EQ (source->getImage ("Thumbnail.png").getWidth(), 4);
    EXPECT_FALSE (source->getImage ("Cover.jpg").isValid());
    // This entry exists but is no picture, so the image lookup fails where the text lookup of the
    // same entry succeeds.
    EXPECT_FALSE (source->getImage (".filter").isValid());
    EXPECT_EQ (source->getEntryText (".filter"), "<Filters/>");
    EXPECT_TRUE (source->getEntryText ("Missing").isEmpty());
}

TEST_F (PresetsPackageContentTest, PackageThatFailsItsCheckGivesAnEmptySource)
{
    // The extra argument yields a package that fails its check; the same entries load in the tests
    // above, so the empty result comes from the check.
    const auto source = makeSource (signedPackage (entries, 1));

    EXPECT_FALSE (source->getPackage().isValid());
    EXPECT_TRUE (source->getAllItemNames().isEmpty());
    EXPECT_FALSE (source->loadItem ("Warm"));
    EXPECT_EQ (host.numLoads, 0);
}

//======================================================================================================================
struct FactoryChoice
{
    // Also names the folder of the case, so it must be unique: files of an earlier case would
    // otherwise take part in the choice.
    const char* name;
    juce::StringArray files;
    const char* expected; // empty: no factory package
};

TEST_F (PresetsPackageContentTest, FactoryPackageIsChosenByNameThenSortedAmongFactoryPackages)
{
    // An exact name wins even over "A Factory", which sorts before it. Without one, the factory
    // packages are sorted and the first is taken, whatever order they were created in: of Z, B and
    // M it is B. Letter case is ignored, while another extension or a name without the word does
    // not count.
    const FactoryChoice cases[] = {
        { "both kinds", { "Presets.vq7pkg", "A Factory.vq7pkg" }, "Presets.vq7pkg" },
        { "other letter case", { "presets.VQ7PKG", "A Factory.vq7pkg" }, "presets.VQ7PKG" },
        { "only factory ones", { "Z Factory.vq7pkg", "B factory.VQ7PKG", "M Factory.vq7pkg" }, "B factory.VQ7PKG" },
        { "factory package of another kind", { "Factory.zip", "Skins.vq7pkg" }, "" },
        { "nothing", {}, "" },
    };

    for (const auto& c : cases)
    {
        const auto folder = getFolder().getChildFile (c.name);
        folder.createDirectory();

        for (const auto& file : c.files)
            folder.getChildFile (file).replaceWithText ("x");

        const auto chosen = PackageContent::findFactoryPackage (folder, "Presets");
        EXPECT_EQ (chosen.getFileName(), juce::String (c.expected)) << c.name;
    }

    EXPECT_EQ (PackageContent::findFactoryPackage (getFolder().getChildFile ("missing"), "Presets"), juce::File());
}
