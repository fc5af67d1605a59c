/*
 * Builds and lays out a report of item and reason pairs in a window closed by one button. Entries
 * pass from the window through the list to its rows, which make two labels per entry. Layout runs
 * from the outside in: the window places the list, the list gives the rows their width, the rows
 * wrap their cells and report the height they need, and the list then sizes the scrolled component
 * to it. Changes of look or of entries need that pass again, even when the outer size stays the
 * same.
 */
#include "ui/ExportReportWindow.h"

#include "ui/BuiltInIcons.h"
#include "ui/DrawingHelpers.h"
#include "ui/UiColourIds.h"

namespace
{
// The even-odd rule turns the dot and the stem, which lie inside the disc, into holes.
constexpr const char* informationSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 512 512">
<path fill="#000000" fill-rule="evenodd" d="M256 8a248 248 0 1 0 0.1 0zM256 110a34 34 0 1 1-0.1 0zM216 208h72v168h32v40H192v-40h32V248h-8z"/>
</svg>)";

constexpr int rowHeight = 20;
constexpr int headerTop = 28;
constexpr int maxLinesPerCell = 1000; // far more than any name or reason takes: a cell never cuts its text
} // namespace

//==============================================================================
ExportReportWindow::ItemList::ListComp::ListLabel::ListLabel (const juce::String& text) : MultiLineText (text)
{
    // One line fills a row, its text as high as a single-line label of the row's height would draw it.
    setBorderSize (juce::BorderSize<int> (2, 8, 2, 8));
    // 0.8 of 20 is 16, which with the borders of 2 above and below makes up the row height of 20.
    setFont (getFont().withHeight (0.8f * (float) rowHeight));
    setJustificationType (juce::Justification::topLeft);
    setMaxLines (maxLinesPerCell);
}

void ExportReportWindow::ItemList::ListComp::ListLabel::updateTooltip()
{
    // Measures the text as if it stood on one line. In a cell 300 wide, a text of 285 or more gets
    // the tooltip; a shorter one gets an empty string, which removes a tooltip left from a
    // narrower width.
    const auto textWidth = getFont().getStringWidthFloat (getText());
    setTooltip (textWidth >= 0.95f * (float) getWidth() ? getText() : juce::String());
}

void ExportReportWindow::ItemList::ListComp::ListLabel::lookAndFeelChanged()
{
    // Not fitted to its own text here: the list gives every cell of a row the row's height (ItemList).
    juce::Label::lookAndFeelChanged();
    updateTooltip();
}

void ExportReportWindow::ItemList::ListComp::ListLabel::resized()
{
    MultiLineText::resized();
    updateTooltip();
}

//==============================================================================
ExportReportWindow::ItemList::ListComp::ListComp (float columnRatio) : ratio (columnRatio) {}

void ExportReportWindow::ItemList::ListComp::setRows (const juce::StringArray& leftTexts,
                                                      const juce::StringArray& rightTexts)
{
    // The arrays own the labels, so clearing them deletes the old cells, which also leave this
    // component.
    leftLabels.clear();
    rightLabels.clear();

    for (int i = 0; i < leftTexts.size(); ++i)
    {
        addAndMakeVisible (leftLabels.add (std::make_unique<ListLabel> (leftTexts[i])));
        // The left texts set the number of rows: a missing right text reads as an empty string,
        // and surplus right texts are ignored.
        addAndMakeVisible (rightLabels.add (std::make_unique<ListLabel> (rightTexts[i])));
    }

    // Called directly because new rows do not change this component's size, so no resize would
    // place them.
    resized();
}

void ExportReportWindow::ItemList::ListComp::setEntries (const juce::Array<Entry>& entries)
{
    juce::StringArray items, reasons;

    for (const auto& entry : entries)
    {
        items.add (entry.item);
        reasons.add (entry.reason);
    }

    setRows (items, reasons);
}

// Gives null for a row out of range.
ExportReportWindow::ItemList::ListComp::ListLabel*
ExportReportWindow::ItemList::ListComp::getLabel (int row, bool right) const noexcept
{
    return right ? rightLabels[row] : leftLabels[row];
}

void ExportReportWindow::ItemList::ListComp::resized()
{
    columnWidth = juce::roundToInt ((float) getWidth() * ratio);
    // The right column takes what rounding leaves, so the two always fill the width: 501 at a
    // ratio of 0.4 gives 200 and 301.
    const auto rightWidth = getWidth() - columnWidth;
    auto y = 5;

    for (int i = 0; i < leftLabels.size(); ++i)
    {
        auto& left = *leftLabels[i];
        auto& right = *rightLabels[i];
        auto height = rowHeight;

        // A cell without width has no lines to count; fitToWidth would keep its last width.
        if (columnWidth > 0 && rightWidth > 0)
        {
            left.fitToWidth (columnWidth);
            right.fitToWidth (rightWidth);
            // Both cells get the taller one's height, and never less than one row, which keeps an
            // item and its reason level and the next row below both.
            height = juce::jmax (height, left.getHeight(), right.getHeight());
        }

        left.setBounds (0, y, columnWidth, height);
        right.setBounds (columnWidth, y, rightWidth, height);
        y += height;
    }

    // Counts the padding of 5 at the top and bottom: two single-line rows take 5 + 20 + 20 + 5 =
    // 50, and an empty list takes 10.
    contentHeight = y + 5;
}

//==============================================================================
ExportReportWindow::ItemList::ItemList (const juce::String& leftHeaderText, const juce::String& rightHeaderText,
                                        float columnRatio)
    : leftHeader ({}, leftHeaderText), rightHeader ({}, rightHeaderText), rows (columnRatio)
{
    // The false leaves ownership here: rows is a member and must not be deleted by the viewport.
    viewport.setViewedComponent (&rows, false);
    viewport.setScrollBarsShown (true, false, false, false);
    viewport.setWantsKeyboardFocus (false);
    addAndMakeVisible (viewport);

    for (auto* header : { &leftHeader, &rightHeader })
    {
        header->setBorderSize (juce::BorderSize<int> (1, 8, 1, 8));
        addAndMakeVisible (header);
    }
}

void ExportReportWindow::ItemList::lookAndFeelChanged()
{
    // Another font wraps the cells differently.
    resized();
}

void ExportReportWindow::ItemList::resized()
{
    const auto w = getWidth();
    viewport.setBounds (0, headerTop, w, juce::jmax (getHeight() - headerTop, 0));

    // The rows' heights follow from their width: they are placed at the new width first, then given their height.
    rows.setSize (w - viewport.getScrollBarThickness(), rows.getHeight());
    // Called explicitly because setSize does nothing at an unchanged size, while new entries or
    // another font still change the wrapping and so the content height read next.
    rows.resized();
    // At least as high as the viewport, so a short list fills it; a longer one goes beyond it and
    // scrolls. The width stays the same, so a further layout caused by the new height gives the
    // same rows.
    rows.setSize (rows.getWidth(), juce::jmax (viewport.getHeight(), rows.getContentHeight()));

    const auto column = rows.getColumnWidth();
    // The headers use the column width the rows have just worked out, so they line up with the
    // cells.
    leftHeader.setBounds (0, 3, column, 22);
    rightHeader.setBounds (column, 3, w - column, 22);
}

void ExportReportWindow::ItemList::paint (juce::Graphics& g)
{
    const auto area = viewport.getBounds();
    juce::Path clip;
    clip.addRoundedRectangle (area.toFloat(), 4.0f);

    // Restores the clip region when painting ends. Until then the fill and the lines are kept
    // inside the rounded corners.
    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (clip);
    g.fillAll (findColour (UiColourIds::textFieldBackground));

    const auto lineColour = findColour (UiColourIds::outline);
    drawRoundedRect (g, area, lineColour, 4.0f, 1.0f);
    g.setColour (lineColour);
    // Drawn for the whole height of the list, but the clip cuts it to the viewport's area, so it
    // does not run up between the headers.
    g.drawVerticalLine (rows.getColumnWidth(), 0.0f, (float) getHeight());
}

//==============================================================================
ExportReportWindow::ExportReportWindow (const juce::String& message, const juce::Array<Entry>& entries,
                                        const juce::String& windowTitle)
    : informationIcon (createInformationIcon(), juce::Colours::black), messageLabel ({}, message),
      itemList ("Item", "Reason", 0.4f)
{
    title.setText (windowTitle, juce::dontSendNotification);
    setIcon (createInformationIcon());
    setContentMargins (juce::BorderSize<int> (0, 10, 0, 10));
    setCloseButtonVisible (false);

    messageLabel.setBorderSize (juce::BorderSize<int> (1, 10, 1, 0));
    addAndMakeVisible (informationIcon);
    addAndMakeVisible (messageLabel);
    addAndMakeVisible (itemList);

    itemList.getRows().setEntries (entries);
    // setEntries has only placed the rows at their present width; this pass also gives the
    // scrolled component its new height.
    itemList.resized();

    // "OK" takes the close button's path: hide, onHidden, and the stack lets the window go.
    okButton.onClick = [this] { closeButton.triggerClick(); };
    okButton.setLookAndFeel (&buttonLookAndFeel);
    okButton.setWantsKeyboardFocus (false);
    addAndMakeVisible (okButton);
}

ExportReportWindow::~ExportReportWindow()
{
    // Detaches the look-and-feel while both it and the button still exist, since a look-and-feel
    // must not be destroyed while in use.
    okButton.setLookAndFeel (nullptr);
}

// Makes a new drawing on each call, as the window's icon and the one beside the message each need
// their own.
std::unique_ptr<juce::Drawable> ExportReportWindow::createInformationIcon()
{
    return createDrawableFromSvg (informationSvg, (int) std::strlen (informationSvg));
}

void ExportReportWindow::getContentSize (int& width, int& height)
{
    width = 800;
    height = 400;
}

void ExportReportWindow::lookAndFeelChanged()
{
    WindowComponent::lookAndFeelChanged();
    // The default button's colours are copies, so they are taken afresh from each new look.
    styleAsDefaultButton (okButton);
    informationIcon.setIconColour (findColour (UiColourIds::mainText));
    // The button's width follows from its text and font, so a new look can move it.
    resized();
}

void ExportReportWindow::resized()
{
    WindowComponent::resized();

    const juce::Rectangle<int> inner (contentArea.getX() + 10, contentArea.getY() + 10,
                                      juce::jmax (contentArea.getWidth() - 20, 0),
                                      juce::jmax (contentArea.getHeight() - 20, 0));
    informationIcon.setBounds (inner.getX(), inner.getY() + 5, 15, 15);
    messageLabel.setBounds (inner.getX() + 15, inner.getY(), inner.getWidth(), 25);

    // The message strip and the button strip take their heights first and the list gets the rest,
    // never below zero. An inner height of 300 leaves 300 - 25 - 51 = 224 for the list; with 60,
    // the button strip shrinks to 35 and the list to 0.
    const auto top = juce::jmin (inner.getHeight(), 25);
    const auto rest = inner.getHeight() - top;
    const auto bottom = juce::jmin (rest, 51);
    itemList.setBounds (inner.getX(), inner.getY() + top, inner.getWidth(), rest - bottom);

    okButton.changeWidthToFitText (25);
    // Placed after the width is fitted, so the right edge meets the inner area's. With a full
    // strip of 51, the gap of 16 and the height of 25 leave 10 below the button.
    okButton.setTopRightPosition (inner.getRight(), itemList.getBottom() + 16);
}
