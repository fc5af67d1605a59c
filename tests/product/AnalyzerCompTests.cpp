#include <atomic>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

#include "core/host/PluginAudioProcessor.h"
#include "core/parameters/ParameterManager.h"
#include "product/AnalyzerComp.h"
#include "product/Tarnovex.h"
#include "product/TarnovexCore.h"
#include "support/MessageLoop.h"
#include "support/MouseEvents.h"
#include "support/SineMeasurement.h"
#include "ui/RenderProbe.h"

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 256;
const juce::Colour background (0xff100601);

/** Where a frequency lies on the analyser's axis: twelve octaves from 22050/4096 Hz up to 22050 Hz. */
double axisPosition (double hz)
{
    return std::log2 (hz / (22050.0 / 4096.0)) / 12.0;
}

bool isResponsePixel (juce::Colour c)
{
    return c.getRed() > 100 && c.getRed() > 2 * c.getGreen() && c.getBlue() < 100;
}

bool isInputPixel (juce::Colour c)
{
    return c.getRed() < 100 && c.getGreen() > 150 && c.getBlue() > 150;
}

bool isOutputPixel (juce::Colour c)
{
    return c.getRed() < 100 && c.getGreen() > 150 && c.getBlue() < 80;
}

juce::MouseEvent mouseAt (juce::Component& component, juce::Point<int> position)
{
    return mouseEventFor (component, {}, position.toFloat());
}

/** The product as the host bridge builds it, at 44.1 kHz, with an analyser view of 909 x 250 pixels: a plot of
    831 x 190 pixels whose column 440 reads 440 Hz. */
struct AnalyzerCompTest : public ::testing::Test
{
    AnalyzerCompTest()
    {
        processor.prepareToPlay (sampleRate, blockSize);
        view.setSize (909, 250);
        view.setVisible (true);
    }

    Tarnovex& plugin() { return static_cast<Tarnovex&> (processor.getPlugin()); }
    TarnovexCore& core() { return *static_cast<TarnovexCore*> (plugin().getCore()); }

    /** Sets a parameter and lets its asynchronous delivery reach the view: messages run in the order they were
        posted, so once a message posted afterwards has run, so has the delivery. */
    void set (const char* name, const juce::String& text)
    {
        auto* parameter = plugin().getParameterManager().getParameterByName (name);
        ASSERT_NE (parameter, nullptr) << name;
        parameter->setValueFromText (text, true);

        auto delivered = std::make_shared<bool> (false);
        juce::MessageManager::callAsync ([delivered] { *delivered = true; });
        ASSERT_TRUE (MessageLoop::pumpUntil ([&] { return *delivered; })) << name;
    }

    /** Processes one block of a stereo sine, continuing its phase. */
    void playBlock (double hz)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            const auto sample = 0.25f * (float) std::sin (juce::MathConstants<double>::twoPi * hz *
                                                          (double) samplePosition++ / sampleRate);
            block.setSample (0, i, sample);
            block.setSample (1, i, sample);
        }
        processor.processBlock (block, midi);
    }

    /** Plays a stereo sine until both captures hold a completed block. */
    void playUntilCaptured (double hz)
    {
        for (int n = 0; n < 200 && ! (core().getInputCapture().isReady() && core().getOutputCapture().isReady()); ++n)
            playBlock (hz);

        ASSERT_TRUE (core().getInputCapture().isReady());
        ASSERT_TRUE (core().getOutputCapture().isReady());
    }

    /** Analyses captures until the input spectrum shows, ten at most. It takes two at least: each update draws the
        held spectrum as it stood before that update. It may take more on a loaded machine, where a pause of a few
        hundred milliseconds between updates decays the held spectrum to nothing. */
    void showSpectraOf (double hz)
    {
        for (int round = 0; round < 10 && (round < 2 || countPixels (render(), isInputPixel) == 0); ++round)
        {
            playUntilCaptured (hz);
            view.update();
        }
    }

    juce::Image render()
    {
        juce::Image image (juce::Image::ARGB, view.getWidth(), view.getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        view.paintEntireComponent (g, true);
        return image;
    }

    int countPixels (const juce::Image& image, bool (*matches) (juce::Colour)) const
    {
        int count = 0;
        const auto plot = view.getPlotArea();
        for (int y = plot.getY(); y < plot.getBottom(); ++y)
            for (int x = plot.getX(); x < plot.getRight(); ++x)
                count += matches (image.getPixelAt (x, y)) ? 1 : 0;
        return count;
    }

    /** The image column of a frequency. */
    int columnOf (double hz) const
    {
        const auto plot = view.getPlotArea();
        return plot.getX() + (int) std::lround (axisPosition (hz) * plot.getWidth());
    }

    /** The row where the response curve crosses a column: its reddest pixel. */
    int responseRowAt (const juce::Image& image, int x) const
    {
        const auto plot = view.getPlotArea();
        int bestRow = -1, bestRedness = 0;
        for (int y = plot.getY(); y < plot.getBottom(); ++y)
        {
            const auto c = image.getPixelAt (x, y);
            const auto redness = isResponsePixel (c) ? c.getRed() - c.getGreen() : 0;
            if (redness > bestRedness)
            {
                bestRedness = redness;
                bestRow = y;
            }
        }
        return bestRow;
    }

    /** The image row of a response level, from the scale's +24 dB at the plot's top to -24 dB at its bottom. */
    double rowOfLevel (double decibels) const
    {
        const auto plot = view.getPlotArea();
        return plot.getY() + (24.0 - decibels) / 48.0 * plot.getHeight();
    }

    PluginAudioProcessor processor;
    AnalyzerComp view { core(), plugin().getTarnovexParameterManager() };
    juce::int64 samplePosition = 0;
    juce::AudioBuffer<float> block { 2, blockSize };
    juce::MidiBuffer midi;
};
} // namespace

TEST_F (AnalyzerCompTest, FlatSettingDrawsTheResponseAlongTheCentreOverTheWholeAxis)
{
    view.update();
    const auto image = render();
    const auto plot = view.getPlotArea();
    const auto centre = plot.getY() + plot.getHeight() / 2;

    // Flat to within a pixel (a quarter of a decibel) up to 20 kHz; the oversampling filters bend it down a little
    // in the last third of an octave.
    for (int x = plot.getX(); x < plot.getRight(); ++x)
        EXPECT_NEAR (responseRowAt (image, x), centre, x <= columnOf (20000.0) ? 1 : 12) << "column " << x;
}

TEST_F (AnalyzerCompTest, BoostedResponseMatchesASineMeasuredThroughASeparateModel)
{
    set ("Low Boost", "10");
    set ("Low Frequency", "100");
    set ("Mid Low Strength", "10");
    set ("Mid Low Frequency", "1k");
    set ("Mid High Strength", "5");
    set ("Mid High Frequency", "5k");
    view.update();
    const auto image = render();

    SampleRateConstants constants;
    constants.init (sampleRate);
    EqCircuitModel reference (constants);
    reference.setLowBoost (1.0);
    reference.setLowAttenuation (0.0);
    reference.setLowFrequency (3);
    reference.setMidLowMode (true);
    reference.setMidLowStrength (1.0);
    reference.setMidLowBandwidth (0.0);
    reference.setMidLowFrequency (4);
    reference.setMidHighMode (true);
    reference.setMidHighStrength (0.5);
    reference.setMidHighBandwidth (0.0);
    reference.setMidHighFrequency (2);
    reference.setHighAttenuation (0.0);
    reference.setHighFrequency (1);
    reference.prepare (false);

    for (const double hz : { 20.0, 1000.0, 5000.0 })
    {
        const int length = 2 * (int) sampleRate;
        std::vector<float> samples ((size_t) length);
        for (int i = 0; i < length; ++i)
            samples[(size_t) i] = 0.25f * (float) std::sin (juce::MathConstants<double>::twoPi * hz * i / sampleRate);
        reference.processMono (samples.data(), length);

        const std::vector<double> signal (samples.begin(), samples.end());
        const auto gainDb = toDecibels (measureAmplitude (signal, hz / sampleRate, (size_t) sampleRate) / 0.25);
        ASSERT_GT (gainDb, 3.0) << hz; // every probe sits on a boost
        EXPECT_NEAR (responseRowAt (image, columnOf (hz)), rowOfLevel (gainDb), 2.0)
            << hz << " Hz, " << gainDb << " dB";
    }
}

TEST_F (AnalyzerCompTest, FrequencyAxisPlacesTheGridLines)
{
    view.setResponseVisible (false);
    const auto image = render();
    const auto plot = view.getPlotArea();

    // A row clear of the horizontal grid lines crosses the frame's two edges and the eleven frequency lines.
    const auto row = plot.getY() + plot.getHeight() * 3 / 16;
    std::vector<int> lines;
    for (int x = plot.getX(); x < plot.getRight(); ++x)
        if (! RenderProbe::isClose (image.getPixelAt (x, row), background))
            lines.push_back (x);

    ASSERT_EQ (lines.size(), 13u);
    EXPECT_EQ (lines.front(), plot.getX());
    EXPECT_EQ (lines.back(), plot.getRight() - 1);

    struct AxisCase
    {
        size_t line;
        double position; // from the left edge of the plot to its right edge
    };
    const AxisCase cases[] = { { 1, 0.0744530 }, { 7, 0.6281282 }, { 11, 0.9882732 } }; // 10 Hz, 1 kHz, 20 kHz
    for (const auto& c : cases)
        EXPECT_NEAR (lines[c.line], plot.getX() + c.position * plot.getWidth(), 1.0) << "line " << c.line;
}

TEST_F (AnalyzerCompTest, HoverReadoutShowsFrequencyAndLevelBesideTheCursor)
{
    const auto plot = view.getPlotArea();
    view.update();
    const auto plain = render();

    struct HoverCase
    {
        int x, y;
        const char* frequencyText;
        const char* levelText;
        bool boxRight, boxBelow;
    };
    const HoverCase cases[] = {
        { plot.getX() + (int) std::ceil (axisPosition (440.0) * plot.getWidth()), plot.getY() + 2, "440Hz", "23.5dB",
          true, true },
        { columnOf (2000.0), plot.getY() + 150, "2.00kHz", "-13.9dB", false, false },
    };

    for (const auto& c : cases)
    {
        view.mouseMove (mouseAt (view, { c.x, c.y }));
        const auto readout = view.getReadout();
        ASSERT_TRUE (readout.has_value()) << c.frequencyText;
        EXPECT_EQ (readout->frequencyText, c.frequencyText);
        EXPECT_EQ (readout->levelText, c.levelText);

        // Everything the read-out changes besides the cross-hair's row and column lies on one side of the cursor.
        const auto hovered = render();
        juce::Rectangle<int> changed;
        for (int y = 0; y < hovered.getHeight(); ++y)
            for (int x = 0; x < hovered.getWidth(); ++x)
                if (x != c.x && y != c.y && ! RenderProbe::isClose (hovered.getPixelAt (x, y), plain.getPixelAt (x, y)))
                    changed = changed.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : changed.getUnion ({ x, y, 1, 1 });

        ASSERT_FALSE (changed.isEmpty()) << c.frequencyText;
        EXPECT_EQ (changed.getX() > c.x, c.boxRight) << c.frequencyText;
        EXPECT_EQ (changed.getRight() <= c.x, ! c.boxRight) << c.frequencyText;
        EXPECT_EQ (changed.getY() > c.y, c.boxBelow) << c.frequencyText;
        EXPECT_EQ (changed.getBottom() <= c.y, ! c.boxBelow) << c.frequencyText;
        EXPECT_TRUE (isResponsePixel (hovered.getPixelAt (c.x, plot.getBottom() - 3))) << "cross-hair";
    }

    view.mouseMove (mouseAt (view, { plot.getX() - 1, plot.getY() + 10 }));
    EXPECT_FALSE (view.getReadout().has_value());
    view.mouseMove (mouseAt (view, { plot.getX() + 10, plot.getY() + 10 }));
    view.mouseExit (mouseAt (view, { plot.getX() + 10, plot.getY() + 10 }));
    EXPECT_FALSE (view.getReadout().has_value());
}

TEST_F (AnalyzerCompTest, CapturedSineShowsItsPeakAtItsColumn)
{
    struct PeakCase
    {
        const char* resolution;
        double hz;
    };
    // Each case switches the resolution, which empties the spectra of the case before.
    const PeakCase cases[] = { { "High", 1000.0 }, { "Low", 3000.0 }, { "High", 5000.0 } };

    view.setOutputVisible (false);
    for (const auto& c : cases)
    {
        set ("RTA Resolution", c.resolution);
        showSpectraOf (c.hz);
        const auto image = render();
        const auto plot = view.getPlotArea();

        // The columns where the input curve comes highest.
        int topRow = plot.getBottom();
        std::vector<int> peakColumns;
        for (int x = plot.getX(); x < plot.getRight(); ++x)
            for (int y = plot.getY(); y < plot.getBottom(); ++y)
                if (isInputPixel (image.getPixelAt (x, y)))
                {
                    if (y < topRow)
                        peakColumns.clear();
                    if (y <= topRow)
                        peakColumns.push_back (x);
                    topRow = std::min (topRow, y);
                    break;
                }

        ASSERT_FALSE (peakColumns.empty()) << c.hz;
        const auto peak = 0.5 * (peakColumns.front() + peakColumns.back());
        EXPECT_NEAR (peak, columnOf (c.hz), 3.0) << c.resolution << " " << c.hz;
    }
}

TEST_F (AnalyzerCompTest, ResolutionSwitchClearsTheSpectraAtOnce)
{
    showSpectraOf (1000.0);
    auto image = render();
    ASSERT_GT (countPixels (image, isInputPixel) + countPixels (image, isOutputPixel), 0);

    set ("RTA Resolution", "High");
    image = render();
    EXPECT_EQ (countPixels (image, isInputPixel), 0);
    EXPECT_EQ (countPixels (image, isOutputPixel), 0);
}

TEST_F (AnalyzerCompTest, InputOffClearsTheInputSpectrumAndOnStartsEmpty)
{
    view.setResponseVisible (false);
    showSpectraOf (1000.0);
    ASSERT_GT (countPixels (render(), isInputPixel), 0);

    view.setInputVisible (false);
    auto image = render();
    EXPECT_EQ (countPixels (image, isInputPixel), 0);
    EXPECT_GT (countPixels (image, isOutputPixel), 0);

    view.setInputVisible (true);
    EXPECT_EQ (countPixels (render(), isInputPixel), 0);

    showSpectraOf (1000.0);
    EXPECT_GT (countPixels (render(), isInputPixel), 0);
}

TEST_F (AnalyzerCompTest, HiddenViewHandsCapturesBackWithoutAnalysingThem)
{
    view.setVisible (false);
    showSpectraOf (1000.0);
    EXPECT_FALSE (core().getInputCapture().isReady());
    EXPECT_FALSE (core().getOutputCapture().isReady());

    view.setVisible (true);
    view.setResponseVisible (false);
    const auto image = render();
    EXPECT_EQ (countPixels (image, isInputPixel) + countPixels (image, isOutputPixel), 0);
}

TEST_F (AnalyzerCompTest, UpdatesWhileTheAudioThreadCaptures)
{
    std::atomic<bool> shouldStop { false };
    std::thread audio (
        [&]
        {
            while (! shouldStop.load())
                playBlock (1000.0);
        });

    const auto end = juce::Time::getMillisecondCounter() + 300;
    while (juce::Time::getMillisecondCounter() < end)
    {
        view.update();
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }

    shouldStop = true;
    audio.join();
    EXPECT_GT (countPixels (render(), isInputPixel), 0);
}

TEST_F (AnalyzerCompTest, ZeroSizedViewDrawsOnlyItsBackground)
{
    for (const auto& size : { juce::Point<int> (0, 0), juce::Point<int> (300, 0), juce::Point<int> (0, 200) })
    {
        view.setSize (size.x, size.y);
        view.update();

        RenderProbe probe (40, 40);
        view.paint (probe.g);
        EXPECT_EQ (probe.countPixelsUnlike (background), 0) << size.x << " x " << size.y;
    }
}

TEST_F (AnalyzerCompTest, SwitchesBeforeTheFirstLayoutWaitForIt)
{
    // An editor sets up its analyser from the parameters and the skin before the view has ever been laid out: there
    // is no image to draw the curves into yet, and nothing may be drawn or lost.
    AnalyzerComp fresh { core(), plugin().getTarnovexParameterManager() };
    fresh.setInputVisible (false);
    fresh.setOutputVisible (true);
    fresh.setResponseVisible (false);
    fresh.setResponseVisible (true);
    fresh.setStrokeThickness (2.0f);
    fresh.setFont (juce::Font (12.0f));
    fresh.update();

    fresh.setSize (909, 250);
    const auto image = fresh.createComponentSnapshot (fresh.getPlotArea());
    int responsePixels = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            responsePixels += isResponsePixel (image.getPixelAt (x, y)) ? 1 : 0;
    EXPECT_GT (responsePixels, 100) << "the response is drawn once the view has its size";
}
