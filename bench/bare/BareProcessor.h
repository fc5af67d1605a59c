#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** JUCE's plug-in template with the product's plug-in features (stereo in and out, MIDI in, its window size) and
    nothing else: audio passes through untouched, and the editor paints one line of text. The floor the benchmarks judge
   the product's costs against, built into the bare plug-in (BarePlugin.cpp) and used in process by the benchmarks. */
class BareProcessor : public juce::AudioProcessor
{
public:
    BareProcessor()
        : juce::AudioProcessor (BusesProperties()
                                    .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                    .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    {
    }

    using juce::AudioProcessor::processBlock;
    const juce::String getName() const override { return "Bare"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return new Editor (*this); }
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

private:
    struct Editor : public juce::AudioProcessorEditor
    {
        // The product's window size: a window's own costs (its backing image, clearing, blitting) grow with its area.
        explicit Editor (BareProcessor& processor) : juce::AudioProcessorEditor (processor) { setSize (1180, 381); }

        void paint (juce::Graphics& g) override
        {
            g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
            g.setColour (juce::Colours::white);
            g.setFont (15.0f);
            g.drawFittedText ("Hello World!", getLocalBounds(), juce::Justification::centred, 1);
        }
    };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BareProcessor)
};
