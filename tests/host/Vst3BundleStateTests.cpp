/*
 * Changes one parameter in a hosted instance, carries its state to a second one and expects that
 * one to save exactly the same bytes.
 */
#include <gtest/gtest.h>

#include "support/HostedPlugin.h"

namespace
{
// Returns null when no parameter has the name; names are compared after a cut to 100 characters.
juce::AudioProcessorParameter* findParameterByName (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (100) == name)
            return parameter;

    return nullptr;
}
} // namespace

TEST (BuiltBundleState, StateTravelsToASecondInstanceAndComesBackIdentical)
{
    juce::String error;
    const auto first = HostedPlugin::load (44100.0, 512, error);
    ASSERT_NE (first, nullptr) << error;
    const auto second = HostedPlugin::load (44100.0, 512, error);
    ASSERT_NE (second, nullptr) << error;

    auto* firstBoost = findParameterByName (*first, "Low Boost");
    ASSERT_NE (firstBoost, nullptr);
    firstBoost->setValueNotifyingHost (0.7f);

    // The hosted instance hands parameter changes to the plug-in with its next audio block.
    first->prepareToPlay (44100.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    juce::MidiBuffer midi;
    first->processBlock (buffer, midi);

    // The second instance's own state is kept for comparison: if it already equalled the first's,
    // the final check would pass without anything being loaded.
    juce::MemoryBlock state, untouched;
    first->getStateInformation (state);
    second->getStateInformation (untouched);
    ASSERT_GT (state.getSize(), 1u);
    ASSERT_NE (state, untouched) << "the changed parameter shows in the state";

    second->setStateInformation (state.getData(), (int) state.getSize());

    juce::MemoryBlock again;
    // The second instance never processes a block, so the loaded state must show without one.
    second->getStateInformation (again);
    EXPECT_EQ (again, state);
}
