/*
 * Draws an equaliser response and the input and output spectra over a logarithmic frequency grid.
 * In update() completed capture blocks go to the current RtaEngine, whose decibels become paths,
 * which are stroked into an image; paint() merely copies that image over the grid image and adds
 * the cross-hair. The response comes from a private model of the equaliser that follows the
 * parameters and is measured with an impulse. Parameter changes only mark it dirty, and the next
 * update() or resize recomputes it while it is shown. Whatever changes a path, a visibility or the
 * stroke must call renderCurves() before repaint(), or the old image stays on screen.
 */
#include "product/AnalyzerComp.h"

#include <cmath>

#include "product/TarnovexCore.h"
#include "product/TarnovexParameterManager.h"

namespace
{
constexpr int rtaResolutionIndex = 17;
constexpr double nyquistHz = 22050.0;
constexpr float axisEndNote = 136.76558f; // the note of 22050 Hz
constexpr float responseTopDb = 24.0f;

/** One vertical line of the frequency grid: its note, its shade and its label (empty when it has none). */
struct GridLine
{
    double note;
    // Amount given to Colour::darker(); 0 keeps the plain grid colour, which this table uses for
    // the labelled lines.
    float darkening;
    const char* label;
};

// The notes of 10, 20, 50, ... 20000 Hz.
constexpr std::array<GridLine, 11> gridLines { {
    { 3.486820576352429, 0.0f, "10Hz" },
    { 15.486820576352436, 0.8f, "" },
    { 31.349957715000798, 0.6f, "" },
    { 43.349957715000805, 0.0f, "100Hz" },
    { 55.349957715000805, 0.8f, "" },
    { 71.21309485364918, 0.6f, "" },
    { 83.21309485364918, 0.0f, "1kHz" },
    { 95.21309485364918, 0.8f, "" },
    { 111.07623199229755, 0.6f, "" },
    { 123.07623199229756, 0.0f, "10kHz" },
    { 135.07623199229758, 0.8f, "" },
} };

// Both scales run from top to bottom, one label for each quarter line of the plot, the edges
// included.
constexpr std::array<const char*, 5> responseLabels { "+24", "+12", "0dB", "-12", "-24" };
constexpr std::array<const char*, 5> spectrumLabels { "0dB", "-15", "-30", "-45", "-60" };

// The model runs at a fixed 44.1 kHz, which is why nyquistHz is 22050 whatever the rate of the
// audio.
SampleRateConstants makeConstants()
{
    SampleRateConstants constants;
    constants.init (44100.0);
    return constants;
}

/** The height of a level in the plot as a fraction, 0 at the bottom and 1 at the top. A level that is not a number
    or lies far outside the scale is kept just beyond the plot, so no infinite coordinate reaches the path stroker. */
float plotFraction (float decibels, float spanDb) noexcept
{
    // Zero dB lies at mid-height: with a span of 48, +12 dB gives 0.75 and -320 dB is held at -1.
    // The NaN test is needed because jlimit() lets NaN through.
    const auto fraction = decibels / spanDb + 0.5f;
    return std::isnan (fraction) ? -1.0f : juce::jlimit (-1.0f, 2.0f, fraction);
}

/** Starts a polyline with its first point and extends it with every later one. Path::isEmpty() cannot tell: it
    stays true until the first line. */
void addPoint (juce::Path& path, bool& isStarted, juce::Point<float> point)
{
    if (isStarted)
    {
        path.lineTo (point);
        return;
    }

    path.startNewSubPath (point);
    isStarted = true;
}
} // namespace

// The response buffer has twice responseSize elements because the FFT works in place and needs
// room for its complex results.
AnalyzerComp::AnalyzerComp (TarnovexCore& dspCore, TarnovexParameterManager& parameterManager)
    : core (dspCore), parameters (parameterManager), constants (makeConstants()), model (constants),
      responseBuffer ((size_t) responseSize * 2, 0.0f)
{
    // This promises that paint() covers every pixel, which holds as long as the background colour
    // has no transparency.
    setOpaque (true);
    setColour (backgroundColourId, juce::Colour (0xff100601));
    setColour (gridColourId, juce::Colour (0xff593a2e));
    setColour (responseColourId, juce::Colour (0xffff4040));
    setColour (outputColourId, juce::Colour (0xc000ff00));
    setColour (inputColourId, juce::Colour (0xc000ffff));
    setColour (textColourId, juce::Colour (0xffc48458));

    // The axis spans twelve octaves from the response FFT's first bin, 22050/4096 Hz, to 22050 Hz.
    const auto binHz = 22050.0f / (float) responseSize;
    // The same as 12 * log2 (f / 13.75) + 9, the inverse of frequencyAt(); 22050/4096 Hz gives
    // about -7.234, so the span comes to 144 notes.
    axisStartNote =
        (float) ((std::log10 ((double) binHz * 32.0 / 440.0) * 12.0 + 2.7092699609758286) / 0.301029995663981);
    axisSpanNotes = axisEndNote - axisStartNote;

    for (int k = 0; k < numDisplayPoints; ++k)
    {
        // The table depends on the axis and not on the component's size, so it is built once and
        // computeResponse() just looks bins up.
        const auto bin = (int) (frequencyAt ((double) k / numDisplayPoints) / nyquistHz * numDisplayPoints);
        responseBins[(size_t) k] = juce::jlimit (0, responseSize / 2, bin);
    }

    for (int i = firstListenedParameter; i <= lastListenedParameter; ++i)
        if (auto* parameter = parameters.getParameter (i))
            parameter->addAsyncListener (this);

    // Brings the model and the choice of engine in line with the present values. Listening has
    // already begun, so a change made meanwhile is still reported.
    for (int i = firstListenedParameter; i <= lastListenedParameter; ++i)
        parameterChanged (parameters.getParameter (i));
}

AnalyzerComp::~AnalyzerComp()
{
    // Without this a later change would be delivered to a deleted component.
    for (int i = firstListenedParameter; i <= lastListenedParameter; ++i)
        if (auto* parameter = parameters.getParameter (i))
            parameter->removeAsyncListener (this);
}

//==============================================================================
void AnalyzerComp::update()
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

    // A block is read only while its flag is up: the audio thread leaves it alone until the flag is cleared.
    auto take = [this] (AnalyzerCapture& capture, RtaEngine::Signal signal)
    {
        if (! capture.isReady())
            return false;

        // The block must be pushed before the release, after which the audio thread may complete
        // new blocks and flip the buffers.
        engine->push (signal, capture.getCompletedBlock());
        capture.release();
        return true;
    };

    // Blocks are taken even while the component is hidden; left waiting, they would make the
    // capture drop samples and show old audio on return.
    const auto outputTaken = take (core.getOutputCapture(), RtaEngine::Signal::output);
    const auto inputTaken = take (core.getInputCapture(), RtaEngine::Signal::input);

    if (! isVisible())
        return;

    // The flag stays raised while the response or the component is hidden, so the work is put off
    // and not lost.
    if (showResponse && isResponseDirty)
    {
        isResponseDirty = false;
        computeResponse();
        buildResponsePath();

        // With no new block the spectrum paths are still valid, so the curves are drawn again
        // without running the analysis.
        if (! inputTaken && ! outputTaken)
        {
            renderCurves();
            repaint();
            return;
        }
    }
    else if (! inputTaken && ! outputTaken)
    {
        return;
    }

    updateSpectra (inputTaken, outputTaken);
    buildSpectrumPaths();
    renderCurves();
    repaint();
}

// Hiding also clears this signal in the current engine, so that showing it again doesn't bring
// back the old curve. Blocks are still pushed while hidden, but not analysed.
void AnalyzerComp::setInputVisible (bool shouldShow)
{
    showInput = shouldShow;

    if (! shouldShow)
        engine->clear (RtaEngine::Signal::input);

    refreshSpectra();
}

void AnalyzerComp::setOutputVisible (bool shouldShow)
{
    showOutput = shouldShow;

    if (! shouldShow)
        engine->clear (RtaEngine::Signal::output);

    refreshSpectra();
}

// Nothing is computed here: a response that went stale while hidden is brought up to date by the
// next update().
void AnalyzerComp::setResponseVisible (bool shouldShow)
{
    showResponse = shouldShow;
    renderCurves();
    repaint();
}

void AnalyzerComp::setFont (const juce::Font& newFont)
{
    font = newFont;
    // The labels live in the grid image, which would otherwise keep the old font until the next resize.
    drawGrid();
    repaint();
}

// The paths don't depend on the thickness, so stroking them again is enough.
void AnalyzerComp::setStrokeThickness (float newThickness)
{
    strokeThickness = newThickness;
    renderCurves();
    repaint();
}

// Empty unless the mouse is over a plot that has an area, which also keeps the divisions below
// away from zero.
std::optional<AnalyzerComp::Readout> AnalyzerComp::getReadout() const
{
    if (! isHovering || plotWidth <= 0 || plotHeight <= 0)
        return std::nullopt;

    const auto frequency = frequencyAt ((double) (mousePosition.x - plotArea.getX()) / plotWidth);
    // The level is read off the response scale, not the spectrum scale: the top row is +24 dB and
    // each row down takes off an equal share of the span.
    const auto level =
        responseTopDb - (float) (mousePosition.y - plotArea.getY()) / (float) plotHeight * responseSpanDb;

    Readout readout;
    // Below 1 kHz the fraction is cut off, so 999.9 reads "999Hz"; above, two decimals are kept,
    // so 1234 reads "1.23kHz".
    readout.frequencyText =
        (frequency < 1000.0 ? juce::String ((int) frequency) : juce::String (frequency / 1000.0, 2) + "k") + "Hz";
    readout.levelText = juce::String (level, 1) + "dB";

    // The box goes where the cross-hair leaves room: right of low frequencies, below high levels.
    const auto xOffset = frequency < 500.0 ? (int) (sideMargin * 0.5f) : (int) (sideMargin * -2.5f);
    const auto yOffset = level > 0.0f ? (int) (margin * 0.5f) : (int) (margin * -2.2f);
    const auto textX = (float) (mousePosition.x + xOffset), textY = (float) (mousePosition.y + yOffset);

    // The box leaves 0.1 side margins free on both sides of the text. The level line starts 0.65
    // margins down and ends at 1.65, inside the box's 1.7.
    readout.box = { textX - 0.1f * sideMargin, textY, 2.2f * sideMargin, 1.7f * margin };
    readout.frequencyArea = { textX, textY, 2.0f * sideMargin, margin };
    readout.levelArea = readout.frequencyArea.translated (0.0f, 0.65f * margin);
    return readout;
}

//==============================================================================
void AnalyzerComp::parameterChanged (Parameter* parameter)
{
    if (parameter == nullptr)
        return;

    // True means the model took the parameter. Only the flag is raised, so a burst of changes
    // costs one computation at the next update().
    if (TarnovexCore::applyEqualiserParameter (model, *parameter))
    {
        isResponseDirty = true;
        return;
    }

    if (parameter->getIndex() == rtaResolutionIndex)
    {
        // Both engines exist all the time and just the pointer moves. The chosen one is cleared
        // because it may still hold spectra from its last use, and the paths are rebuilt as the
        // number of bins may differ.
        engine = parameter->getIntValue() == 0 ? &lowResolution : &highResolution;
        engine->clear();
        refreshSpectra();
    }
}

void AnalyzerComp::resized()
{
    // Both margins follow the height alone: at 400 x 200 they are 24 and 31.2, which leaves a plot
    // of 338 x 152.
    margin = 0.12f * (float) getHeight();
    sideMargin = 1.3f * margin;
    plotArea = getLocalBounds().reduced ((int) sideMargin, (int) margin);
    plotWidth = plotArea.getWidth();
    plotHeight = plotArea.getHeight();

    // An image can't have a zero side, so an empty size gets a null image, which drawGrid() and
    // paint() test for.
    gridImage = getWidth() > 0 && getHeight() > 0 ? juce::Image (juce::Image::ARGB, getWidth(), getHeight(), true)
                                                  : juce::Image();
    drawGrid();

    // Must be filled before buildSpectrumPaths() below, which reads one entry for each plot
    // column. The values are fractions of Nyquist, so they serve either engine's number of bins.
    columnFrequencies.resize ((size_t) plotWidth);
    for (int c = 0; c < plotWidth; ++c)
        columnFrequencies[(size_t) c] = (float) (frequencyAt ((double) c / plotWidth) / nyquistHz);

    // Covers just the plot and starts transparent, so the grid shows between the curves.
    curvesImage =
        plotWidth > 0 && plotHeight > 0 ? juce::Image (juce::Image::ARGB, plotWidth, plotHeight, true) : juce::Image();

    // The path is rebuilt below in any case, so a pending change is worked in first instead of
    // being drawn stale until the next update().
    if (showResponse && isResponseDirty)
    {
        isResponseDirty = false;
        computeResponse();
    }

    buildResponsePath();
    buildSpectrumPaths();
    renderCurves();
    repaint();
}

void AnalyzerComp::paint (juce::Graphics& g)
{
    if (plotWidth < 1 || plotHeight < 1 || ! gridImage.isValid())
    {
        g.fillAll (findColour (backgroundColourId));
        return;
    }

    g.drawImageAt (gridImage, 0, 0);

    if (curvesImage.isValid())
        g.drawImageAt (curvesImage, plotArea.getX(), plotArea.getY());

    // The read-out and cross-hair are drawn live and not into the images, so moving the mouse
    // never strokes the curves again.
    const auto readout = getReadout();

    if (! readout)
        return;

    g.setColour (findColour (backgroundColourId).withAlpha (0.5f));
    g.fillRect (readout->box);

    g.setColour (findColour (textColourId));
    g.setFont (font.withHeight (0.06f * (float) getHeight()));
    g.drawText (readout->frequencyText, readout->frequencyArea, juce::Justification::centred);
    g.drawText (readout->levelText, readout->levelArea, juce::Justification::centred);

    g.setColour (findColour (responseColourId).withAlpha (0.7f));
    g.drawHorizontalLine (mousePosition.y, (float) plotArea.getX(), (float) plotArea.getRight());
    g.drawVerticalLine (mousePosition.x, (float) plotArea.getY(), (float) plotArea.getBottom());
}

void AnalyzerComp::mouseMove (const juce::MouseEvent& event)
{
    hoverAt (event.getPosition());
}

// While a button is held JUCE sends drags in place of moves, and the read-out should keep
// following.
void AnalyzerComp::mouseDrag (const juce::MouseEvent& event)
{
    hoverAt (event.getPosition());
}

void AnalyzerComp::mouseExit (const juce::MouseEvent&)
{
    isHovering = false;
    repaint();
}

//==============================================================================
void AnalyzerComp::computeResponse()
{
    // The spectrum of a unit impulse's response is the frequency response. The buffer has to be
    // cleared each time because it still holds the magnitudes of the last run.
    std::fill (responseBuffer.begin(), responseBuffer.end(), 0.0f);
    responseBuffer[0] = 1.0f;

    // Without prepare the gains would still be gliding towards their targets during the impulse.
    model.prepare (false);
    // The same buffer serves as both channels, in place, since a single curve is wanted.
    model.processStereo (responseBuffer.data(), responseBuffer.data(), (int) responseBuffer.size());
    responseFft.performFrequencyOnlyForwardTransform (responseBuffer.data(), true);

    for (size_t k = 0; k < responseDb.size(); ++k)
    {
        // A magnitude of 1 gives 0 dB and 2 about +6.02. The floor of -320 dB is what 1e-16 itself
        // would give, so the curve has no jump there and log10 never sees zero.
        const auto magnitude = responseBuffer[(size_t) responseBins[k]];
        responseDb[k] = magnitude > 1e-16f ? 20.0f * std::log10 (magnitude) : -320.0f;
    }
}

void AnalyzerComp::updateSpectra (bool inputTaken, bool outputTaken)
{
    previousMs = currentMs;
    currentMs = juce::Time::getMillisecondCounter();
    auto elapsedMs = currentMs - previousMs;

    // After a long pause (or on the first call) count one hold period, so the held peaks do not vanish at once.
    if (elapsedMs >= 10001)
    {
        // A gap of 10000 ms still counts in full, one of 10001 is replaced. previousMs is moved
        // along so that it agrees with the time counted.
        elapsedMs = RtaEngine::holdPeriodMs;
        previousMs = currentMs - RtaEngine::holdPeriodMs;
    }

    if (inputTaken && showInput)
        analyse (RtaEngine::Signal::input, elapsedMs);

    if (outputTaken && showOutput)
        analyse (RtaEngine::Signal::output, elapsedMs);
}

// Works on the block last pushed for the signal. The order matters: the window belongs before the
// transform and the scaling before the decibels, which buildSpectrumPaths() then fetches.
void AnalyzerComp::analyse (RtaEngine::Signal signal, unsigned int elapsedMs)
{
    engine->window (signal);
    engine->transform (signal);
    engine->scale (signal);
    engine->toDecibels (signal);
    engine->smoothAndHold (signal, elapsedMs);
}

void AnalyzerComp::buildResponsePath()
{
    responsePath.clear();

    if (plotWidth <= 0)
        return;

    const auto width = (float) plotWidth, height = (float) plotHeight;
    auto lastY = -1.0f;
    auto isStarted = false;

    for (int column = 0; column < plotWidth; ++column)
    {
        const auto x = (float) column / width;
        // Maps a column to a display point: column 50 of 200 is a quarter of the way along, so
        // with 1000 points it reads point 250. The upper limit guards against rounding.
        const auto point = juce::jmin ((int) (numDisplayPoints * x), numDisplayPoints - 1);
        const auto y = plotFraction (responseDb[(size_t) point], responseSpanDb);

        // Heights are compared after clamping, so a stretch far off the scale adds no points
        // either.
        if (y == lastY)
            continue;

        addPoint (responsePath, isStarted, { x * width, (1.0f - y) * height });
        lastY = y;
    }

    // Flat stretches add no points, so the curve is carried on to the right edge.
    responsePath.lineTo (width + 1.0f / width, (1.0f - lastY) * height);
}

void AnalyzerComp::buildSpectrumPaths()
{
    outputPath.clear();
    inputPath.clear();

    if (plotWidth <= 0)
        return;

    const auto numBins = engine->getNumBins();
    const auto height = (float) plotHeight;
    // Starting values for "no level yet": leading columns at exactly -100 dB add no point.
    auto lastOutput = -100.0f, lastInput = -100.0f;
    auto isOutputStarted = false, isInputStarted = false;

    auto addLevel = [height] (juce::Path& path, bool& isStarted, float decibels, float& last, int column)
    {
        if (decibels == last)
            return;

        last = decibels;
        addPoint (path, isStarted, { (float) column, (1.0f - plotFraction (decibels, spectrumSpanDb)) * height });
    };

    const auto* output = engine->getDecibels (RtaEngine::Signal::output);
    const auto* input = engine->getDecibels (RtaEngine::Signal::input);

    for (int column = 0; column < plotWidth; ++column)
    {
        // With 1024 bins a fraction of 0.5 reads bin 512, and the limit keeps 1.0 from reading bin
        // 1024. At the low end many columns share one bin, and addLevel() skips the repeats.
        const auto bin = juce::jlimit (0, numBins - 1, (int) ((float) numBins * columnFrequencies[(size_t) column]));

        if (showOutput)
            addLevel (outputPath, isOutputStarted, output[bin], lastOutput, column);

        if (showInput)
            addLevel (inputPath, isInputStarted, input[bin], lastInput, column);
    }
}

void AnalyzerComp::renderCurves()
{
    if (! curvesImage.isValid())
        return;

    // The image keeps its pixels between calls, so without clearing the old curves would remain
    // under the new ones.
    curvesImage.clear (curvesImage.getBounds());
    juce::Graphics g (curvesImage);
    const juce::PathStrokeType stroke (strokeThickness);

    auto draw = [&] (bool shown, const juce::Path& path, int colourId)
    {
        if (! shown)
            return;

        g.setColour (findColour (colourId));
        g.strokePath (path, stroke);
    };

    // Later curves cover earlier ones: the response lies lowest and the input on top.
    draw (showResponse, responsePath, responseColourId);
    draw (showOutput, outputPath, outputColourId);
    draw (showInput, inputPath, inputColourId);
}

void AnalyzerComp::drawGrid()
{
    if (! gridImage.isValid())
        return;

    juce::Graphics g (gridImage);
    const auto gridColour = findColour (gridColourId);
    const auto left = (float) plotArea.getX(), right = (float) plotArea.getRight();
    const auto top = (float) plotArea.getY(), bottom = (float) plotArea.getBottom();
    const auto width = (float) plotWidth, height = (float) plotHeight;

    // Fractions count downwards here, 0 being the top edge, unlike those of plotFraction().
    auto horizontalLine = [&] (float fraction) { g.drawHorizontalLine ((int) (top + fraction * height), left, right); };
    auto columnOf = [&] (const GridLine& line) { return left + gridPosition (line.note) * width; };

    // Wipes the whole image first, since setFont() draws again into one that already holds labels.
    g.fillAll (findColour (backgroundColourId));

    g.setColour (gridColour);
    for (auto fraction : { 0.25f, 0.75f })
        horizontalLine (fraction);

    g.setColour (gridColour.darker (0.6f));
    // These fall halfway between the labelled levels and are darker to stay in the background.
    for (auto fraction : { 0.125f, 0.375f, 0.625f, 0.875f })
        horizontalLine (fraction);

    g.setColour (findColour (textColourId));
    g.setFont (font.withHeight (0.06f * (float) getHeight()));
    // The box is centred on its grid line and then moved into the bottom margin; the centre's y of
    // 0 is overwritten by withY().
    for (const auto& line : gridLines)
        if (*line.label != 0)
            g.drawText (line.label,
                        juce::Rectangle<float> (2.0f * sideMargin, margin)
                            .withCentre ({ columnOf (line), 0.0f })
                            .withY ((float) getHeight() - margin),
                        juce::Justification::centred);

    // Each scale label's box is centred on one of the plot's quarter lines.
    auto scaleBox = [&] (float boxLeft, size_t k)
    { return juce::Rectangle<float> (boxLeft, 0.5f * margin + (float) k * height / 4.0f, 0.85f * sideMargin, margin); };

    // The labels take their curves' colours: the left scale belongs to the response, the right one
    // to the spectra.
    g.setColour (findColour (responseColourId));
    for (size_t k = 0; k < responseLabels.size(); ++k)
        g.drawText (responseLabels[k], scaleBox (0.0f, k), juce::Justification::centredRight);

    g.setColour (findColour (outputColourId).brighter (0.6f));
    for (size_t k = 0; k < spectrumLabels.size(); ++k)
        g.drawText (spectrumLabels[k], scaleBox (right + 0.2f * sideMargin, k), juce::Justification::centredLeft);

    for (const auto& line : gridLines)
    {
        g.setColour (line.darkening > 0.0f ? gridColour.darker (line.darkening) : gridColour);
        g.drawVerticalLine ((int) columnOf (line), top, bottom);
    }

    // The frame and the mid-height line come last, so the darker vertical lines don't cut through
    // them.
    g.setColour (gridColour);
    g.drawRect (plotArea);
    horizontalLine (0.5f);
}

//==============================================================================
void AnalyzerComp::hoverAt (juce::Point<int> position)
{
    // The position is stored even outside the plot; isHovering decides whether it is used.
    isHovering = plotArea.contains (position);
    mousePosition = position;
    repaint();
}

void AnalyzerComp::refreshSpectra()
{
    // Uses the levels the engine holds now and runs no analysis, so it can be called without a new
    // block.
    buildSpectrumPaths();
    renderCurves();
    repaint();
}

double AnalyzerComp::frequencyAt (double position) const noexcept
{
    // Position 0 is the left edge and 1 the right. Twelve notes make an octave and note 69 is 440
    // Hz: 13.75 * 2^(60/12).
    return 13.75 * std::exp2 ((position * axisSpanNotes + axisStartNote - 9.0) / 12.0);
}

float AnalyzerComp::gridPosition (double note) const noexcept
{
    // The inverse of the axis mapping in frequencyAt(): the 100 Hz line, note 43.35, lands at
    // about 0.351 of the width.
    return (float) ((note - axisStartNote) / axisSpanNotes);
}
