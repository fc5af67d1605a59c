#pragma once

#include <array>
#include <optional>
#include <vector>

#include <juce_dsp/juce_dsp.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "core/SampleRateConstants.h"
#include "core/parameters/Parameter.h"
#include "product/EqCircuitModel.h"
#include "product/RtaEngine.h"
#include "ui/UiColourIds.h"

class TarnovexCore;
class TarnovexParameterManager;

/** The analyser panel: the equaliser's response curve and the spectra of the input and the output signal over a
    twelve-octave frequency grid, with a cross-hair read-out of frequency and level under the mouse.

    The response comes from an impulse through the view's own circuit model at 44100 Hz, which follows parameters 0
    to 12; the spectra come from the core's capture blocks through two spectrum engines, one per resolution. Lives on
    the message thread; the only data it shares with the audio thread are the core's captures and their ready flags.
*/
class AnalyzerComp : public juce::Component, public Parameter::Listener
{
public:
    /** Set by the view on itself at construction; a skin may replace them. */
    enum ColourIds
    {
        backgroundColourId = UiColourIds::analyserFirst,
        gridColourId = UiColourIds::analyserFirst + 1,
        responseColourId = UiColourIds::analyserFirst + 2,
        outputColourId = UiColourIds::analyserFirst + 3,
        inputColourId = UiColourIds::analyserFirst + 4,
        textColourId = UiColourIds::analyserFirst + 5
    };

    /** The read-out drawn while the mouse hovers over the plot. */
    struct Readout
    {
        juce::String frequencyText, levelText;
        juce::Rectangle<float> box; // the translucent box behind both texts
        juce::Rectangle<float> frequencyArea, levelArea;
    };

    /** The core and the parameters must outlive the view. Listens to parameters 0 to 17 until destroyed. */
    AnalyzerComp (TarnovexCore& core, TarnovexParameterManager& parameters);
    ~AnalyzerComp() override;

    //==============================================================================
    /** Message thread, from the editor's timer, or a host's thread that builds the editor while it holds the message
        thread off. Takes the captures the core has completed and, while the view is
        visible, refreshes the response and the spectra. */
    void update();

    /** Message thread. Switch one curve on or off; switching a spectrum off empties it. */
    void setInputVisible (bool shouldShow);
    void setOutputVisible (bool shouldShow);
    void setResponseVisible (bool shouldShow);

    /** The skin's font for the labels and the read-out. */
    void setFont (const juce::Font& newFont);

    /** The curves' stroke width, in pixels. */
    void setStrokeThickness (float newThickness);

    juce::Rectangle<int> getPlotArea() const noexcept { return plotArea; }

    /** The read-out for the current mouse position; nothing while the mouse is outside the plot. */
    std::optional<Readout> getReadout() const;

    //==============================================================================
    /** Message thread: the asynchronous delivery of a parameter change. */
    void parameterChanged (Parameter* parameter) override;

    void resized() override;
    void paint (juce::Graphics& g) override;
    void mouseMove (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;

    static constexpr int firstListenedParameter = 0, lastListenedParameter = 17;

private:
    static constexpr int responseOrder = 12, responseSize = 1 << responseOrder, numDisplayPoints = 2048;
    static constexpr float responseSpanDb = 48.0f, spectrumSpanDb = 60.0f;

    void computeResponse();
    void updateSpectra (bool inputTaken, bool outputTaken);
    void buildResponsePath();
    void buildSpectrumPaths();
    void renderCurves();
    void drawGrid();
    void hoverAt (juce::Point<int> position);
    void refreshSpectra();
    void analyse (RtaEngine::Signal signal, unsigned int elapsedMs);

    double frequencyAt (double position) const noexcept;
    float gridPosition (double note) const noexcept;

    TarnovexCore& core;
    TarnovexParameterManager& parameters;

    SampleRateConstants constants; // fixed at 44100 Hz, declared before the model that reads it
    EqCircuitModel model;

    juce::Font font;
    juce::uint32 currentMs = 0, previousMs = 0;
    float strokeThickness = 1.0f;
    bool isHovering = false;
    juce::Point<int> mousePosition;
    bool showInput = true, showOutput = true, showResponse = true, isResponseDirty = true;

    float axisStartNote = 0.0f, axisSpanNotes = 0.0f;

    juce::dsp::FFT responseFft { responseOrder };
    std::vector<float> responseBuffer;
    std::array<float, numDisplayPoints> responseDb {};
    std::array<int, numDisplayPoints> responseBins {};

    RtaEngine lowResolution { 10 }, highResolution { 12 };
    RtaEngine* engine = &highResolution; // one of the two above

    juce::Image gridImage, curvesImage;
    juce::Path responsePath, outputPath, inputPath;

    juce::Rectangle<int> plotArea;
    int plotWidth = 0, plotHeight = 0;
    float margin = 0.0f, sideMargin = 0.0f;
    std::vector<float> columnFrequencies; // normalised to 22050 Hz, one per plot column

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnalyzerComp)
};
