/*
 * Lays out and paints a scale of ticks and value texts along one side of a widget, with a caption
 * below. The constructor parses the element and measures the texts, updateLayout turns the
 * measurements into rectangles and the border that getBorder hands out, and paintDecoration draws
 * from the same rectangles. Layout must therefore run before painting, and again when the widget's
 * size changes. The scale's rectangles are first worked out with the widget at the origin, then
 * shifted into container coordinates.
 */
#include "skin/LinearScaleContainer.h"

#include "skin/ElementAttributes.h"

namespace
{
const juce::Identifier scaleAttribute { "scale" }, valuesAttribute { "values" }, txtColAttribute { "txtCol" },
    positionAttribute { "position" }, paddingAttribute { "padding" }, bkgInsetAttribute { "bkgInset" },
    bkgColAttribute { "bkgCol" }, bkgStateAttribute { "bkgState" }, labelAttribute { "label" };

// paintDecoration centres the value boxes with a literal 30, which is half of valueBoxWidth, so
// the two must change together.
constexpr float majorTickLength = 12.0f, minorTickLength = 9.0f, valueBoxWidth = 60.0f, minimumCaptionWidth = 120.0f;

/** The area's top-left corner, for the corner-wise minimum of several areas. */
juce::Point<float> minimumCorner (juce::Point<float> corner, juce::Rectangle<float> area)
{
    return { juce::jmin (corner.x, area.getX()), juce::jmin (corner.y, area.getY()) };
}
} // namespace

LinearScaleContainer::LinearScaleContainer (const juce::ValueTree& element, juce::Component& widget)
    : ContainedComponent::Container (element, widget), ticks (element[scaleAttribute].toString())
{
    caption.setLookAndFeel (&lookAndFeel);

    if (element.hasProperty (valuesAttribute))
    {
        // "0;;10" gives three values with a blank in the middle: the blank draws nothing but keeps
        // its position, so 10 still lands on the third one.
        values = juce::StringArray::fromTokens (element[valuesAttribute].toString(), ";", {});

        for (const auto& value : values)
            widestValue = juce::jmax (widestValue, valuesFont.getStringWidthFloat (value));
    }

    if (element.hasProperty (txtColAttribute))
        textColour = parseColour (element[txtColAttribute].toString());

    // The flags are later compared whole, so a combination such as left with top matches none of
    // the four sides and no scale is laid out or painted.
    if (element.hasProperty (positionAttribute))
        position = parseJustification (element[positionAttribute].toString()).getFlags();

    padding = parseBorderSpec (element[paddingAttribute].toString());
    backgroundInset = parseBorderSpec (element[bkgInsetAttribute].toString());

    if (element.hasProperty (bkgColAttribute))
        backgroundColour = parseColour (element[bkgColAttribute].toString());

    showBackground = element[bkgStateAttribute];
    captionLines = measureMultiLineText (caption, element[labelAttribute].toString(),
                                         lookAndFeel.getLabelFont (caption), captionWidest);

    caption.setColour (juce::Label::textColourId, textColour);
    caption.setJustificationType (juce::Justification::centred);
    addChildComponent (caption);
    updateVisibility();
}

LinearScaleContainer::~LinearScaleContainer()
{
    // JUCE requires a look-and-feel to be detached from its components before it is destroyed, and
    // both the label and lookAndFeel are members here.
    caption.setLookAndFeel (nullptr);
}

juce::BorderSize<int> LinearScaleContainer::getBorder() const
{
    return border;
}

// Example for the bottom side: a 200 by 20 widget, no padding, major ticks and a font height of 14
// put the ticks at y 20 to 32 and the values at 33 to 47. Nothing is negative, so without a
// caption the border is 27 at the bottom and 0 elsewhere. On the left of a 20 by 100 widget with
// values 30 wide, the ticks start at x -12 and the values at -43; the shift of 43 becomes the left
// border.
void LinearScaleContainer::updateLayout()
{
    const auto& widget = getOwnedComponent();
    const auto w = (float) widget.getWidth();
    const auto h = (float) widget.getHeight();
    const auto fh = valuesFont.getHeight();
    const auto pt = (float) padding.getTop(), pl = (float) padding.getLeft(), pb = (float) padding.getBottom(),
               pr = (float) padding.getRight();
    const auto hasTicks = ticks.size() > 0;
    const auto hasValues = ! values.isEmpty();

    border = {};
    tickArea = {};
    valuesArea = {};

    if (hasTicks || hasValues)
    {
        const auto strip = ticks.hasMajor() ? majorTickLength : minorTickLength;
        const auto widest = widestValue;

        // Padding surrounds the scale: its side facing the widget is the gap between the two, its
        // outer side is added to the caption's distance further down, and the two remaining sides
        // shorten the strip at its ends.
        switch (position)
        {
            case juce::Justification::bottom:
                tickArea = { pl, h + pt, w - pl - pr, strip };
                valuesArea = hasTicks ? juce::Rectangle<float> (pl, tickArea.getBottom() + 1.0f, w - pl - pr, fh)
                                      : juce::Rectangle<float> (pl, h + pt, w - pl - pr, fh);
                break;
            case juce::Justification::top:
                tickArea = { pl, -pb - strip, w - pl - pr, strip };
                valuesArea = hasTicks ? juce::Rectangle<float> (pl, tickArea.getY() - 1.0f - fh, w - pl - pr, fh)
                                      : juce::Rectangle<float> (pl, -pb - fh, w - pl - pr, fh);
                break;
            case juce::Justification::right:
                tickArea = { w + pl, pt, strip, h - pt - pb };
                valuesArea = hasTicks ? juce::Rectangle<float> (tickArea.getRight() + 1.0f, pt, widest, h - pt - pb)
                                      : juce::Rectangle<float> (w + pl, pt, widest, h - pt - pb);
                break;
            case juce::Justification::left:
                tickArea = { -pr - strip, pt, strip, h - pt - pb };
                valuesArea = hasTicks
                                 ? juce::Rectangle<float> (tickArea.getX() - 1.0f - widest, pt, widest, h - pt - pb)
                                 : juce::Rectangle<float> (-pr - widest - 1.0f, pt, widest + 1.0f, h - pt - pb);
                break;
            default:
                break;
        }

        if (! hasValues)
            valuesArea = {};
    }

    // A lambda rather than a copy, since it is called both before and after the areas are shifted.
    // The values alone suffice when present, as the ticks lie between them and the widget.
    const auto scaleArea = [this, hasValues] { return hasValues ? valuesArea : tickArea; };
    widgetArea = { 0.0f, 0.0f, w, h };
    const auto united = widgetArea.getUnion (scaleArea());

    // The caption can widen the container, but only up to 120: over a union 40 wide, a text of 80
    // gets 80 and one of 200 gets 120, while a union 150 wide gives both 150.
    const auto captionWidth = juce::jmax (united.getWidth(), juce::jmin (minimumCaptionWidth, captionWidest));
    // Measured from the top of the union rather than from the widget, so it is already in
    // container coordinates. That is why captionArea's y is only clamped below while its x is
    // shifted.
    auto captionY = united.getHeight() + 1.0f;

    switch (position)
    {
        case juce::Justification::bottom:
            captionY += pb;
            break;
        case juce::Justification::top:
            captionY += pt;
            break;
        case juce::Justification::right:
            captionY += pr;
            break;
        case juce::Justification::left:
            captionY += pl;
            break;
        default:
            break;
    }

    captionArea = { united.getX() + (united.getWidth() - captionWidth) / 2.0f, captionY, captionWidth,
                    captionLineHeight * (float) captionLines };

    // Only the parts that are there take room: a strip without ticks only measures out the value positions.
    auto corner = widgetArea.getPosition();

    if (hasTicks)
        corner = minimumCorner (corner, tickArea);

    if (hasValues)
        corner = minimumCorner (corner, valuesArea);

    if (captionLines > 0)
        corner = minimumCorner (corner, captionArea);

    tickArea.translate (-corner.x, -corner.y);
    valuesArea.translate (-corner.x, -corner.y);
    captionArea.setX (captionArea.getX() - corner.x);
    captionArea.setY (juce::jmax (0.0f, captionArea.getY()));
    widgetArea = { -corner.x, -corner.y, w, h };

    // JUCE leaves empty rectangles out of a union, so a caption of no lines adds nothing.
    const auto all = widgetArea.getUnion (scaleArea()).getUnion (captionArea);
    // The order is top, left, bottom, right. The shift itself makes the top and left border, and
    // what the widget and the shift leave over of the whole goes to the bottom and right.
    border = { (int) -corner.y, (int) -corner.x, (int) (all.getHeight() - h + corner.y),
               (int) (all.getWidth() - w + corner.x) };

    caption.setBounds (captionArea.toNearestInt());
}

void LinearScaleContainer::paintDecoration (juce::Graphics& g)
{
    if (showBackground)
    {
        g.setColour (backgroundColour.isTransparent() ? textColour.brighter (0.5f) : backgroundColour);
        g.fillRect (widgetArea.getX() + (float) backgroundInset.getLeft(),
                    widgetArea.getY() + (float) backgroundInset.getTop(),
                    widgetArea.getWidth() - (float) backgroundInset.getLeftAndRight(),
                    widgetArea.getHeight() - (float) backgroundInset.getTopAndBottom());
    }

    // Ticks and values share one set of positions, counted by the longer list. Over a strip of
    // 200, five ticks stand 50 apart, and three values beside them sit at 0, 50 and 100 rather
    // than over the full length.
    const auto n = juce::jmax (ticks.size(), values.size());

    if (n == 0)
        return;

    const auto horizontal = position == juce::Justification::bottom || position == juce::Justification::top;
    const auto vertical = position == juce::Justification::left || position == juce::Justification::right;

    if (! horizontal && ! vertical)
        return;

    const auto fh = valuesFont.getHeight();
    const auto length = horizontal ? tickArea.getWidth() : tickArea.getHeight();
    // A single position sits at the start of the strip rather than dividing by zero.
    const auto spacing = n > 1 ? length / (float) (n - 1) : 0.0f;

    g.setColour (textColour);
    g.setFont (valuesFont);

    for (int i = 0; i < n; ++i)
    {
        const auto along = (horizontal ? tickArea.getX() : tickArea.getY()) + (float) i * spacing;

        if (i < ticks.size())
        {
            const auto major = ticks.isMajor (i);
            const auto tickLength = major ? majorTickLength : minorTickLength;
            // Minor ticks between major ones touch the strip's edge nearest the widget.
            const auto inset = ! major && ticks.hasMajor() ? majorTickLength - minorTickLength : 0.0f;

            switch (position)
            {
                case juce::Justification::bottom:
                    g.fillRect (along - 1.0f, tickArea.getY(), 2.0f, tickLength);
                    break;
                // With major ticks the strip is 12 deep and the widget lies below it, so a minor
                // tick moves down by 3 to end flush with the strip's bottom. At the bottom and
                // right the near edge is the strip's origin, so no inset is needed.
                case juce::Justification::top:
                    g.fillRect (along - 1.0f, tickArea.getY() + inset, 2.0f, tickLength);
                    break;
                case juce::Justification::right:
                    g.fillRect (tickArea.getX(), along - 1.0f, tickLength, 2.0f);
                    break;
                // Only left gets here, as positions other than the four sides returned above.
                default:
                    g.fillRect (tickArea.getX() + inset, along - 1.0f, tickLength, 2.0f);
                    break;
            }
        }

        if (i < values.size())
        {
            switch (position)
            {
                case juce::Justification::bottom:
                    g.drawText (values[i], juce::Rectangle<float> (along - 30.0f, valuesArea.getY(), valueBoxWidth, fh),
                                juce::Justification::centredTop, true);
                    break;
                case juce::Justification::top:
                    g.drawText (values[i], juce::Rectangle<float> (along - 30.0f, valuesArea.getY(), valueBoxWidth, fh),
                                juce::Justification::centred, true);
                    break;
                case juce::Justification::right:
                    g.drawText (values[i],
                                juce::Rectangle<float> (valuesArea.getX(), along - fh / 2.0f, widestValue, fh),
                                juce::Justification::centredLeft, true);
                    break;
                default:
                    g.drawText (values[i],
                                juce::Rectangle<float> (valuesArea.getX(), along - fh / 2.0f, widestValue, fh),
                                juce::Justification::centredRight, true);
                    break;
            }
        }
    }
}

void LinearScaleContainer::updateVisibility()
{
    caption.setVisible (caption.getText().isNotEmpty());
}
