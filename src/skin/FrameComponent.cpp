/*
 * Draws a rectangle with a background, a border and a caption, and works out how much room the
 * border takes. The header has no area of its own: updateEffectiveBorder() widens the border on
 * the header's side, paint() fills that border with the border colour, and paintHeader() writes
 * the text into the widened side. A change of header text or border therefore has to go through
 * updateEffectiveBorder(), or the drawing and the room reported to a container would follow the
 * old values.
 */
#include "skin/FrameComponent.h"

#include <cmath>

#include "skin/ElementAttributes.h"

namespace
{
const juce::Identifier nameAttribute { "name" }, headerAttribute { "header" }, headerPositionAttribute { "hdrPos" },
    headerJustificationAttribute { "hdrJust" }, borderAttribute { "border" }, backgroundAttribute { "bkgCol" },
    borderColourAttribute { "borderCol" }, textColourAttribute { "textCol" };
} // namespace

FrameComponent::FrameComponent (const juce::ValueTree& element)
{
    if (element.isValid())
    {
        setName (element[nameAttribute].toString());

        if (element.hasProperty (headerAttribute))
            setHeader (element[headerAttribute].toString());

        if (element.hasProperty (headerPositionAttribute))
            headerPosition = parseJustification (element[headerPositionAttribute].toString()).getFlags();

        if (element.hasProperty (headerJustificationAttribute))
            headerJustification = parseJustification (element[headerJustificationAttribute].toString()).getFlags();

        if (element.hasProperty (borderAttribute))
            setBorder (parseBorderSpec (element[borderAttribute].toString()));

        const std::pair<const juce::Identifier&, int> colours[] = {
            { backgroundAttribute, backgroundColourId },
            { borderColourAttribute, borderColourId },
            { textColourAttribute, textColourId },
        };

        // An absent attribute sets no colour on the component, so findColour() goes on to the
        // look-and-feel.
        for (const auto& [attribute, colourId] : colours)
            if (element.hasProperty (attribute))
                setColour (colourId, parseColour (element[attribute].toString()));
    }

    // The header position is written directly, after setHeader() may have worked out the border
    // for the default top position. For a borderless frame with its header on the left,
    // setHeader() first reserves 20 at the top and this call moves the 20 to the left. Virtual
    // calls made during construction reach this class's own versions, so a subclass's hasHeader()
    // or getHeaderHeight() counts only from a later change of header or border.
    updateEffectiveBorder();
}

FrameComponent::~FrameComponent() = default;

//======================================================================================================================
void FrameComponent::setHeader (const juce::String& text)
{
    if (text == headerText)
        return;

    headerText = text;
    updateEffectiveBorder();
}

void FrameComponent::setBorder (const juce::BorderSize<int>& newBorder)
{
    if (newBorder == border)
        return;

    border = newBorder;
    updateEffectiveBorder();
}

void FrameComponent::setPaintBackground (bool shouldPaintBackground)
{
    if (shouldPaintBackground == paintBackground)
        return;

    paintBackground = shouldPaintBackground;
    repaint();
}

bool FrameComponent::hasHeader() const
{
    return headerText.isNotEmpty();
}

int FrameComponent::getHeaderHeight() const
{
    return 20;
}

int FrameComponent::getHeaderMargin() const
{
    return 4;
}

// Starts again from the plain border, so room reserved for an earlier header is given back. Header
// strip and border share their space instead of adding up: with a border of 4 a top header gives
// 20 at the top and 4 elsewhere, while a border of 30 stays 30.
void FrameComponent::updateEffectiveBorder()
{
    effectiveBorder = border;

    if (! hasHeader())
        return;

    const auto h = getHeaderHeight();

    switch (headerPosition)
    {
        case juce::Justification::left:
            effectiveBorder.setLeft (juce::jmax (h, border.getLeft()));
            break;
        case juce::Justification::right:
            effectiveBorder.setRight (juce::jmax (h, border.getRight()));
            break;
        case juce::Justification::top:
            effectiveBorder.setTop (juce::jmax (h, border.getTop()));
            break;
        case juce::Justification::bottom:
            effectiveBorder.setBottom (juce::jmax (h, border.getBottom()));
            break;
        // Combined flags such as top-left match no case and reserve no strip; paintHeader()
        // returns early for them too.
        default:
            break;
    }
}

//======================================================================================================================
void FrameComponent::paint (juce::Graphics& g)
{
    const auto width = getWidth(), height = getHeight();

    if (paintBackground)
    {
        const auto background = findColour (backgroundColourId);

        if (! background.isTransparent())
            g.fillAll (background);
    }

    const auto& b = effectiveBorder;

    // Filled before the header text, whose strip is one of these bars.
    if (b != juce::BorderSize<int>())
    {
        g.setColour (findColour (borderColourId));
        g.fillRect (0, 0, width, b.getTop());
        g.fillRect (0, 0, b.getLeft(), height);
        g.fillRect (0, height - b.getBottom(), width, b.getBottom());
        g.fillRect (width - b.getRight(), 0, b.getRight(), height);
    }

    // Tests the text and not hasHeader(), so a subclass whose hasHeader() is true without a text
    // gets the strip but no caption.
    if (headerText.isNotEmpty())
        paintHeader (g);
}

void FrameComponent::paintHeader (juce::Graphics& g) const
{
    const auto width = getWidth(), height = getHeight();
    const auto& b = effectiveBorder;
    const auto m = getHeaderMargin();

    int strip = 0;

    switch (headerPosition)
    {
        case juce::Justification::left:
            strip = b.getLeft();
            break;
        case juce::Justification::right:
            strip = b.getRight();
            break;
        case juce::Justification::top:
            strip = b.getTop();
            break;
        case juce::Justification::bottom:
            strip = b.getBottom();
            break;
        default:
            return;
    }

    // The text takes 0.8 of the strip's thickness and starts a tenth in, which centres it: a strip
    // of 20 gives a font height of 16 with 2 free on either side.
    const auto fh = 0.8f * (float) strip;
    const auto y0 = (int) (0.125f * fh);
    const auto h = (int) std::ceil (fh);
    // Length of a vertical caption, with at least the margin kept at both ends: a height of 100
    // with borders of 4 leaves 92.
    const auto along = height - (juce::jmax (m, b.getTop()) + juce::jmax (m, b.getBottom()));

    // Restores colour, font and rotation on every way out, including the early returns below.
    juce::Graphics::ScopedSaveState state (g);
    g.setColour (findColour (textColourId));
    g.setFont (g.getCurrentFont().withHeight (fh).boldened());

    const auto draw = [&] (int x, int y, int w)
    { g.drawText (headerText, x, y, w, h, juce::Justification (headerJustification), true); };

    switch (headerPosition)
    {
        case juce::Justification::top:
        case juce::Justification::bottom:
            if (width <= b.getLeftAndRight())
                return;

            // In a 200 x 100 frame with a bottom strip of 20 and borders of 4 elsewhere, this
            // draws at x 4, y 82 with a width of 192.
            draw (juce::jmax (m, b.getLeft()),
                  y0 + (headerPosition == juce::Justification::bottom ? height - b.getBottom() : 0),
                  width - juce::jmax (2 * m, b.getLeftAndRight()));
            break;

        case juce::Justification::left:
            if (height <= b.getTopAndBottom())
                return;

            // Reads upwards along the left edge.
            g.addTransform (
                juce::AffineTransform::rotation (juce::MathConstants<float>::pi * 1.5f, 0.0f, (float) height));
            // The rotation about the bottom-left corner takes a point (x, height + y) to (y,
            // height - x). With height 100, a strip of 20 and borders of 4 elsewhere, text drawn
            // from (4, 102) starts on screen at (2, 96) and runs up to y 4.
            draw (juce::jmax (m, b.getBottom()), height + y0, along);
            break;

        case juce::Justification::right:
            if (height <= b.getTopAndBottom())
                return;

            // Reads upwards as well, but turns about the top-right corner, which takes (x, y) to
            // (width + y, width - x). In a 200 x 100 frame with a strip of 20 and borders of 4
            // elsewhere, the text is drawn from (104, -18) and starts on screen at (182, 96).
            g.addTransform (
                juce::AffineTransform::rotation (juce::MathConstants<float>::pi * 1.5f, (float) width, 0.0f));
            draw (juce::jmax (m, b.getBottom()) - height + width, y0 - b.getRight(), along);
            break;

        default:
            break;
    }
}
