#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

#include "core/BasePlugin.h"
#include "core/host/PluginAudioProcessor.h"
#include "core/parameters/ParameterManager.h"
#include "support/MessageLoop.h"

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

juce::MemoryBlock stateOf (PluginAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

/** The same stereo noise every time, through the processor; returns the output. */
juce::AudioBuffer<float> runNoise (PluginAudioProcessor& processor)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    juce::Random random (7);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (channel, i, random.nextFloat() - 0.5f);

    processor.processBlock (buffer, midi);
    return buffer;
}

bool sameSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < blockSize; ++i)
            if (a.getSample (channel, i) != b.getSample (channel, i))
                return false;

    return true;
}

/** Runs the job on several threads at once, as hosts do, while this thread goes on running the message loop that
    the plug-in's host-thread calls wait for. */
void runOnThreadsAtOnce (int numThreads, const std::function<void (int)>& job)
{
    std::atomic<int> waiting { numThreads }, done { 0 };
    std::vector<std::thread> threads;

    for (int i = 0; i < numThreads; ++i)
    {
        threads.emplace_back (
            [&, i]
            {
                --waiting;
                while (waiting.load() > 0)
                    std::this_thread::yield();

                job (i);
                ++done;
            });
    }

    EXPECT_TRUE (MessageLoop::pumpUntil ([&done, numThreads] { return done.load() == numThreads; }, 60000));

    for (auto& thread : threads)
        thread.join();
}

void setText (PluginAudioProcessor& processor, const char* name, const char* text)
{
    auto* parameter = processor.getPlugin().getParameterManager().getParameterByName (name);
    ASSERT_NE (parameter, nullptr) << name;
    parameter->setValueFromText (text, true);
}
} // namespace

// Hosts build instances on several threads at once, and instances share the parsed documents and filter tables
// they all read.
TEST (PluginAudioProcessorParallel, InstancesBuiltOnSeveralThreadsAtOnceStartAlikeAndStayApart)
{
    PluginAudioProcessor reference;
    const auto referenceState = stateOf (reference);

    constexpr int numThreads = 4;
    std::vector<std::unique_ptr<PluginAudioProcessor>> processors (numThreads);
    std::vector<juce::AudioBuffer<float>> outputs (numThreads);

    runOnThreadsAtOnce (numThreads,
                        [&processors] (int i) { processors[(size_t) i] = std::make_unique<PluginAudioProcessor>(); });

    for (int i = 0; i < numThreads; ++i)
        EXPECT_EQ (stateOf (*processors[(size_t) i]), referenceState) << "instance " << i;

    runOnThreadsAtOnce (numThreads,
                        [&processors, &outputs] (int i)
                        {
                            auto& processor = *processors[(size_t) i];
                            processor.prepareToPlay (sampleRate, blockSize);
                            setText (processor, "Low Boost", "4");
                            setText (processor, "Mid High Strength", "7");
                            outputs[(size_t) i] = runNoise (processor);
                        });

    // Built last, so the instances above met the new rate's filter table first.
    reference.prepareToPlay (sampleRate, blockSize);
    setText (reference, "Low Boost", "4");
    setText (reference, "Mid High Strength", "7");
    const auto referenceOutput = runNoise (reference);

    for (int i = 0; i < numThreads; ++i)
        EXPECT_TRUE (sameSamples (outputs[(size_t) i], referenceOutput)) << "instance " << i;

    // The first one changes; the rest keep their own values. The modified marks of the preset names arrive on the
    // message thread.
    setText (*processors[0], "Low Boost", "9");
    MessageLoop::pump (100);
    const auto settingsState = stateOf (reference);

    for (int i = 1; i < numThreads; ++i)
        EXPECT_EQ (stateOf (*processors[(size_t) i]), settingsState) << "instance " << i;

    EXPECT_NE (stateOf (*processors[0]), settingsState);
}
