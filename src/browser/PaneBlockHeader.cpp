/*
 * Builds the title bar of a collapsible pane block and reports clicks on its toggle and title
 * through callbacks, leaving the block's content to the owner. The toggle state of the button is
 * the only record of whether the block is expanded. Its images are set in lookAndFeelChanged, not
 * in the constructor. Subclasses fill the leading and trailing cells before resized runs, which
 * reads them afresh each time.
 */
#include "browser/PaneBlockHeader.h"

#include <cmath>

#include "browser/BrowserIcons.h"
#include "ui/UiColourIds.h"

namespace
{
std::unique_ptr<juce::Drawable> recoloured (const juce::Drawable& drawable, juce::Colour colour)
{
    // The source drawable keeps its black this way, so the next colour change still finds black to
    // replace.
    auto copy = drawable.createCopy();
    copy->replaceColour (juce::Colours::black, colour);
    return copy;
}

float sumOfSizes (const juce::Array<juce::Grid::TrackInfo>& columns)
{
    // A fractional track adds its plain number here, so Fr (1) counts as one pixel.
    auto sum = 0.0f;

    for (const auto& column : columns)
        sum += column.getSize();

    return sum;
}
} // namespace

PaneBlockHeader::PaneBlockHeader (const juce::String& title)
    : expandedImage (createCaretDownIcon()), collapsedImage (createCaretRightIcon()), titleLabel (title)
{
    for (const int id :
         { (int) juce::DrawableButton::backgroundColourId, (int) juce::DrawableButton::backgroundOnColourId,
           UiColourIds::buttonFrameOff, UiColourIds::buttonFrameOn })
        expandButton.setColour (id, juce::Colours::transparentBlack);

    expandButton.setClickingTogglesState (true);
    expandButton.setWantsKeyboardFocus (false);
    // Set without notification: a new header starts expanded, and no click is reported for it.
    expandButton.setToggleState (true, juce::dontSendNotification);
    expandButton.onClick = [this]
    {
        // The button has already flipped its state when onClick runs, so this passes the new one.
        if (onExpandToggled != nullptr)
            onExpandToggled (expandButton.getToggleState());
    };

    titleLabel.setBorderSize ({});
    titleLabel.onClick = [this]
    {
        if (onTitleClicked != nullptr)
            onTitleClicked();
    };

    addAndMakeVisible (expandButton);
    addAndMakeVisible (titleLabel);
}

void PaneBlockHeader::lookAndFeelChanged()
{
    titleLabel.setColour (UiColourIds::clickableLabelText, findColour (UiColourIds::paneHeaderText));

    const auto normal = findColour (UiColourIds::paneHeaderIcon);
    const auto over = findColour (UiColourIds::paneHeaderIconOver);
    const auto rightNormal = recoloured (*collapsedImage, normal), rightOver = recoloured (*collapsedImage, over);
    const auto downNormal = recoloured (*expandedImage, normal), downOver = recoloured (*expandedImage, over);

    // The off state takes the right-pointing caret and the on state the down-pointing one. The
    // button copies the drawables, so these local ones may go at the end of the method.
    expandButton.setImages (rightNormal.get(), rightOver.get(), rightOver.get(), nullptr, downNormal.get(),
                            downOver.get(), downOver.get(), nullptr);
}

void PaneBlockHeader::resized()
{
    const auto w = getWidth(), h = getHeight();
    expandButton.setEdgeIndent (juce::roundToInt (h * 0.225));

    // The label font follows the label's height, which the grid row gives it: measure at that height.
    titleLabel.setSize (titleLabel.getWidth(), h);
    const auto titleWidth = getLookAndFeel().getLabelFont (titleLabel).getStringWidth (titleLabel.getText());
    const auto cellsWidth = (int) std::ceil (sumOfSizes (leadingCells.columns) + sumOfSizes (trailingCells.columns));

    using Px = juce::Grid::Px;
    using Fr = juce::Grid::Fr;

    juce::Grid grid;
    grid.templateRows = { juce::Grid::TrackInfo (Fr (1)) };
    grid.autoRows = juce::Grid::TrackInfo (Fr (1));
    grid.autoColumns = juce::Grid::TrackInfo (Fr (1));
    grid.autoFlow = juce::Grid::AutoFlow::column;

    grid.templateColumns.addArray (leadingCells.columns);
    // The title gets its text width plus half the height, capped by what the cells and the square
    // toggle leave. With w 200, h 20 and 60 of cells the cap is 120: a text of 90 gets 100, one of
    // 130 gets 120.
    grid.templateColumns.add (Px (juce::jmax (0, juce::jmin (w - (cellsWidth + h), h / 2 + titleWidth))));

    // Without trailing cells a stretching column, filled by an empty item below, keeps the toggle
    // at the right end.
    if (trailingCells.columns.isEmpty())
        grid.templateColumns.add (Fr (1));
    else
        grid.templateColumns.addArray (trailingCells.columns);

    grid.templateColumns.add (Px (h));

    grid.items.addArray (leadingCells.items);
    grid.items.add (juce::GridItem (titleLabel));

    if (trailingCells.items.isEmpty())
        grid.items.add (juce::GridItem());
    else
        grid.items.addArray (trailingCells.items);

    grid.items.add (juce::GridItem (expandButton));
    grid.performLayout (getLocalBounds());
}
