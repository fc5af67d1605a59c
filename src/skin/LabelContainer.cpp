/*
 * Places a caption next to a widget and reserves the room for it. The constructor reads side,
 * offset, text and colour; updateLayout() then derives a border from the widget's size and puts
 * the caption against the outer edge of that border. getBorder() just returns the stored result,
 * so it is current only after updateLayout() has run. A caption without text gets no border and
 * stays hidden.
 */
#include "skin/LabelContainer.h"

#include "skin/ElementAttributes.h"
#include "ui/EmbeddedFonts.h"

namespace
{
const juce::Identifier justificationAttribute { "justification" }, offsetAttribute { "offset" },
    labelAttribute { "label" }, txtColAttribute { "txtCol" };
} // namespace

//==============================================================================
LabelContainer::LabelLF::LabelLF()
    : DefaultLookAndFeel (false, 0), captionFont (EmbeddedFonts::get()
                                                      .regularFont.withHeight ((float) lineHeight)
                                                      .withHorizontalScale (0.935f)
                                                      .withExtraKerningFactor (-0.06f)
                                                      .boldened())
{
}

juce::Font LabelContainer::LabelLF::getLabelFont (juce::Label&)
{
    return captionFont;
}

//==============================================================================
LabelContainer::LabelContainer (const juce::ValueTree& element, juce::Component& widget)
    : ContainedComponent::Container (element, widget)
{
    caption.setLookAndFeel (&lookAndFeel);
    addChildComponent (caption);

    setPosition (element.hasProperty (justificationAttribute)
                     ? parseJustification (element[justificationAttribute].toString()).getFlags()
                     : juce::Justification::centredBottom);
    offset = (int) element[offsetAttribute];
    // The line count fixes the caption's height in updateLayout(), at 16 pixels a line.
    numLines = setMultiLineLabelText (caption, element[labelAttribute].toString());

    if (element.hasProperty (txtColAttribute))
        caption.setColour (juce::Label::textColourId, parseColour (element[txtColAttribute].toString()));

    updateVisibility();
}

LabelContainer::~LabelContainer()
{
    caption.setLookAndFeel (nullptr);
}

int LabelContainer::getLabelGap() const
{
    return 4;
}

void LabelContainer::setPosition (int justificationFlags)
{
    // Flags other than the four sides are stored too, but with them updateLayout() leaves the
    // border of a caption with text, and the caption's bounds, as they were.
    position = justificationFlags;

    switch (position)
    {
        case juce::Justification::centredTop:
            caption.setJustificationType (juce::Justification::centredBottom);
            break;
        case juce::Justification::centredBottom:
            caption.setJustificationType (juce::Justification::centredTop);
            break;
        case juce::Justification::centredLeft:
            caption.setJustificationType (juce::Justification::centredRight);
            break;
        case juce::Justification::centredRight:
            caption.setJustificationType (juce::Justification::centredLeft);
            break;
        default:
            break;
    }
}

//==============================================================================
juce::BorderSize<int> LabelContainer::getBorder() const
{
    return border;
}

void LabelContainer::updateLayout()
{
    const auto& widget = getOwnedComponent();
    const auto w = widget.getWidth();
    const auto h = widget.getHeight();
    const auto captionHeight = lineHeight * numLines;
    const auto gap = getLabelGap();
    // A widget 50 wide gets 35 pixels on each side to reach the 120 of a caption above or below
    // it. An odd difference loses a pixel: a width of 51 gives 34 twice, 119 in all.
    const auto hpad = w < minimumCaptionWidth ? (minimumCaptionWidth - w) / 2 : 0;
    const auto vpad = captionHeight > h ? (captionHeight - h) / 2 : 0;
    const auto hasText = caption.getText().isNotEmpty();

    if (! hasText)
    {
        border = {};
    }
    else
    {
        // A negative offset pulls the caption over the widget, by no more than the widget's own
        // height. One line needs 16 + 4 = 20 pixels at offset 0 and 10 at offset -10; a sum below
        // zero counts as 0.
        const auto aboveOrBelow = juce::jmax (0, captionHeight + gap + juce::jmax (-h, offset));
        const auto beside = juce::jmax (0, gap + juce::jmax (-w, offset) + minimumCaptionWidth);

        switch (position)
        {
            case juce::Justification::centredTop:
                border = { aboveOrBelow, hpad, 0, hpad };
                break;
            case juce::Justification::centredBottom:
                border = { 0, hpad, aboveOrBelow, hpad };
                break;
            case juce::Justification::centredLeft:
                border = { vpad, beside, vpad, 0 };
                break;
            case juce::Justification::centredRight:
                border = { vpad, 0, vpad, beside };
                break;
            default:
                break;
        }
    }

    // The old bounds can stay, as updateVisibility() hides a caption without text.
    if (! hasText)
        return;

    const auto totalWidth = border.getLeft() + w + border.getRight();
    const auto totalHeight = border.getTop() + h + border.getBottom();

    switch (position)
    {
        case juce::Justification::centredTop:
            // The maximum restores the pixel that halving an odd difference takes from the total
            // width.
            caption.setBounds (0, 0, juce::jmax (minimumCaptionWidth, totalWidth), captionHeight);
            break;
        case juce::Justification::centredBottom:
            // With a widget 40 high and two lines, the border below is 36 and the total 76, so the
            // caption starts at 76 - 32 = 44, which leaves the gap of 4 under the widget.
            caption.setBounds (0, totalHeight - captionHeight, juce::jmax (minimumCaptionWidth, totalWidth),
                               captionHeight);
            break;
        case juce::Justification::centredLeft:
            caption.setBounds (0, 0, minimumCaptionWidth, juce::jmax (totalHeight, captionHeight));
            break;
        case juce::Justification::centredRight:
            caption.setBounds (totalWidth - minimumCaptionWidth, 0, minimumCaptionWidth,
                               juce::jmax (totalHeight, captionHeight));
            break;
        default:
            break;
    }
}

void LabelContainer::updateVisibility()
{
    caption.setVisible (caption.getText().isNotEmpty());
}
