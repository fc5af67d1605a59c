/*
 * Tests how parameters are placed on the slots that the host sees, through template files, the
 * saved state and direct calls. The fixture puts a recording plug-in into a processor; tests
 * change the map through the plug-in and read the outcome from the processor's parameter list, as
 * a host would. A listener type counts name changes and keeps value reports, so tests can check
 * what the host was told. Slots count from 0 in calls, but from 1 in files, in default names and
 * in the texts of mappedSlots.
 */
#include <gtest/gtest.h>

#include "core/HostAutomationMap.h"
#include "core/host/PluginAudioProcessor.h"
#include "support/HostAutomationMaps.h"
#include "support/RecordingPlugin.h"
#include "support/TempFolder.h"

namespace
{
using HostAutomationMaps::mappedSlots;
using HostAutomationMaps::templateText;

/** Stands in for the host: counts parameter-info changes and hears every value report. */
struct HostSide : public juce::AudioProcessorListener, public juce::AudioProcessorParameter::Listener
{
    // Left empty because values are recorded in parameterValueChanged, which hears just the slots
    // this object was added to.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        numInfoChanges += details.parameterInfoChanged ? 1 : 0;
    }
    void parameterValueChanged (int index, float value) override { values.push_back ({ index, value }); }
    void parameterGestureChanged (int, bool) override {}

    int numInfoChanges = 0;
    std::vector<std::pair<int, float>> values;
};

class HostAutomationMapTest : public TempFolderTest
{
protected:
    // The slot counts from 0 and must exist: outside the range JUCE's array returns a null
    // pointer, which is dereferenced here.
    juce::AudioProcessorParameter& hostParameter (int slot) const { return *processor.getParameters()[slot]; }
    Parameter* param (int index) const { return &plugin.parameter (index); }

    /** A template file in the test's folder. */
    juce::File writeTemplate (const juce::String& name, const juce::String& text) const
    {
        const auto file = getFolder().getChildFile (name);
        // An ASSERT macro returns without a value, so it cannot stand in a function that returns
        // one.
        EXPECT_TRUE (file.replaceWithText (text));
        return file;
    }

    /** Loads the file and returns the error, empty when the load succeeded. */
    juce::String load (const juce::File& file)
    {
        juce::String error;
        // Ties the result to the text: a load succeeds exactly when it leaves no error. Tests can
        // therefore check the returned string alone.
        const auto loaded = plugin.loadHostAutomationMap (file, error);
        EXPECT_EQ (loaded, error.isEmpty()) << file.getFileName();
        return error;
    }

    // The processor takes ownership of the plug-in. It must stay declared before the reference
    // below, because members are initialised in the order of their declaration.
    PluginAudioProcessor processor { std::make_unique<RecordingPlugin> (true) };
    RecordingPlugin& plugin = static_cast<RecordingPlugin&> (processor.getPlugin());
};
} // namespace

TEST_F (HostAutomationMapTest, TemplatesAndTheStateCarryTheMapAndTheHostNamesFollowIt)
{
    ASSERT_EQ (processor.getParameters().size(), BasePlugin::maxHostSlots);
    ASSERT_TRUE (mappedSlots (plugin).isEmpty()) << "a map starts with every slot empty";

    // Slots 0 and 4 appear as index 1 and 5 in the file, and as "1 Switch" and "5 Gain" in the
    // list.
    plugin.assignHostSlot (0, param (RecordingPlugin::switchIndex), false);
    plugin.assignHostSlot (4, param (RecordingPlugin::gainIndex), false);
    const auto file = getFolder().getChildFile ("Live.xxautomap");
    juce::String error;
    ASSERT_TRUE (plugin.saveHostAutomationMap (file, error)) << error;

    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml")) << text;
    EXPECT_TRUE (text.contains ("\r\n")) << text;
    // With each pair taken out, any single \r or \n left over would be a wrong line ending.
    EXPECT_FALSE (text.replace ("\r\n", "").containsAnyOf ("\r\n")) << "every line ends in \\r\\n";
    EXPECT_TRUE (text.contains (R"(<HostAutomationMap name="RecordingPlugin" ver="0.1.0">)")) << text;
    EXPECT_TRUE (text.contains (R"(<Slot index="1" param="Switch"/>)")) << "the first slot is index 1";
    EXPECT_TRUE (text.contains (R"(<Slot index="5" param="Gain"/>)")) << text;

    plugin.clearAllHostSlots();
    // Slot 2 is filled to show that a load replaces the map instead of adding to it: afterwards
    // this slot has its default name "Parameter 3" again.
    plugin.assignHostSlot (2, param (RecordingPlugin::modeIndex), false);
    EXPECT_EQ (load (file), "");
    EXPECT_EQ (mappedSlots (plugin), juce::StringArray ("1 Switch", "5 Gain"));
    EXPECT_EQ (hostParameter (4).getName (100), "Gain");
    EXPECT_EQ (hostParameter (2).getName (100), "Parameter 3");

    juce::MemoryBlock block;
    processor.getStateInformation (block);
    // A second processor with an empty map, so the mapping found in it can only have come from the
    // state block.
    PluginAudioProcessor restored { std::make_unique<RecordingPlugin> (true) };
    restored.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (mappedSlots (restored.getPlugin()), juce::StringArray ("1 Switch", "5 Gain"));
    EXPECT_EQ (restored.getParameters()[4]->getName (100), "Gain");

    const auto state = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (state, nullptr);
    juce::StringArray tags;

    for (auto* child : state->getChildIterator())
        tags.add (child->getTagName());

    // The comparison covers the order of the elements as well as their presence.
    EXPECT_EQ (tags, juce::StringArray ("ParametersState", "NotPresetableParams", "MidiControlMap", "HostAutomationMap",
                                        "Editor"));
}

TEST_F (HostAutomationMapTest, ADamagedOrForeignTemplateChangesNothingAndSaysWhy)
{
    // This mapping is the witness: after each refused load it must still be the only one.
    plugin.assignHostSlot (1, param (RecordingPlugin::gainIndex), false);

    // In order: another product's name, no name, XML that breaks off, a different root element and
    // an empty file. All but the last ask for "Mode" at 1, so a load that was applied in part
    // would show in the map.
    const struct
    {
        const char* name;
        juce::String text;
    } badTemplates[] = {
        { "other.xxautomap", templateText ("OtherProduct", { { "1", "Mode" } }) },
        { "unnamed.xxautomap", "<HostAutomationMap><Slot index=\"1\" param=\"Mode\"/></HostAutomationMap>" },
        { "broken.xxautomap", "<HostAutomationMap name=\"RecordingPlugin\"><Slot index=\"1\" param=\"Mode\"" },
        { "midi.xxautomap", "<MidiControlMap name=\"RecordingPlugin\"><assign CC=\"1\" param=\"Mode\"/>"
                            "</MidiControlMap>" },
        { "empty.xxautomap", "" },
    };

    for (const auto& bad : badTemplates)
    {
        const auto error = load (writeTemplate (bad.name, bad.text));
        EXPECT_TRUE (error.contains (bad.name)) << bad.name << ": " << error;
        EXPECT_EQ (mappedSlots (plugin), juce::StringArray ("2 Gain")) << bad.name;
    }

    // A file that does not exist is reported by name too, and leaves the map alone.
    EXPECT_TRUE (load (getFolder().getChildFile ("missing.xxautomap")).contains ("missing.xxautomap"));
    EXPECT_EQ (mappedSlots (plugin), juce::StringArray ("2 Gain"));

    // Inside a state document another product's map is skipped as well, while the rest of the state applies.
    auto state = plugin.createStateXml (false);
    state->getChildByName ("HostAutomationMap")->setAttribute ("name", "OtherProduct");
    // Moves the entry from index 2 to 9, so that applying this map would show as "9 Gain".
    state->getChildByName ("HostAutomationMap")->getChildElement (0)->setAttribute ("index", "9");
    // The state was taken before this change. The value going back to 0 proves that the rest of
    // the state was applied although its map was skipped.
    plugin.parameter (RecordingPlugin::gainIndex).setValue (7.0f, true);
    plugin.setStateXml (*state);
    EXPECT_EQ (mappedSlots (plugin), juce::StringArray ("2 Gain"));
    EXPECT_FLOAT_EQ (plugin.parameter (RecordingPlugin::gainIndex).getValue(), 0.0f);
}

TEST_F (HostAutomationMapTest, SlotsArePlacedOneByOneAndWhatCannotBePlacedStaysEmpty)
{
    // This mapping is not in the template and must be gone after the load.
    plugin.assignHostSlot (0, param (RecordingPlugin::delayIndex), false);

    // Entries are taken in order and the first valid one wins: "Mode" stays in slot 2, and both
    // its second entry and "Switch" for slot 2 are dropped. A refused entry does not use up its
    // parameter: "Gain" fails at 0, 513 and "abc" but is placed at 7, and "Switch" is placed at
    // 512.
    const std::vector<std::pair<juce::String, juce::String>> slots {
        { "2", "Mode" },   { "3", "No Such Parameter" },
        { "4", "Hidden" }, // no auto flag
        { "0", "Gain" },   { "513", "Gain" },
        { "abc", "Gain" }, { "6", "Mode" }, // already placed
        { "2", "Switch" },                  // slot already taken
        { "7", "Gain" },   { "512", "Switch" },
    };
    const auto file = writeTemplate ("odd.xxautomap", templateText ("recordingPLUGIN", slots));

    EXPECT_EQ (load (file), "") << "the product's name matches in any letter case";
    EXPECT_EQ (mappedSlots (plugin), juce::StringArray ("2 Mode", "7 Gain", "512 Switch"))
        << "the old mapping is gone; a missing, unautomatable or doubled parameter, an index outside 1 to 512 and an "
           "occupied slot leave their slots empty";
    EXPECT_EQ (hostParameter (2).getName (100), "Parameter 3");
    // Position 511 is the last slot, index 512 in the file.
    EXPECT_EQ (hostParameter (511).getName (100), "Switch");
}

TEST_F (HostAutomationMapTest, AnUnmappedSlotIsNamedByItsNumberAndKeepsItsLastValue)
{
    HostSide host;
    processor.addListener (&host);
    // Value reports come from this slot alone, whereas name changes are heard for the whole
    // processor.
    hostParameter (6).addListener (&host);
    auto& gain = plugin.parameter (RecordingPlugin::gainIndex);

    // Nothing is mapped here, so the slot itself has to keep the value. JUCE's setValue does not
    // notify listeners by itself, so the one report counted below is that of the load.
    hostParameter (6).setValue (0.3f);
    EXPECT_EQ (hostParameter (6).getName (100), "Parameter 7");
    EXPECT_FLOAT_EQ (hostParameter (6).getValue(), 0.3f);
    // The slot still shows 0.3 while the parameter is at 0.8. Mapping them together therefore
    // moves the slot's value, and the host has to hear of it.
    gain.setNormalisedValue (0.8f, true);

    EXPECT_EQ (load (writeTemplate ("gain.xxautomap", templateText ("RecordingPlugin", { { "7", "Gain" } }))), "");
    EXPECT_EQ (hostParameter (6).getName (100), "Gain");
    EXPECT_FLOAT_EQ (hostParameter (6).getValue(), 0.8f);
    EXPECT_EQ (host.numInfoChanges, 1) << "the host is told that names changed";
    ASSERT_EQ (host.values.size(), 1u) << "and the value that moved with them";
    EXPECT_FLOAT_EQ (host.values[0].second, 0.8f);

    gain.setNormalisedValue (0.6f, true);
    // Cleared after the parameter has moved, so that only reports made by the next load are left
    // to find.
    host.values.clear();
    // The new template fills slot 1 only, which empties slot 7.
    EXPECT_EQ (load (writeTemplate ("mode.xxautomap", templateText ("RecordingPlugin", { { "1", "Mode" } }))), "");
    EXPECT_EQ (hostParameter (6).getName (100), "Parameter 7");
    EXPECT_FLOAT_EQ (hostParameter (6).getValue(), 0.6f) << "the emptied slot keeps the value the host last saw";
    EXPECT_TRUE (host.values.empty()) << "so it has nothing to report";
    EXPECT_EQ (host.numInfoChanges, 2);

    // Once the slot is free again, the host's value stays in it and no longer reaches the
    // parameter it used to drive.
    hostParameter (6).setValue (0.2f);
    EXPECT_FLOAT_EQ (hostParameter (6).getValue(), 0.2f);
    EXPECT_FLOAT_EQ (gain.getNormalisedValue(), 0.6f) << "an unmapped slot moves no parameter";

    // The listener is a local of this test, while the processor belongs to the fixture and
    // outlives it, so both registrations must be undone here.
    hostParameter (6).removeListener (&host);
    processor.removeListener (&host);
}

TEST_F (HostAutomationMapTest, OneSlotPlacedOrFreedTellsTheHostItsNameAndAnyValueThatMoved)
{
    HostSide host;
    processor.addListener (&host);
    // Position 0 is the first free slot, because the map starts empty; the call below is expected
    // to pick it.
    hostParameter (0).addListener (&host);
    auto& gain = plugin.parameter (RecordingPlugin::gainIndex);
    // Set before the parameter is placed, so that the slot's value changes at the moment of
    // placing and gives exactly one report.
    gain.setNormalisedValue (0.8f, true);

    plugin.assignParameterToFreeHostSlot (&gain, true);
    EXPECT_EQ (hostParameter (0).getName (100), "Gain");
    EXPECT_EQ (host.numInfoChanges, 1);
    ASSERT_EQ (host.values.size(), 1u);
    EXPECT_FLOAT_EQ (host.values[0].second, 0.8f);

    // Freeing the slot changes its name but not its value: the count of name changes goes from 1
    // to 2, and the single value report stays the only one.
    plugin.removeParameterFromHostSlot (&gain);
    EXPECT_EQ (hostParameter (0).getName (100), "Parameter 1");
    EXPECT_FLOAT_EQ (hostParameter (0).getValue(), 0.8f);
    EXPECT_EQ (host.numInfoChanges, 2);
    EXPECT_EQ (host.values.size(), 1u) << "the freed slot keeps its value, so nothing moved";

    hostParameter (0).removeListener (&host);
    processor.removeListener (&host);
}

TEST (HostAutomationMapOff, TarnovexWritesNoMapAndIgnoresOneInAState)
{
    // Made without a plug-in handed in, the processor brings its own, whose slots are already
    // filled.
    PluginAudioProcessor processor;
    auto& plugin = processor.getPlugin();
    const auto slotsBefore = mappedSlots (plugin);
    ASSERT_EQ (slotsBefore[0], "1 Low Boost");

    auto state = plugin.createStateXml (false);
    EXPECT_EQ (state->getChildByName ("HostAutomationMap"), nullptr);

    // This plug-in writes no map, so one is added by hand. The state element takes ownership of
    // the child, hence the release. If the map were applied, slot 1 would change from "Low Boost"
    // to "Active".
    state->addChildElement (juce::parseXML (templateText ("Tarnovex", { { "1", "Active" } })).release());
    plugin.setStateXml (*state);
    EXPECT_EQ (mappedSlots (plugin), slotsBefore);
}
