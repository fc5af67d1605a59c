/*
 * Takes a sampler plug-in through its two kinds of map: host automation slots and MIDI controller
 * assignments. The first test saves a slot layout through the settings menu, loads it over a
 * different one, offers two unusable files and finally carries the layout to a second instance in
 * the host state. The second test sends controller messages from another thread and checks that
 * both linked pans move and that the host is told of the partner's change. SetUp() gives every
 * test a fresh processor, and the helpers reach the product, its parameters and its menu through
 * it.
 */
#include <gtest/gtest.h>
#include <thread>

#include "editor/SettingsMenu.h"
#include "support/HostAutomationMaps.h"
#include "support/MessageLoop.h"
#include "support/SamplerPlugin.h"

namespace
{
using HostAutomationMaps::mappedSlots;
using Index = SamplerPlugin::Index;

/** Hears what the host hears of one host parameter. */
struct HostParameterValues : public juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float value) override { values.push_back (value); }
    void parameterGestureChanged (int, bool) override {}

    std::vector<float> values;
};

class SamplerMaps : public SamplerPluginTest
{
protected:
    void SetUp() override { processor = createSampler(); }

    SamplerPlugin& product() const { return sampler (*processor); }
    Parameter& param (Index index) const { return *product().getParameterManager().getParameter (index); }
    SettingsMenu& menu() const { return product().editor().getSettingsMenu(); }

    std::unique_ptr<PluginAudioProcessor> processor;
};
} // namespace

TEST_F (SamplerMaps, AnAutomationTemplateTravelsThroughTheMenuAndTheHostStateAndABadOneChangesNothing)
{
    const auto map = SettingsMenu::MapFile::automationMap;
    // Slots count from zero in the calls and from one in this text: slot 0 reads "1 Pan Right" and
    // slot 6 reads "7 Gain".
    const juce::StringArray stage { "1 Pan Right", "7 Gain" };
    ASSERT_TRUE (mappedSlots (product()).isEmpty()) << "the map fills the slots, not the start-up";
    product().assignHostSlot (0, &param (Index::panRightIndex), false);
    product().assignHostSlot (6, &param (Index::gainIndex), false);
    menu().saveMap (map, getFolder().getChildFile ("Stage"));
    const auto saved = getFolder().getChildFile ("Stage.spautomap");
    ASSERT_TRUE (saved.existsAsFile()) << "the template gets the product's extension";

    // A different layout is put in place first, so the load has to bring back both saved slots and
    // also drop the mode from slot 1.
    product().clearAllHostSlots();
    product().assignHostSlot (1, &param (Index::modeIndex), false);
    ASSERT_TRUE (menu().loadMap (map, saved));
    EXPECT_EQ (mappedSlots (product()), stage);
    EXPECT_EQ (processor->getParameters()[6]->getName (100), "Gain");

    // Another product with parameters of the same names writes a real template of its own.
    const auto foreign = getFolder().getChildFile ("Foreign.xxautomap");
    {
        PluginAudioProcessor other { std::make_unique<RecordingPlugin> (true) };
        juce::String error;
        ASSERT_TRUE (other.getPlugin().saveHostAutomationMap (foreign, error)) << error;
    }

    const auto torn = getFolder().getChildFile ("Torn.spautomap");
    // Without its last 40 characters the template has lost its closing tag and no longer parses.
    ASSERT_TRUE (torn.replaceWithText (saved.loadFileAsString().dropLastCharacters (40)));

    for (const auto& bad : { foreign, torn })
    {
        EXPECT_FALSE (menu().loadMap (map, bad)) << bad.getFileName();
        EXPECT_EQ (mappedSlots (product()), stage) << bad.getFileName();
        ASSERT_NE (menu().getDialog(), nullptr) << bad.getFileName();
        EXPECT_EQ (menu().getDialog()->getTitle(), "Load Host Automation Map");
        EXPECT_TRUE (menu().getDialog()->getMessageText().getText().contains (bad.getFileName()));
        // The dialog is closed within the pass, so the next file's check for a dialog can't be met
        // by an old one.
        menu().getDialog()->closeWithAnswer (Vq7::AlertWindow::okButton);
    }

    juce::MemoryBlock state;
    processor->getStateInformation (state);
    const auto second = createSampler();
    second->setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (mappedSlots (sampler (*second)), stage);
    EXPECT_EQ (second->getParameters()[0]->getName (100), "Pan Right");
    // Slot 2 is in neither layout entry, so its name is the generic one, numbered from one.
    EXPECT_EQ (second->getParameters()[2]->getName (100), "Parameter 3");
}

TEST_F (SamplerMaps, AControllerOnEitherPanMovesTheOtherAndTheHostHearsBoth)
{
    const struct
    {
        Index moved, partner;
        // The values are the two ends of the controller range: 127 / 127 gives 1.0 and 0 / 127
        // gives 0.0. The first case leaves both pans at 1.0, so the 0 of the second is a real
        // change.
        int controller, value;
    } cases[] = { { Index::panLeftIndex, Index::panRightIndex, 10, 127 },
                  { Index::panRightIndex, Index::panLeftIndex, 11, 0 } };

    // The product's map starts empty: the host sees the pans once they have slots.
    product().assignHostSlot (0, &param (Index::panLeftIndex), false);
    product().assignHostSlot (1, &param (Index::panRightIndex), false);

    for (const auto& c : cases)
    {
        auto& partner = param (c.partner);
        auto& partnerOnHost = *processor->getParameters()[product().getHostSlotOfParameter (&partner)];
        HostParameterValues host;
        partnerOnHost.addListener (&host);
        product().getMidiControl().assign (&param (c.moved), c.controller);

        // The product's audio road hands controller messages to the map on the audio thread.
        std::thread audio (
            [&] {
                product().getMidiControl().handleController (
                    juce::MidiMessage::controllerEvent (1, c.controller, c.value));
            });
        // The join ends the thread before anything is read, and the pump then runs what it left
        // for the message thread.
        audio.join();
        MessageLoop::pump();

        const auto expected = (float) c.value / 127.0f;
        EXPECT_FLOAT_EQ (param (c.moved).getNormalisedValue(), expected) << c.controller;
        EXPECT_FLOAT_EQ (partner.getNormalisedValue(), expected) << c.controller;
        ASSERT_FALSE (host.values.empty()) << c.controller;
        EXPECT_FLOAT_EQ (host.values.back(), expected) << c.controller;
        // The listener lives on this pass's stack, so it is taken off before it goes out of scope.
        partnerOnHost.removeListener (&host);
    }
}
