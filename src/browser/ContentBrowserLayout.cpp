/*
 * Arranges the browser's panes, headers, results and top bar, colours them from the look-and-feel,
 * and handles keyboard focus, Escape and the close button. A layout pass runs from resized(): it
 * settles which panes show, places the side panes, gives the results the width left over, and fits
 * the top bar last because that reads the results' width. Painting then takes its edges from the
 * component bounds the pass left behind. Section heights follow from the width they are given, so
 * a width is set before a height is read.
 */
#include "browser/BrowserIcons.h"
#include "browser/ContentBrowser.h"
#include "ui/DrawingHelpers.h"
#include "ui/EmbeddedFonts.h"
#include "ui/UiColourIds.h"

namespace
{
constexpr int escapeKeyCode = 27;
constexpr int headerHeight = 22;
constexpr int paneTop = 9, paneBottom = 10, dividerWidth = 12, outerMargin = 16;
// The gap above a block of the left pane, in whole pixels: the grid rounds fractional edges outward, so a block placed
// at a fraction would come out a pixel taller at every layout, which reads its height back.
constexpr int blockPadding = 7;
} // namespace

// Keeps the pointer and reads the width through it at each press, so the int must outlive the
// resizer. The new width is not written here: that is left to the callback.
ContentBrowser::Resizer::Resizer (ContentBrowser& owner, int* paneWidth, std::function<void (int, int)> dragged)
    : browser (owner), width (paneWidth), onDrag (std::move (dragged))
{
    // With backgrounds and frames transparent in both toggle states, the button shows nothing but
    // its grip image.
    for (const int id :
         { (int) juce::DrawableButton::backgroundColourId, (int) juce::DrawableButton::backgroundOnColourId,
           UiColourIds::buttonFrameOff, UiColourIds::buttonFrameOn })
        grip.setColour (id, juce::Colours::transparentBlack);

    grip.setEdgeIndent (0);
    // Dragging a divider must not take the keyboard from the search field or the list.
    grip.setWantsKeyboardFocus (false);
    // The grip covers the resizer's middle and would otherwise keep the presses and drags that
    // start on it.
    grip.addMouseListener (this, false);
    addAndMakeVisible (grip);
}

ContentBrowser::Resizer::~Resizer()
{
    grip.removeMouseListener (this);
}

void ContentBrowser::Resizer::mouseDown (const juce::MouseEvent&)
{
    // Every drag event is measured from this one base. With 200 at the press, moves to 5 and then
    // 12 pixels report (200, 5) and (200, 12), so the steps do not add up even if the callback
    // changes the width in between.
    widthAtPress = *width;
}

void ContentBrowser::Resizer::mouseDrag (const juce::MouseEvent& e)
{
    if (onDrag != nullptr)
        onDrag (widthAtPress, e.getDistanceFromDragStartX());
}

void ContentBrowser::Resizer::resized()
{
    // Half as wide again as the divider: at 12 pixels the grip is 18 square and, once centred,
    // overhangs by 3 on either side, where the resizer's bounds clip it.
    const auto side = juce::roundToInt (getWidth() * 1.5);
    grip.setSize (side, side);
    grip.setCentrePosition (getLocalBounds().getCentre());
}

void ContentBrowser::Resizer::lookAndFeelChanged()
{
    const auto colour = findColour (UiColourIds::secondaryText);
    // replaceColour() alters the drawable in place, so each state starts from a fresh icon that
    // still has its black. The button copies the images it is given, which lets these go at the
    // end of the method.
    auto normal = createGripIcon();
    normal->replaceColour (juce::Colours::black, colour);
    auto over = createGripIcon();
    over->replaceColour (juce::Colours::black, colour.withAlpha (0.95f));
    grip.setImages (normal.get(), over.get(), over.get());
}

void ContentBrowser::SourcesHeader::lookAndFeelChanged()
{
    PaneBlockHeader::lookAndFeelChanged();

    if (extraButton != nullptr)
    {
        extraButton->setColour (UiColourIds::iconButtonNormal, findColour (UiColourIds::paneHeaderIcon));
        extraButton->setColour (UiColourIds::iconButtonOver, findColour (UiColourIds::paneHeaderIconOver));
    }
}

void ContentBrowser::SourcesHeader::resized()
{
    if (extraButton != nullptr)
    {
        // The button is a square of the header's height, so its column has to be worked out again
        // at each resize, before the base class gets its turn. At a height of 22 it is 22 wide
        // with an indent of 3.
        const auto h = getHeight();
        extraButton->setSize (h, h);
        extraButton->setEdgeIndent (juce::roundToInt (h * 0.15));
        trailingCells.columns = { juce::Grid::TrackInfo (juce::Grid::Fr (1)),
                                  juce::Grid::TrackInfo (juce::Grid::Px (extraButton->getWidth())) };
    }

    PaneBlockHeader::resized();
}

ContentBrowser::FilterHeader::FilterHeader()
    : PaneBlockHeader ("Filter"), menuButton (createFilterMenuIcon()),
      filterToggle (createSwitchIcon (false), createSwitchIcon (true), false, createSwitchIcon (false),
                    createSwitchIcon (true))
{
    filterToggle.setClickingTogglesState (true);
    menuButton.onClick = [this]
    {
        if (onMenuButton != nullptr)
            onMenuButton();
    };
    // Also runs when setState() flips the switch with a synchronous notification, but not if the
    // switch already has that value. The toggle state is the new one by now, so the menu button is
    // enabled just while the filter is on.
    filterToggle.onClick = [this]
    {
        if (onFilterToggled != nullptr)
            onFilterToggled();

        menuButton.setEnabled (filterToggle.getToggleState());
    };

    // Four cells, menu button, stretching gap, switch and end margin, which must stay in step with
    // the four columns set in resized().
    trailingCells.items = { juce::GridItem (menuButton), juce::GridItem(), juce::GridItem (filterToggle),
                            juce::GridItem() };
    addAndMakeVisible (menuButton);
    addAndMakeVisible (filterToggle);
}

void ContentBrowser::FilterHeader::lookAndFeelChanged()
{
    PaneBlockHeader::lookAndFeelChanged();
    const auto normal = findColour (UiColourIds::paneHeaderIcon), over = findColour (UiColourIds::paneHeaderIconOver);
    // The on and off states share their colours: the switch's two images tell them apart.
    filterToggle.setColour (UiColourIds::iconButtonNormal, normal);
    filterToggle.setColour (UiColourIds::iconButtonNormalOn, normal);
    filterToggle.setColour (UiColourIds::iconButtonOver, over);
    filterToggle.setColour (UiColourIds::iconButtonOverOn, over);
    menuButton.setColour (UiColourIds::iconButtonNormal, normal);
    menuButton.setColour (UiColourIds::iconButtonOver, over);
}

void ContentBrowser::FilterHeader::resized()
{
    const auto h = getHeight();
    const auto w = juce::roundToInt (h * 1.15);
    filterToggle.setIconScale (0.0f);

    using Track = juce::Grid::TrackInfo;
    trailingCells.columns = { Track (juce::Grid::Px (w)), Track (juce::Grid::Fr (1)), Track (juce::Grid::Px (w)),
                              Track (juce::Grid::Px (2)) };
    PaneBlockHeader::resized();
}

// An open information edit holds the focus until it ends. Otherwise Tab alternates between results
// and search field, and stays on the results when there is no search bar; a null or unknown
// component leads to the results too.
juce::Component* ContentBrowser::FocusTraverser::getNextComponent (juce::Component* current)
{
    if (auto* edited = browser.itemInfo.getEditedTextEditor())
        return edited;

    if (current == &browser.resultsList && browser.options.showSearchBar)
        return &browser.searchInput;

    return &browser.resultsList;
}

juce::Component* ContentBrowser::FocusTraverser::getPreviousComponent (juce::Component* current)
{
    // With no more than two stops in the ring, backwards and forwards are the same step.
    return getNextComponent (current);
}

juce::Component* ContentBrowser::FocusTraverser::getDefaultComponent (juce::Component* parent)
{
    // Null when nothing is being edited, so the information pane then offers no default.
    if (parent == &browser.itemInfo)
        return browser.itemInfo.getEditedTextEditor();

    if (parent == &browser)
        return getNextComponent (nullptr);

    return nullptr;
}

void ContentBrowser::setName (const juce::String& newName)
{
    // getState() writes this name and setState() compares it: from a state saved under another
    // name only the sources are restored, so it has to be set before restoring.
    name = newName;
}

void ContentBrowser::lookAndFeelChanged()
{
    // Without the theme's colours in reach the lookups below would fail, so such a call leaves
    // everything as it was.
    if (! canFindColour (*this, UiColourIds::browserSeparator))
        return;

    WindowComponent::lookAndFeelChanged();
    auto& laf = getLookAndFeel();
    separator.setColour (UiColourIds::separatorLine, laf.findColour (UiColourIds::browserSeparator));

    // Each pair is the id set on the search field, then the browser colour it is taken from.
    const std::pair<int, int> searchColours[] = {
        { juce::TextEditor::backgroundColourId, UiColourIds::searchBackground },
        { juce::TextEditor::outlineColourId, UiColourIds::searchOutline },
        { juce::TextEditor::textColourId, UiColourIds::searchText },
        { juce::TextEditor::highlightedTextColourId, UiColourIds::searchHighlightedText },
        { juce::TextEditor::highlightColourId, UiColourIds::searchHighlight },
        { juce::CaretComponent::caretColourId, UiColourIds::searchCaret },
        { UiColourIds::searchEmptyText, UiColourIds::searchFieldEmptyText },
        { UiColourIds::searchIcon, UiColourIds::searchFieldIcon },
        { UiColourIds::searchIconOver, UiColourIds::searchFieldIconOver },
    };

    for (const auto& [id, from] : searchColours)
        searchInput.setColour (id, laf.findColour (from));

    // Quieter than the title: it tells of work under way, not of what the window is.
    readingSign.setColour (juce::Label::textColourId, laf.findColour (UiColourIds::windowTitleText).withAlpha (0.6f));
    readingSign.setFont (EmbeddedFonts::get().regularFont.withHeight (13.0f));
}

std::unique_ptr<juce::ComponentTraverser> ContentBrowser::createKeyboardFocusTraverser()
{
    return std::make_unique<FocusTraverser> (*this);
}

bool ContentBrowser::keyPressed (const juce::KeyPress& key)
{
    // Returning false lets other keys travel on to the parent components.
    if (key.getKeyCode() != escapeKeyCode)
        return false;

    hide (false);
    return true;
}

void ContentBrowser::buttonClicked (juce::Button* button)
{
    if (button == &closeButton)
        hide (false);
}

bool ContentBrowser::hasLeftPane() const
{
    // Depends on the options alone: collapsing both sections leaves the pane, with its headers, in
    // place.
    return (options.showSources && options.sourcesInLeftPane) || (options.showFilter && options.filterInLeftPane);
}

bool ContentBrowser::isInfoPaneShown() const
{
    // The button is only a wish: it can stay on with no current item or no active source, and the
    // pane returns once there is something to show.
    return options.showInfoButton && infoButton.getToggleState() && itemInfo.hasCurrentItem() &&
           sourcesManager.isAnySourceActive();
}

// Lays the sections out at full width first, and once more, narrower, if they need a scroll bar.
// Expects resized() to have set the sections' visibility already, as hidden ones get no row.
void ContentBrowser::layoutLeftPane (int x, int y, int height)
{
    leftPaneViewport.setBounds (x, y, leftPaneWidth, height);

    const auto sourcesHere = options.showSources && options.sourcesInLeftPane;
    const auto filterHere = options.showFilter && options.filterInLeftPane;
    const auto padding = (float) blockPadding;

    const auto giveWidth = [&] (int width)
    {
        if (sourcesHere && sourcesManager.isVisible())
            sourcesManager.setLayoutWidth (width);

        if (filterHere && filtersEditor.isVisible())
            filtersEditor.setLayoutWidth (width);
    };

    juce::Grid grid;
    grid.templateColumns = { juce::Grid::TrackInfo (juce::Grid::Fr (1)) };
    float rowsHeight = 0.0f;

    // The margin lies inside the row, so only the row height counts towards the total.
    const auto addRow = [&] (juce::Component& component, float rowHeight, float topMargin)
    {
        grid.templateRows.add (juce::Grid::TrackInfo (juce::Grid::Px (rowHeight)));
        grid.items.add (juce::GridItem (component).withMargin ({ topMargin, 0.0f, 0.0f, 0.0f }));
        rowsHeight += rowHeight;
    };

    const auto addRows = [&]
    {
        grid.templateRows.clear();
        grid.items.clear();
        rowsHeight = 0.0f;

        if (sourcesHere)
        {
            addRow (sourcesHeader, (float) headerHeight, 0.0f);

            // The row is taller by exactly the margin, so the component gets its own height back:
            // 100 gives a row of 107, less 7 on top. Without the extra it would shrink by 7 at
            // every layout.
            if (sourcesManager.isVisible())
                addRow (sourcesManager, (float) sourcesManager.getHeight() + padding, padding);

            addRow (separator, (float) separator.getPreferredHeight(), 0.0f);
        }

        if (filterHere)
        {
            addRow (filterHeader, (float) headerHeight, 0.0f);

            if (filtersEditor.isVisible())
                addRow (filtersEditor, (float) filtersEditor.getHeight() + padding, padding);
        }
    };

    auto width = leftPaneWidth;
    giveWidth (width);
    addRows();

    // The bar takes its width from the content, which can change the sections' heights, so the
    // rows are built anew. With 240 pixels and a bar of 8, the second pass uses 232.
    if (rowsHeight > (float) height)
    {
        width -= leftPaneViewport.getScrollBarThickness();
        giveWidth (width);
        addRows();
    }

    // The rows are fixed in pixels and may run past this height; the viewport scrolls the rest.
    grid.performLayout ({ 0, 0, width, height });

    // Read after the grid has placed everything, from whichever component comes last.
    auto bottom = 0;

    if (filterHere)
        bottom = filtersEditor.isVisible() ? filtersEditor.getBottom() : filterHeader.getBottom();
    else if (sourcesHere)
        bottom = separator.getBottom();

    leftPaneContent.setSize (width, bottom);
}

void ContentBrowser::layoutTopBar (bool leftPane)
{
    const auto b = topBarButtonSize;
    const auto y = (getTitleBarHeight() - b) / 2;

    if (options.showSearchBar)
    {
        // Lines the search field up with the results rather than the title: a button size of 20
        // and a left pane of 240 give 255.
        const auto x0 = juce::roundToInt (0.75 * b) + (leftPane ? leftPaneWidth : ResultsList::columnWidth);

        using Track = juce::Grid::TrackInfo;
        juce::Grid grid;
        grid.templateRows = { Track (juce::Grid::Fr (1)) };
        grid.templateColumns = { Track (juce::Grid::Px (300)), Track (juce::Grid::Px (10)), Track (juce::Grid::Px (b)),
                                 Track (juce::Grid::Px (b)), Track (juce::Grid::Fr (1)) };
        grid.items = { juce::GridItem (searchInput), juce::GridItem(), juce::GridItem (pinnedButton),
                       juce::GridItem (favoriteButton), juce::GridItem() };
        grid.performLayout ({ x0, y, resultsList.getWidth(), b });
    }
    else
    {
        // Measured from the text itself, as the label may be wider than what it shows.
        const auto titleEnd = title.getX() + title.getFont().getStringWidth (title.getText());
        const auto x0 = titleEnd + juce::roundToInt (0.75 * b);
        pinnedButton.setBounds (x0, y, b, b);
        favoriteButton.setBounds (x0 + b, y, b, b);
    }

    // Leaves half a button between this one and the close button. Placed before the reading sign,
    // which ends at it.
    infoButton.setBounds (juce::roundToInt (closeButton.getX() - 1.5 * b), y, b, b);

    // After the marks' toggles, up to the information toggle or the close button.
    const auto signX = favoriteButton.getRight() + b / 2;
    const auto signRight = options.showInfoButton ? infoButton.getX() : closeButton.getX();
    readingSign.setBounds (signX, y, juce::jmax (0, signRight - b / 2 - signX), b);
}

void ContentBrowser::resized()
{
    // An empty window would give the panes negative sizes.
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    WindowComponent::resized();
    const auto area = getContentArea();
    const auto cx = area.getX(), cy = area.getY(), cw = area.getWidth(), ch = area.getHeight();

    const auto showInfo = isInfoPaneShown();
    const auto rightPane = expansionInfo != nullptr || showInfo;
    const auto leftPane = hasLeftPane();
    // Visibility comes before any bounds, since layoutLeftPane() asks the sections whether they
    // are visible. Expansion information takes the right pane over from the item's.
    leftResizer.setVisible (leftPane);
    rightResizer.setVisible (rightPane);
    leftPaneViewport.setVisible (leftPane);
    itemInfo.setVisible (showInfo && expansionInfo == nullptr);
    sourcesManager.setVisible (sourcesHeader.isExpanded());
    filtersEditor.setVisible (filterHeader.isExpanded());

    auto resultsX = cx + outerMargin;

    if (leftPane)
    {
        layoutLeftPane (cx + outerMargin, cy + paneTop, ch - paneTop - paneBottom);
        leftResizer.setBounds (cx + outerMargin + leftPaneWidth + 1, cy + paneTop, dividerWidth, ch - paneTop);
        // With the content at 0 and a pane of 240, the pane spans 16 to 256, the divider 257 to
        // 269, and the results start at 269.
        resultsX = cx + outerMargin + leftPaneWidth + dividerWidth + 1;
    }

    auto resultsRight = cx + cw - outerMargin;

    const juce::Rectangle<int> rightPaneArea (cx + cw - rightPaneWidth, cy + paneTop, rightPaneWidth,
                                              ch - paneTop - paneBottom);

    // The information pane keeps the pane's size while hidden: it lays its tags out again whenever the selection
    // changes, and at no width at all its chips would shrink to nothing.
    itemInfo.setBounds (rightPaneArea);

    if (expansionInfo != nullptr)
        expansionInfo->setBounds (rightPaneArea);

    if (rightPane)
    {
        // The 13 is the divider's width plus one pixel, mirroring the left side: a pane at 750
        // puts the divider at 737, where the results end.
        rightResizer.setBounds (rightPaneArea.getX() - 13, cy + paneTop, dividerWidth, ch - paneTop);
        resultsRight = rightResizer.getX();
    }

    auto top = cy + paneTop + paneTop / 2;
    const auto centreWidth = resultsRight - resultsX;

    if (options.showSources && ! options.sourcesInLeftPane)
    {
        // The width goes in first because the height read below depends on it. The filter follows
        // the same way, under the sources.
        sourcesManager.setLayoutWidth (centreWidth);
        sourcesManager.setTopLeftPosition (resultsX, top);
        top += sourcesManager.getHeight() + paneTop;
    }

    if (options.showFilter && ! options.filterInLeftPane)
    {
        filtersEditor.setLayoutWidth (centreWidth);
        filtersEditor.setTopLeftPosition (resultsX, top);
        top += filtersEditor.getHeight() + paneTop;
    }

    // In a low window the blocks above can use up all the height; the list then gets none rather
    // than a negative one.
    resultsList.setBounds (resultsX, top, centreWidth, juce::jmax (0, cy + ch - 5 - top));
    layoutTopBar (leftPane);
    // Dragging a divider moves the edges paint() draws without changing the window's size, so the
    // whole window is asked to redraw.
    repaint();
}

void ContentBrowser::paint (juce::Graphics& g)
{
    WindowComponent::paint (g);

    const auto area = getContentArea();
    const auto leftPane = hasLeftPane();
    const auto x0 = leftPane ? leftPaneViewport.getRight() : area.getX();
    auto y0 = area.getY();

    // The filter is asked first because it lies below the sources when both are in the centre, and
    // the results' background starts under the lowest block.
    if (options.showFilter && ! options.filterInLeftPane)
        y0 = filtersEditor.getBottom();
    else if (options.showSources && ! options.sourcesInLeftPane)
        y0 = sourcesManager.getBottom();

    const auto h = getHeight() - (y0 + 2 * getBorderThickness());
    const auto rightPaneShown = itemInfo.isVisible() || expansionInfo != nullptr;
    // Goes by visibility, not bounds: the information pane keeps its place while hidden.
    const auto x1 = itemInfo.isVisible()       ? itemInfo.getX()
                    : expansionInfo != nullptr ? expansionInfo->getX()
                                               : getWidth() - getBorderThickness();

    // Dimmed while an information edit holds the results.
    g.setColour (findColour (UiColourIds::resultsBackground).withAlpha (resultsList.isEnabled() ? 1.0f : 0.5f));
    g.fillRect (x0, y0, x1 - x0, h);

    g.setColour (findColour (UiColourIds::browserSeparator));

    if (leftPane)
        g.drawVerticalLine (leftPaneViewport.getRight(), (float) y0, (float) (y0 + h));

    if (rightPaneShown)
        g.drawVerticalLine (x1 - 1, (float) y0, (float) (y0 + h));
}
