/*
 * Paints a progress bar in one pass (fill, outline, text), while the optional abort button is a
 * child that draws itself through its own look-and-feel. resized() fits the button first and
 * leaves the remaining width in barArea, which paint() and getDisplayedText() then read, so both
 * depend on the layout having run. The setters store a value and repaint only when it differs from
 * the old one.
 */
#include "ui/ProgressBarEx.h"

#include "ui/DrawingHelpers.h"
#include "ui/EmbeddedFonts.h"
#include "ui/TextHelpers.h"
#include "ui/UiColourIds.h"

void ProgressBarEx::AbortBtnLF::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                                      const juce::Colour& backgroundColour, bool, bool isButtonDown)
{
    // A disabled button draws both its fill and its frame at half opacity.
    const auto alpha = button.isEnabled() ? 1.0f : 0.5f;
    const auto bounds = button.getLocalBounds();

    if (! backgroundColour.isTransparent())
        fillRoundedRectOnEdge (g, bounds, 2, highlightIf (backgroundColour, isButtonDown).withAlpha (alpha), 4.0f);

    const auto frame =
        button.findColour (button.getToggleState() ? UiColourIds::buttonFrameOn : UiColourIds::buttonFrameOff);

    if (! frame.isTransparent())
        drawRoundedRectOnEdge (g, bounds, 2, frame.withAlpha (alpha), 4.0f, 1.0f);
}

//==============================================================================
ProgressBarEx::ProgressBarEx (bool shouldShowPercent, const juce::String& barText, const juce::String& abortText)
    : showPercent (shouldShowPercent), text (barText)
{
    // A button that is never added keeps a new component's invisible state, which resized() tests
    // to give the bar the full width.
    if (abortText.isEmpty())
        return;

    abortButton.setLookAndFeel (&abortButtonLookAndFeel);
    abortButton.setButtonText (abortText);
    abortButton.onClick = [this]
    {
        // Read at the time of the click, so onAbort may be set or replaced after construction.
        if (onAbort != nullptr)
            onAbort();
    };
    addAndMakeVisible (abortButton);
}

ProgressBarEx::~ProgressBarEx()
{
    // JUCE expects a look-and-feel to be out of use when it is destroyed, so the button lets go of
    // it first.
    abortButton.setLookAndFeel (nullptr);
}

void ProgressBarEx::setText (const juce::String& newText)
{
    if (newText == text)
        return;

    text = newText;
    repaint();
}

void ProgressBarEx::setJustification (const juce::Justification& newJustification)
{
    if (newJustification == justification)
        return;

    justification = newJustification;
    repaint();
}

void ProgressBarEx::setProgress (float newProgress)
{
    if (newProgress == progress)
        return;

    progress = newProgress;
    repaint();
}

void ProgressBarEx::resized()
{
    if (abortButton.isVisible())
    {
        // The button's width must be settled before it can be aligned right and subtracted from
        // the bar.
        abortButton.changeWidthToFitText (getHeight());
        abortButton.setTopRightPosition (getWidth(), 0);
    }

    // A width of 300 with a button of 60 leaves a bar of 240; a button wider than the component
    // leaves 0 rather than a negative width.
    const auto buttonWidth = abortButton.isVisible() ? abortButton.getWidth() : 0;
    barArea = getLocalBounds().withWidth (juce::jmax (getWidth() - buttonWidth, 0));
}

juce::String ProgressBarEx::getDisplayedText() const
{
    juce::String shown;

    if (text.isNotEmpty())
    {
        // With a bar 240 wide and a height of 24 the margin is 8, so the text is shortened to fit
        // 224.
        shown = abbreviateMiddle (text, barArea.getWidth() - 2 * getTextMargin(), EmbeddedFonts::get().labelBaseFont);

        if (showPercent)
            shown << " ";
    }

    // The cast cuts off decimals, so 0.999 still shows 99%.
    if (showPercent)
        shown << juce::String ((int) (progress * 100.0f)) << "%";

    return shown;
}

void ProgressBarEx::paint (juce::Graphics& g)
{
    // A bar 240 wide at 0.25 is filled for 60; negative progress fills nothing.
    const auto doneWidth = juce::jmax (0, juce::roundToInt ((float) barArea.getWidth() * progress));
    fillRoundedRectOnEdge (g, barArea.withWidth (doneWidth), 1, juce::Colours::grey, 4.0f);
    // Drawn after the fill and around the whole component, button included, so that both parts
    // share one outline.
    drawRoundedRect (g, getLocalBounds(), findColour (UiColourIds::buttonFrameOff), 4.0f, 1.0f);

    const auto margin = getTextMargin();
    g.setColour (findColour (UiColourIds::mainText));
    g.setFont (EmbeddedFonts::get().labelBaseFont);
    g.drawText (getDisplayedText(),
                juce::Rectangle<int> (barArea.getX() + margin, barArea.getY(),
                                      juce::jmax (barArea.getWidth() - 2 * margin, 0),
                                      juce::jmax (barArea.getHeight(), 0)),
                justification, false);
}
