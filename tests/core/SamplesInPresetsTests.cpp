/*
 * Checks that two samples and a nested pattern come back after a trip through a preset file,
 * through the host state or through undo, and that a preset without them clears what was there. A
 * test calls loadKit(), stores or replaces the state, and then compares the outcome, mostly
 * through showsKit(). The WAV files are written while the fixture is constructed and the processor
 * follows in SetUp(), so both exist before a test body runs.
 */
#include <gtest/gtest.h>

#include "core/parameters/Preset.h"
#include "support/SamplerPlugin.h"
#include "support/TestSamples.h"

namespace
{
class SamplesInPresets : public SamplerPluginTest
{
protected:
    void SetUp() override { processor = createSampler(); }

    SamplerPlugin& plugin() const { return sampler (*processor); }

    /** The kit: a 1000-sample "Kick" in slot A, a 2000-sample "Snare" in slot B and the pattern "Groove". */
    void loadKit()
    {
        auto& slots = plugin().getSampleSlots();
        // The ASSERT macros need a void function, and a failed load leaves only this helper, not
        // the test that called it.
        ASSERT_TRUE (slots.loadSample (0, ItemAttributes::forFile (kick), true, {}));
        ASSERT_TRUE (slots.loadSample (1, ItemAttributes::forFile (snare), true, {}));
        plugin().setItemAttributes (SamplerPlugin::patternSlot, { { "Funk" }, "Ann", "", "/patterns/Groove" });
        plugin().setContentName ("Groove", SamplerPlugin::patternSlot);
    }

    /** Empties both sample slots and gives the pattern slot another item. */
    void forgetKit()
    {
        // Loading default attributes is how a slot is emptied here; there is no separate unload
        // call.
        for (int slot = 0; slot < 2; ++slot)
            plugin().getSampleSlots().loadSample (slot, {}, true, {});

        plugin().setItemAttributes (SamplerPlugin::patternSlot, { {}, {}, {}, "/patterns/Other" });
        plugin().setContentName ("Other", SamplerPlugin::patternSlot);
    }

    /** The kit as loadKit() left it, with each sample's digest and what the product received. */
    ::testing::AssertionResult showsKit (SamplerPlugin& p) const
    {
        const auto& slots = p.getSampleSlots();
        const auto pattern = p.getItemAttributes (SamplerPlugin::patternSlot);
        // Mismatches are collected rather than returned at the first one, so a single failure
        // message tells everything that differs.
        juce::StringArray faults;

        if (slots.getDesc (0) != SampleDesc (kick.getFullPathName(), {}))
            faults.add ("slot A holds " + slots.getDesc (0).location + " " + slots.getDesc (0).digest);

        if (slots.getDesc (1) != SampleDesc (snare.getFullPathName(), {}))
            faults.add ("slot B holds " + slots.getDesc (1).location + " " + slots.getDesc (1).digest);

        // The two lengths differ on purpose: samples that arrive in swapped slots would give 2000,
        // 1000 and fail. In the message, juce::Array returns 0 for an index outside the array, so
        // a missing entry reads as 0.
        if (p.receivedLengths != juce::Array<int> { 1000, 2000 })
            faults.add ("the product received " + juce::String (p.receivedLengths[0]) + " and " +
                        juce::String (p.receivedLengths[1]) + " samples");

        if (p.getContentName (SamplerPlugin::patternSlot) != "Groove" || pattern.location != "/patterns/Groove" ||
            pattern.author != "Ann" || pattern.tags != juce::StringArray ("Funk"))
            faults.add ("the pattern is " + p.getContentName (SamplerPlugin::patternSlot) + " at " + pattern.location);

        if (faults.isEmpty())
            return ::testing::AssertionSuccess();

        return ::testing::AssertionFailure() << faults.joinIntoString ("; ");
    }

    const juce::File kick { writeTestWav (getFolder().getChildFile ("Kick.wav"), 440.0f, 1000) };
    const juce::File snare { writeTestWav (getFolder().getChildFile ("Snare.wav"), 220.0f, 2000) };
    std::unique_ptr<PluginAudioProcessor> processor;
};
} // namespace

TEST_F (SamplesInPresets, APresetFileCarriesBothSamplesAndTheNestedPattern)
{
    loadKit();
    const auto file = getFolder().getChildFile ("Kit.spprs");
    Preset saved;
    plugin().storeContent (&saved, 0);
    ASSERT_TRUE (saved.saveToFile (file, plugin().getParameterManager()));

    // Without this step the kit would still be in the plug-in, and showsKit() would pass even if
    // the file had carried nothing.
    forgetKit();
    Preset loaded;
    juce::String error;
    ASSERT_TRUE (loaded.readFile (file, plugin().getParameterManager(), false, error)) << error;
    plugin().loadPresetIntoSlot (&loaded, 0, true, false);

    EXPECT_TRUE (showsKit (plugin()));
}

TEST_F (SamplesInPresets, TheHostStateCarriesThemIntoAnotherInstance)
{
    loadKit();
    juce::MemoryBlock state;
    processor->getStateInformation (state);

    // A new instance has never seen loadKit(), so whatever it shows must come from the state
    // block.
    const auto other = createSampler();
    other->setStateInformation (state.getData(), (int) state.getSize());

    EXPECT_TRUE (showsKit (sampler (*other)));
}

TEST_F (SamplesInPresets, APresetWithoutTheListsEmptiesTheSlotsAndResetsThePattern)
{
    loadKit();
    // Only the name is set. The slots must end up empty rather than keep the samples of the kit
    // loaded before.
    Preset bare;
    bare.name = "Bare";
    plugin().loadPresetIntoSlot (&bare, 0, true, false);

    EXPECT_EQ (plugin().getSampleSlots().getDesc (0), SampleDesc());
    EXPECT_EQ (plugin().getSampleSlots().getDesc (1), SampleDesc());
    // An emptied slot reaches the product as length 0, so the kit's 1000, 2000 becomes 0, 0.
    EXPECT_EQ (plugin().receivedLengths, juce::Array<int> ({ 0, 0 }));
    EXPECT_EQ (plugin().getContentName (SamplerPlugin::patternSlot), "- No Pattern -");
    EXPECT_EQ (plugin().getItemAttributes (SamplerPlugin::patternSlot).location, "");
}

TEST_F (SamplesInPresets, UndoingAPresetLoadBringsTheEarlierSamplesBack)
{
    loadKit();
    // Drops whatever loadKit() recorded, so that canUndo() below can only be true because of the
    // preset load, and the single undo() has to reverse exactly that.
    plugin().getUndoHistory().clear();
    Preset bare;
    bare.name = "Bare";
    plugin().loadPresetIntoSlot (&bare, 0, true, false);
    ASSERT_TRUE (plugin().getUndoHistory().canUndo());

    plugin().getUndoHistory().undo();

    EXPECT_TRUE (showsKit (plugin()));
}
