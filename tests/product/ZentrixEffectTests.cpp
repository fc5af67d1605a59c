/*
 * Checks how an audio block is divided at the positions of its MIDI events. LoggingTarnovex puts
 * in a core and a MIDI hook that share a single StringArray, so the log shows sub-blocks and
 * events in the order they happened. SetUp() builds the processor around it and assigns a
 * controller to parameter 0; runBlock() then sends a silent buffer with events through
 * processBlock() and hands back the entries for comparison.
 */
#include <gtest/gtest.h>
#include <vector>

#include "core/MidiControl.h"
#include "core/parameters/ParameterManager.h"
#include "product/TarnovexCore.h"
#include "support/TarnovexBundleTest.h"

namespace
{
constexpr int controllerOnLowBoost = 20, unmappedController = 21;
using Events = std::vector<std::pair<int, int>>; // {position, controller}

/** The product whose core and MIDI hook log, in order, each sub-block ("run", its length and the "Low Boost" the
    core has by then) and each event ("cc" and its controller number). */
class LoggingTarnovex : public TarnovexInBundle
{
public:
    using TarnovexInBundle::TarnovexInBundle;

    struct LoggingCore : public TarnovexCore
    {
        LoggingCore (BasePlugin& owner, juce::StringArray& logToUse) : TarnovexCore (owner), log (logToUse) {}

        void processStereo (float* inL, float* inR, float* outL, float* outR, int numSamples, bool bypassed) override
        {
            // Logged before the samples are processed, so the text is the value this sub-block
            // starts with.
            log.add ("run " + juce::String (numSamples) + " at " + plugin.getParameterManager().getParameterText (0));
            TarnovexCore::processStereo (inL, inR, outL, outR, numSamples, bypassed);
        }

        juce::StringArray& log;
    };

    std::unique_ptr<ZentrixEffectCore> createCore() override { return std::make_unique<LoggingCore> (*this, log); }
    void handleMidiEvent (const juce::MidiMessage& message) override
    {
        // Nothing but the log entry happens here; the change to "Low Boost" comes from the
        // assignment in SetUp().
        log.add ("cc " + juce::String (message.getControllerNumber()));
    }

    juce::StringArray log;
};

class ZentrixEffectRoad : public TarnovexBundleTest
{
protected:
    void SetUp() override
    {
        TarnovexBundleTest::SetUp();
        processor = std::make_unique<PluginAudioProcessor> (std::make_unique<LoggingTarnovex> (bundle));
        auto& plugin = processor->getPlugin();
        plugin.getMidiControl().assign (plugin.getParameterManager().getParameter (0), controllerOnLowBoost);
        // A fatal failure in SetUp() keeps the test body from running, so no test goes on without
        // the mapping.
        ASSERT_NE (plugin.getMidiControl().getParameterOn (controllerOnLowBoost), nullptr);
        processor->prepareToPlay (44100.0, 512);
    }

    /** Runs one block with controller events {position, controller}, each setting its controller to 127, and
        returns what the log gained. */
    juce::StringArray runBlock (int numSamples, const Events& events)
    {
        juce::AudioBuffer<float> buffer (2, numSamples);
        buffer.clear();
        juce::MidiBuffer midi;

        for (const auto& [position, controller] : events)
            midi.addEvent (juce::MidiMessage::controllerEvent (1, controller, 127), position);

        auto& log = static_cast<LoggingTarnovex&> (processor->getPlugin()).log;
        // Drops entries from earlier blocks; the return below copies the log, so a later clear
        // leaves the caller's result alone.
        log.clear();
        processor->processBlock (buffer, midi);
        return log;
    }

    std::unique_ptr<PluginAudioProcessor> processor;
};
} // namespace

TEST_F (ZentrixEffectRoad, EventsCutTheBlockAtTheirPositionsAndTakeEffectFromThere)
{
    struct BlockCase
    {
        const char* name;
        int numSamples;
        Events events;
        juce::StringArray expected;
    };

    // Every case starts with "Low Boost" at 0; the controller sets it to 10.
    const BlockCase cases[] = {
        { "no events", 512, {}, { "run 512 at 0" } },
        { "an event at p", 512, { { 100, controllerOnLowBoost } }, { "run 100 at 0", "cc 20", "run 412 at 10" } },
        { "an event at 0 runs no empty sub-block", 512, { { 0, controllerOnLowBoost } }, { "cc 20", "run 512 at 10" } },
        { "events at one position are handled together",
          512,
          { { 300, unmappedController }, { 300, controllerOnLowBoost } },
          { "run 300 at 0", "cc 21", "cc 20", "run 212 at 10" } },
    };

    auto& lowBoost = *processor->getPlugin().getParameterManager().getParameter (0);

    for (const auto& c : cases)
    {
        // The previous case may have left the value at 10, which would spoil the "at 0" entries.
        lowBoost.setValueFromText ("0", true);
        EXPECT_EQ (runBlock (c.numSamples, c.events), c.expected) << c.name;
    }
}

TEST_F (ZentrixEffectRoad, AnEmptyBlockCarriesItsEventsIntoTheNext)
{
    // Nothing can run in zero samples, so the event waits with its position unchanged: the next 64
    // samples are cut into 5 and 59, and the controller counts only from the second part.
    EXPECT_EQ (runBlock (0, { { 5, controllerOnLowBoost } }), juce::StringArray());
    EXPECT_EQ (runBlock (64, {}), juce::StringArray ({ "run 5 at 0", "cc 20", "run 59 at 10" }));
}
