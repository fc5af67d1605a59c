/*
 * Lays out and paints a knob's tick ring, its three value texts and its caption. The constructor
 * reads the element's attributes once; updateLayout then derives all areas from the widget's size,
 * first in the widget's coordinates and finally shifted into the container's. The border it stores
 * is the room those areas need around the widget, and getBorder is only meaningful after that
 * layout. paintDecoration reuses the stored centre, diameter and areas, so a size change needs a
 * new layout before the next paint.
 */
#include "skin/CircularScaleContainer.h"

#include "skin/ElementAttributes.h"

namespace
{
const juce::Identifier minAttribute { "min" }, midAttribute { "mid" }, maxAttribute { "max" },
    txtColAttribute { "txtCol" }, scaleAttribute { "scale" }, angleAttribute { "angle" }, labelAttribute { "label" };

constexpr float textBoxWidth = 60.0f, minimumCaptionWidth = 120.0f;

/** The rectangle, unless it is empty, joined to the union. */
juce::Rectangle<float> unite (juce::Rectangle<float> united, juce::Rectangle<float> area)
{
    return area.isEmpty() ? united : united.getUnion (area);
}
} // namespace

CircularScaleContainer::CircularScaleContainer (const juce::ValueTree& element, juce::Component& widget)
    : ContainedComponent::Container (element, widget)
{
    // Set before the caption is measured below, and cleared in the destructor so that the label
    // does not keep a pointer to a look-and-feel that is going away.
    caption.setLookAndFeel (&lookAndFeel);

    minimumText = element[minAttribute].toString();
    middleText = element[midAttribute].toString();
    maximumText = element[maxAttribute].toString();

    if (element.hasProperty (txtColAttribute))
        textColour = parseColour (element[txtColAttribute].toString());

    ticks = ScaleTicks (element.getProperty (scaleAttribute, "-....-....-").toString());

    // Keeping the angle at or below 0 lets the sweep run clockwise from it to its negative: -150
    // spans 300 degrees, and 0 puts all ticks at twelve o'clock.
    if (element.hasProperty (angleAttribute))
        startAngle = juce::jlimit (-180.0f, 0.0f, (float) element[angleAttribute]);

    float captionWidest = 0.0f;
    captionLines = measureMultiLineText (caption, element[labelAttribute].toString(),
                                         lookAndFeel.getLabelFont (caption), captionWidest);

    caption.setColour (juce::Label::textColourId, textColour);
    caption.setJustificationType (juce::Justification::centred);
    addChildComponent (caption);
    // The caption was added hidden, so this call is what shows it when it has text.
    updateVisibility();
}

CircularScaleContainer::~CircularScaleContainer()
{
    caption.setLookAndFeel (nullptr);
}

juce::BorderSize<int> CircularScaleContainer::getBorder() const
{
    return border;
}

void CircularScaleContainer::updateLayout()
{
    const auto& widget = getOwnedComponent();
    const auto w = widget.getWidth();
    const auto h = widget.getHeight();
    const auto fh = valuesFont.getHeight();

    diameter = (float) juce::jmin (w, h);
    centre = { diameter / 2.0f, diameter / 2.0f };
    const auto radius = diameter / 2.0f + tickLength;
    const juce::Rectangle<float> circleArea (-tickLength, -tickLength, diameter + 2.0f * tickLength,
                                             diameter + 2.0f * tickLength);

    // Cleared on every layout, because an empty area is how unite recognises a text that takes no
    // room.
    middleArea = {};
    minimumArea = {};
    maximumArea = {};

    if (middleText.isNotEmpty())
    {
        const auto width = juce::jmax (textBoxWidth, diameter + 2.0f * tickLength);
        // Ends exactly where the ring of ticks begins, and is as wide as the ring unless that is
        // narrower than a text box.
        middleArea = { diameter / 2.0f - width / 2.0f, -tickLength - (fh + 2.0f), width, fh + 2.0f };
    }

    if (minimumText.isNotEmpty() || maximumText.isNotEmpty())
    {
        // The ends of the default sweep, 150 degrees either side of twelve o'clock, whatever the start angle.
        const auto left = centre + juce::Point<float> (-0.5f, 0.8660255f) * radius;
        const auto right = centre + juce::Point<float> (0.5f, 0.8660255f) * radius;
        // The 62 is the 60 pixel box plus a 2 pixel gap. The text is drawn right-aligned, so it
        // ends next to the tick whatever its length.
        minimumArea = { left.x - 62.0f, left.y - 5.0f, textBoxWidth, fh };
        maximumArea = { right.x + 2.0f, right.y - 5.0f, textBoxWidth, fh };
    }

    auto united = unite (unite (unite (circleArea, middleArea), minimumArea), maximumArea);
    captionArea = {};

    if (caption.getText().isNotEmpty())
    {
        captionArea = { united.getX(), united.getBottom() + 2.0f, united.getWidth(),
                        captionLineHeight * (float) captionLines };

        // Widening around the centre can enlarge the border on both sides. A 40 x 40 widget with a
        // one-line caption and no value texts has a ring 56 wide; the caption becomes 120 wide
        // from x = -40 to 80, so the left and right borders are 40 each, the top is 8 and the
        // bottom 26.
        if (captionArea.getWidth() < minimumCaptionWidth)
            captionArea = captionArea.withSizeKeepingCentre (minimumCaptionWidth, captionArea.getHeight());

        united = unite (united, captionArea);
    }

    // The casts drop fractions, so a top edge at -22.5 reserves 22 pixels.
    border = { (int) -united.getY(), (int) -united.getX(), (int) (united.getBottom() - (float) h),
               (int) (united.getRight() - (float) w) };

    // Shifted by the whole-pixel room the widget is placed at, so the ticks stay centred on it.
    const juce::Point<float> shift ((float) border.getLeft(), (float) border.getTop());
    centre += shift;
    middleArea += shift;
    minimumArea += shift;
    maximumArea += shift;
    captionArea += shift;

    caption.setBounds (captionArea.toNearestInt());
}

void CircularScaleContainer::paintDecoration (juce::Graphics& g)
{
    g.setColour (textColour);

    const auto n = ticks.size();
    const auto radius = diameter / 2.0f + tickLength;
    // A single tick stands at the start angle rather than dividing by zero.
    const auto step = n > 1 ? std::abs (2.0f * startAngle) / (float) (n - 1) : 0.0f;

    for (int i = 0; i < n; ++i)
    {
        const auto angle = juce::degreesToRadians (startAngle + (float) i * step);
        // Sine and negated cosine put 0 degrees at twelve o'clock, since y grows downwards. Each
        // line starts at the centre; the widget is a child and paints over the inner part.
        const auto end = centre + juce::Point<float> (std::sin (angle), -std::cos (angle)) * radius;
        g.drawLine ({ centre, end }, ticks.isMajor (i) ? 3.0f : 1.2f);
    }

    g.setFont (valuesFont);

    if (middleText.isNotEmpty())
        g.drawText (middleText, middleArea, juce::Justification::centred, false);

    if (minimumText.isNotEmpty())
        g.drawText (minimumText, minimumArea, juce::Justification::centredRight, false);

    if (maximumText.isNotEmpty())
        g.drawText (maximumText, maximumArea, juce::Justification::centredLeft, false);
}

void CircularScaleContainer::updateVisibility()
{
    caption.setVisible (caption.getText().isNotEmpty());
}
