#include <gtest/gtest.h>

#include "support/HostedPlugin.h"

namespace
{
/** Parameter name -> value text of the preset and not-presetable parts of a state document. */
juce::StringPairArray readValues (const juce::XmlElement& state)
{
    juce::StringPairArray values;

    for (const auto* part : { "ParametersState", "NotPresetableParams" })
    {
        const auto* holder = state.getChildByName (part);
        const auto* preset = holder != nullptr ? holder->getChildByName ("Preset") : nullptr;
        const auto* parameters = preset != nullptr ? preset->getChildByName ("Parameters") : nullptr;

        if (parameters != nullptr)
            for (const auto* parameter : parameters->getChildIterator())
                values.set (parameter->getStringAttribute ("name"), parameter->getStringAttribute ("value"));
    }

    return values;
}
} // namespace

TEST (BuiltBundleMidi, AMappedControllerMovesItsParameterAndNoOther)
{
    juce::String error;
    const auto plugin = HostedPlugin::load (44100.0, 256, error);
    ASSERT_NE (plugin, nullptr) << error;

    // Controller 20 drives "Low Boost"; nothing else is mapped.
    juce::XmlElement state ("PluginState");
    state.setAttribute ("application", "Tarnovex");
    auto* map = state.createNewChildElement ("MidiControlMap");
    map->setAttribute ("name", "Tarnovex");
    auto* assignment = map->createNewChildElement ("assign");
    assignment->setAttribute ("CC", 20);
    assignment->setAttribute ("param", "Low Boost");
    HostedPlugin::setPluginState (*plugin, state);

    const auto before = HostedPlugin::readPluginState (*plugin);
    ASSERT_NE (before, nullptr);
    ASSERT_NE (before->getChildByName ("MidiControlMap"), nullptr);
    ASSERT_NE (before->getChildByName ("MidiControlMap")->getChildByName ("assign"), nullptr)
        << "the map arrived: " << before->toString();
    auto valuesBefore = readValues (*before);
    ASSERT_EQ (valuesBefore["Low Boost"], "0");

    plugin->prepareToPlay (44100.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 21, 90), 0); // held by nothing
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 20, 64), 100);
    plugin->processBlock (buffer, midi);
    plugin->releaseResources();

    // JUCE 7.0.5's VST3 host hands the plug-in's output parameter changes to the edit controller but keeps its
    // own cached parameter values, so the value is read from the plug-in's state instead.
    const auto after = HostedPlugin::readPluginState (*plugin);
    ASSERT_NE (after, nullptr);
    const auto valuesAfter = readValues (*after);
    EXPECT_NEAR (valuesAfter["Low Boost"].getDoubleValue(), 10.0 * 64.0 / 127.0, 1.0e-4);

    valuesBefore.set ("Low Boost", valuesAfter["Low Boost"]);
    EXPECT_EQ (valuesAfter, valuesBefore) << "only the mapped parameter moved";
}
