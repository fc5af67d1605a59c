/*
 * Shows a parameter's value as text beside a control while it is dragged. Binding the parameter
 * reports its current value to parameterValueChanged(), which sets the text and size; each later
 * report also places the tooltip at the target through FrontWindow. gestureEnded() takes it off
 * the screen and then hands over to onClosed. Text, colours, placement and offset are asked of the
 * editor.
 */
#include "editor/ParameterTooltip.h"

#include "editor/BasePluginEditor.h"
#include "ui/FrontWindow.h"
#include "ui/ScaledGui.h"
#include "ui/TextHelpers.h"

namespace
{
constexpr int extraWidth = 15;
}

ParameterTooltip::ParameterTooltip (BasePluginEditor& ownerEditor, Parameter* parameter, juce::Component* target)
    : editor (ownerEditor), targetComponent (target)
{
    // Measured before it joins the editor's window stack, so it takes the editor's look from the start.
    setLookAndFeel (&editor.getLookAndFeel());
    label.setColour (juce::Label::backgroundColourId, editor.getTooltipBackgroundColour());
    label.setColour (juce::Label::textColourId, editor.getTooltipTextColour());
    label.setColour (juce::Label::outlineColourId, editor.getTooltipOutlineColour());
    label.setJustificationType (juce::Justification::centred);
    label.setBorderSize ({ 4, 8, 3, 8 });
    addAndMakeVisible (label);

    // Without a parameter both anchors keep their centred defaults.
    if (parameter != nullptr)
    {
        placement = editor.getTooltipPlacement (parameter->getIndex());
        tooltipAnchor = getOppositeAnchor (placement);
    }

    // Scaling comes before the binding, so the first updateSize() already measures a scaled
    // component.
    if (auto* scaled = ScaledGui::find (&editor))
        scaled->applyScale (*this);

    // Binding shows the current value once: that sets the text and the size, but not yet the tooltip.
    addParameter (parameter);
}

ParameterTooltip::~ParameterTooltip()
{
    setLookAndFeel (nullptr);
}

int ParameterTooltip::getOppositeAnchor (int justification)
{
    using J = juce::Justification;
    // Centring flags carry over unchanged. For left | verticallyCentred the result is right |
    // verticallyCentred: the middle of the tooltip's right edge meets the middle of the control's
    // left edge.
    auto opposite = justification & (J::horizontallyCentred | J::verticallyCentred);

    if ((justification & J::left) != 0)
        opposite |= J::right;
    if ((justification & J::right) != 0)
        opposite |= J::left;
    if ((justification & J::top) != 0)
        opposite |= J::bottom;
    if ((justification & J::bottom) != 0)
        opposite |= J::top;

    return opposite;
}

void ParameterTooltip::parameterValueChanged (Parameter* parameter)
{
    if (parameter == nullptr)
        return;

    label.setText (editor.getTooltipText (*parameter), juce::dontSendNotification);
    updateSize();

    // The exchange returns the old flag and clears it, so the first report skips the showing and
    // the second one gets false and shows.
    if (! std::exchange (firstUpdate, false))
        FrontWindow::showRelativeTo (&editor, this, targetComponent.getComponent(), juce::Justification (tooltipAnchor),
                                     juce::Justification (placement), editor.getTooltipOffset (parameter->getIndex()),
                                     0);
}

void ParameterTooltip::gestureEnded (Parameter*)
{
    FrontWindow::close (this);

    // The owner's callback usually deletes this tooltip, its own member included, so it runs from a copy and last.
    if (const auto closed = onClosed)
        closed();
}

void ParameterTooltip::updateSize()
{
    const auto text = label.getText();

    if (text.isEmpty())
    {
        setSize (0, 0);
        return;
    }

    const auto lines = juce::StringArray::fromLines (text);
    // Typeface and style come from the look-and-feel, the height from the label's own font.
    const auto font = getLookAndFeel().getLabelFont (label).withHeight (label.getFont().getHeight());
    // With side borders of 8 each, a widest line of 40 gives 40 + 16 + 15 = 71.
    const auto width = getMaxTextWidth (font, lines) + label.getBorderSize().getLeftAndRight() + extraWidth;

    label.setMaxLines (lines.size());
    // The height is read back below, so the label must be fitted first.
    label.fitToWidth (width);
    label.setTopLeftPosition (0, 0);
    setSize (width, label.getHeight());
}
