/*
 * Checks how a Tarnovex plug-in instance finds, loads and saves presets, from a factory package
 * and from the user's folder. Tests that need factory presets install the package first and create
 * the processor afterwards, then reach both sources through the plug-in's content slots. Values
 * are compared by flattening a Preset into index and text pairs, whether it came from the package,
 * from a saved file or from the running plug-in. The last two tests imitate a restart by
 * destroying one processor before creating a second on the same user data.
 */
#include <gtest/gtest.h>

#include "content/ContentItem.h"
#include "content/ContentPackage.h"
#include "content/ContentSource.h"
#include "content/PackageKey.h"
#include "content/UserPathContent.h"
#include "core/UserContentPaths.h"
#include "core/parameters/ParameterManager.h"
#include "core/parameters/Preset.h"
#include "support/TarnovexBundleTest.h"

namespace
{
juce::String textOf (BasePlugin& plugin, int index)
{
    return plugin.getParameterManager().getParameterText (index);
}

/** The parameter texts the item's entry in the built package holds, by parameter index. */
juce::StringPairArray valuesOf (const Preset& preset)
{
    // Keyed by index, so two presets compare equal whatever order their records come in; if an
    // index occurred twice, the later record would win.
    juce::StringPairArray values;

    for (const auto& record : preset.getValues())
        values.set (juce::String (record.index), record.valueText);

    return values;
}

juce::StringPairArray currentValuesOf (BasePlugin& plugin)
{
    // The plug-in writes its state into a Preset, which then goes through the same flattening as
    // presets read from a package or file, so both sides of a comparison have the same form.
    Preset current;
    plugin.storeContent (&current, 0);
    return valuesOf (current);
}

class TarnovexPresetSources : public TarnovexBundleTest
{
protected:
    // Reads the entry directly from the built package, bypassing the plug-in's own source, so that
    // the expected values don't depend on the code under test. A missing entry is reported with
    // EXPECT because ASSERT can't be used in a function that returns a value; the caller then gets
    // a default-constructed Preset.
    Preset readFactoryPreset (const juce::String& name, const ParameterManager& manager) const
    {
        const ContentPackage package (builtFactoryPackage, PackageKey::getPublicKey());
        const auto stream = package.createEntryStream (name + ".txprs");
        EXPECT_NE (stream, nullptr) << name;
        return stream != nullptr ? Preset (*stream, manager, false, name) : Preset();
    }
};
} // namespace

TEST_F (TarnovexPresetSources, StartUpCreatesTheUserFolderAndBothSources)
{
    installFactoryPackage ("Presets.vq7pkg");
    const auto processor = createProcessor();
    auto& plugin = processor->getPlugin();

    const auto userPresets = userDataRoot.getChildFile ("Vq7 Group/Tarnovex/UserStore/Presets");
    EXPECT_EQ (plugin.getUserFolder ("UserPresets"), userPresets.getFullPathName());
    EXPECT_TRUE (userPresets.isDirectory());
    EXPECT_EQ (plugin.getUserContentDirectory (0), userPresets);
    EXPECT_EQ (plugin.getSettingsDirectory (0), userPresets.getChildFile ("settings"));
    // Only slot 0 has a user folder here; for slot 1 the answer is the empty File.
    EXPECT_EQ (plugin.getUserContentDirectory (1), juce::File());

    auto* user = plugin.getContentSlots().getUserContentSource (0);
    ASSERT_NE (user, nullptr);
    EXPECT_EQ (user->getName(), "User");
    EXPECT_FALSE (user->isReadOnly());

    auto* factory = plugin.getContentSlots().getFactoryContentSource (0);
    ASSERT_NE (factory, nullptr);
    EXPECT_EQ (factory->getName(), "Factory");
    EXPECT_TRUE (factory->isReadOnly());
    EXPECT_TRUE (factory->getItemNames().contains ("- Init -"));
    EXPECT_TRUE (factory->getItemNames().contains ("Kick Weight"));
}

TEST_F (TarnovexPresetSources, LoadingAFactoryPresetSetsItsValuesAndName)
{
    installFactoryPackage ("Presets.vq7pkg");
    const auto processor = createProcessor();
    auto& plugin = processor->getPlugin();
    auto* factory = plugin.getContentSlots().getFactoryContentSource (0);
    ASSERT_NE (factory, nullptr);

    ASSERT_TRUE (factory->loadItem ("Kick Weight"));

    EXPECT_EQ (textOf (plugin, ParameterManager::presetNameIndex), "Kick Weight");
    const auto expected = valuesOf (readFactoryPreset ("Kick Weight", plugin.getParameterManager()));
    // Stops the test if the entry could not be read in full, before the comparison below relies on
    // it.
    ASSERT_EQ (expected.size(), 14);
    EXPECT_EQ (currentValuesOf (plugin), expected);
    EXPECT_EQ (textOf (plugin, 0), "5"); // Low Boost, read straight from the entry above
}

TEST_F (TarnovexPresetSources, LoadingAPresetIsOneUndoStep)
{
    installFactoryPackage ("Presets.vq7pkg");
    const auto processor = createProcessor();
    auto& plugin = processor->getPlugin();
    auto& history = plugin.getUndoHistory();
    auto* factory = plugin.getContentSlots().getFactoryContentSource (0);
    ASSERT_NE (factory, nullptr);
    // The state before the load is what a single undo has to bring back. The history must be empty
    // at this point, otherwise the checks on canUndo below would say nothing about the load.
    const auto before = currentValuesOf (plugin);
    const auto nameBefore = textOf (plugin, ParameterManager::presetNameIndex);
    ASSERT_FALSE (history.canUndo());

    ASSERT_TRUE (factory->loadItem ("Kick Weight"));
    ASSERT_TRUE (history.canUndo());

    history.undo();
    EXPECT_EQ (currentValuesOf (plugin), before);
    EXPECT_EQ (textOf (plugin, ParameterManager::presetNameIndex), nameBefore);
    // One undo empties the history again, which proves that the values and the name were changed
    // in the same step.
    EXPECT_FALSE (history.canUndo());

    history.redo();
    EXPECT_EQ (textOf (plugin, ParameterManager::presetNameIndex), "Kick Weight");
}

TEST_F (TarnovexPresetSources, SavedUserPresetIsWrittenAndLoadsBack)
{
    const auto processor = createProcessor();
    auto& plugin = processor->getPlugin();
    auto& manager = plugin.getParameterManager();
    auto* user = plugin.getContentSlots().getUserContentSource (0);
    ASSERT_NE (user, nullptr);

    manager.setParameterText (0, "7.5");
    manager.setParameterText (3, "Attenuation");
    manager.setParameterText (13, "-3");
    // Taken back from the plug-in rather than from the literals above, so any reformatting of the
    // texts by the parameters is the same on both sides.
    const auto saved = currentValuesOf (plugin);
    ASSERT_TRUE (user->saveItem ("My Tone"));

    const auto file = plugin.getUserContentDirectory (0).getChildFile ("My Tone.txprs");
    ASSERT_TRUE (file.existsAsFile());
    // Parses the file itself, so a fault in saving shows here and not only in the round trip
    // through loadItem below.
    EXPECT_EQ (valuesOf (Preset (file, manager, false)), saved);

    // Moves two of the saved values away, 7.5 to 1 and -3 to 0, so that a load which did nothing
    // would fail the comparison.
    manager.setParameterText (0, "1");
    manager.setParameterText (13, "0");
    ASSERT_TRUE (user->loadItem ("My Tone"));

    EXPECT_EQ (currentValuesOf (plugin), saved);
    EXPECT_EQ (textOf (plugin, ParameterManager::presetNameIndex), "My Tone");
}

TEST_F (TarnovexPresetSources, FactoryPackageChoice)
{
    // Only the package the plug-in should choose is real; the others hold no package at all.
    struct Case
    {
        juce::String real;
        juce::StringArray others;
        bool hasSource, hasItems;
    };

    // In order: an empty folder and a package of another name give no source; "Presets.vq7pkg"
    // wins although "A Factory.vq7pkg" sorts before it; of two "... Factory.vq7pkg" files, B is
    // taken before Z; an unreadable "Presets.vq7pkg" still gives a source, but one without items.
    const Case cases[] = {
        { {}, {}, false, false },
        { {}, { "Other.vq7pkg" }, false, false },
        { "Presets.vq7pkg", { "A Factory.vq7pkg" }, true, true },
        { "B Factory.vq7pkg", { "Z Factory.vq7pkg" }, true, true },
        { {}, { "Presets.vq7pkg" }, true, false },
    };

    for (const auto& c : cases)
    {
        // Starts each case from an empty folder, as a package left by the previous case could be
        // chosen instead.
        factoryFolder.deleteRecursively();
        factoryFolder.createDirectory();

        if (c.real.isNotEmpty())
            installFactoryPackage (c.real);

        for (const auto& name : c.others)
            ASSERT_TRUE (factoryFolder.getChildFile (name).replaceWithText ("not a package"));

        const auto processor = createProcessor();
        auto* factory = processor->getPlugin().getContentSlots().getFactoryContentSource (0);
        const auto label = c.real + " / " + c.others.joinIntoString (",");
        EXPECT_EQ (factory != nullptr, c.hasSource) << label;

        if (factory != nullptr)
        {
            // Tells which file was chosen: had a text file been picked over the real package, the
            // list would be empty.
            EXPECT_EQ (! factory->getItemNames().isEmpty(), c.hasItems) << label;
        }
    }
}

TEST_F (TarnovexPresetSources, TamperedFactoryPackageStartsWithoutFactoryPresets)
{
    installFactoryPackage ("Presets.vq7pkg");
    const auto package = factoryFolder.getChildFile ("Presets.vq7pkg");
    juce::MemoryBlock bytes;
    ASSERT_TRUE (package.loadFileAsData (bytes));
    auto* data = static_cast<char*> (bytes.getData());
    // Flips one bit in the middle and keeps the size, so 0x41 would become 0x61. XOR with a
    // non-zero value is certain to change the byte.
    data[bytes.getSize() / 2] ^= 0x20;
    ASSERT_TRUE (package.replaceWithData (bytes.getData(), bytes.getSize()));

    const auto processor = createProcessor();
    auto& plugin = processor->getPlugin();

    auto* factory = plugin.getContentSlots().getFactoryContentSource (0);
    // The source itself still exists, as for the unreadable package in FactoryPackageChoice; it
    // just lists and loads nothing, and the plug-in keeps its initial preset name.
    ASSERT_NE (factory, nullptr);
    EXPECT_TRUE (factory->getItemNames().isEmpty());
    EXPECT_FALSE (factory->loadItem ("Kick Weight"));
    EXPECT_EQ (textOf (plugin, ParameterManager::presetNameIndex), "- Init -");
}

TEST_F (TarnovexPresetSources, UserFoldersComeBackAfterARestart)
{
    const auto samples = getFolder().getChildFile ("My Samples");
    ASSERT_TRUE (samples.createDirectory());
    juce::String id;

    {
        // The block ends this instance before the next one starts. The settings file is checked
        // while it is still alive, so the folder must be stored when it is added, not at shutdown.
        const auto processor = createProcessor();
        auto* source = processor->getPlugin().getUserContentPaths().addUserPathContent (samples, { ".wav" }, 0);
        ASSERT_NE (source, nullptr);
        id = source->getName();
        EXPECT_TRUE (processor->getPlugin().getSettingsDirectory (0).getChildFile (".userpaths").existsAsFile());
    }

    const auto processor = createProcessor();
    const auto sources = processor->getPlugin().getUserContentPaths().getUserPathContents (0);
    ASSERT_EQ (sources.size(), 1);
    EXPECT_EQ (sources[0]->getName(), id);
    // Compares pointers: looking the folder up must give the very object in the list, not a second
    // one for the same path.
    EXPECT_EQ (processor->getPlugin().getUserContentPaths().findUserPathContent (samples), sources[0]);
}

TEST_F (TarnovexPresetSources, UserTagsOfAFactoryPresetSurviveAReloadAndARestart)
{
    installFactoryPackage ("Presets.vq7pkg");
    juce::StringArray ownTags;

    // Each step as the browser takes it: the item's tags are edited whole, and "Reload" rescans the source.
    const auto tagKickWeight = [] (ContentSource& factory, const juce::String& tag)
    {
        // Finds the item anew on each call and adds to the tags it has then. ASSERT leaves only
        // the lambda, not the test.
        auto* item = factory.findItem ("Kick Weight");
        ASSERT_NE (item, nullptr);
        auto tags = item->attributes.tags;
        tags.add (tag);
        ASSERT_TRUE (item->setTags (tags)) << tag;
        factory.rebuildItems (false);
    };

    {
        const auto processor = createProcessor();
        auto* factory = processor->getPlugin().getContentSlots().getFactoryContentSource (0);
        ASSERT_NE (factory, nullptr);
        factory->rebuildItems (false);
        ownTags = factory->findItem ("Kick Weight")->attributes.tags;
        // The package's own tags must not be empty, or the final check could not show that they
        // survive beside the user's.
        ASSERT_FALSE (ownTags.isEmpty());

        tagKickWeight (*factory, "Mine");
        factory->rebuildItems (true);
        EXPECT_FALSE (factory->getContentTags().contains ("Mine")) << "a user tag is not the package's own";
        // Added to whatever the reload left: had "Mine" been lost there, this would store the own
        // tags plus "Second" only, and the check after the restart would fail.
        tagKickWeight (*factory, "Second");
    }

    const auto processor = createProcessor();
    auto* factory = processor->getPlugin().getContentSlots().getFactoryContentSource (0);
    ASSERT_NE (factory, nullptr);
    factory->rebuildItems (false);

    // StringArray compares in order, so the own tags must come first, then the user's in the order
    // they were given.
    auto expected = ownTags;
    expected.addArray ({ "Mine", "Second" });
    EXPECT_EQ (factory->findItem ("Kick Weight")->attributes.tags, expected);
}
