#include "browser/ResultsList.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <utility>
#include <vector>

#include "browser/ItemIcons.h"
#include "browser/ItemInfo.h"
#include "content/ContentItemIndex.h"
#include "content/ContentSource.h"
#include "core/LetterCase.h"
#include "ui/DefaultLookAndFeel.h"
#include "ui/EmbeddedFonts.h"
#include "ui/InputTextWindow.h"
#include "ui/ScaledGui.h"
#include "ui/UiColourIds.h"

namespace
{
constexpr int maxDragNames = 5;
constexpr int dragDescription = 123;

std::unique_ptr<juce::Drawable> recoloured (std::unique_ptr<juce::Drawable> drawable, juce::Colour colour)
{
    if (drawable != nullptr)
        drawable->replaceColour (juce::Colours::black, colour);

    return drawable;
}

bool isBeforeInItemOrder (const ContentItem* a, const ContentItem* b)
{
    return ContentItem::isBefore (*a, *b);
}

/** Whether b does not come before a: known without comparing their names where b comes after a in a source's list kept
    in that order (ContentSource::isListInItemOrder). */
bool isInItemOrder (const ContentItem* a, const ContentItem* b)
{
    return (a->source == b->source && a < b && a->source->isListInItemOrder()) || ! isBeforeInItemOrder (b, a);
}

/** Merges the ordered runs [first, middle) and [middle, last), stably. Where one run is short beside the other (a few
    factory presets beside a hundred thousand of the user's), each of its items finds its place by a search in the
    long one, reading a few dozen names per item rather than every name of both. */
void mergeRuns (ContentItem** first, ContentItem** middle, ContentItem** last)
{
    const auto numLeft = middle - first, numRight = last - middle;
    const auto numShort = std::min (numLeft, numRight);

    if (numShort * (std::log2 ((double) std::max (numLeft, numRight)) + 1.0) >= (double) (numLeft + numRight))
    {
        std::inplace_merge (first, middle, last, isBeforeInItemOrder);
        return;
    }

    std::vector<ContentItem*> merged;
    merged.reserve ((size_t) (last - first));

    // Of items in the same place, those of the left run come first, as they did before.
    if (numLeft <= numRight)
    {
        auto* from = middle;

        for (auto* left = first; left != middle; ++left)
        {
            auto* to = std::lower_bound (from, last, *left, isBeforeInItemOrder);
            merged.insert (merged.end(), from, to);
            merged.push_back (*left);
            from = to;
        }

        merged.insert (merged.end(), from, last);
    }
    else
    {
        auto* from = first;

        for (auto* right = middle; right != last; ++right)
        {
            auto* to = std::upper_bound (from, middle, *right, isBeforeInItemOrder);
            merged.insert (merged.end(), from, to);
            merged.push_back (*right);
            from = to;
        }

        merged.insert (merged.end(), from, middle);
    }

    std::copy (merged.begin(), merged.end(), first);
}

void sortByItemOrder (juce::Array<ContentItem*>& list)
{
    // The sources keep their lists in this order, and the results are their finds one after the other: the runs in
    // order are merged, two at a time, so a result of thousands costs about one comparison per item and source, and
    // none within a list known to be in order.
    std::vector<ContentItem**> runEnds;

    for (auto* item = list.begin(); item != list.end(); ++item)
        if (item + 1 == list.end() || ! isInItemOrder (*item, *(item + 1)))
            runEnds.push_back (item + 1);

    while (runEnds.size() > 1)
    {
        std::vector<ContentItem**> mergedEnds;
        auto* runStart = list.begin();

        for (size_t i = 0; i < runEnds.size(); i += 2)
        {
            if (i + 1 < runEnds.size())
                mergeRuns (runStart, runEnds[i], runEnds[i + 1]);

            runStart = runEnds[std::min (i + 1, runEnds.size() - 1)];
            mergedEnds.push_back (runStart);
        }

        runEnds.swap (mergedEnds);
    }
}

} // namespace

//==============================================================================
void ResultsList::Container::paintOverChildren (juce::Graphics& g)
{
    if (auto* list = findParentComponentOfClass<ResultsList>())
        g.setColour (list->style.columnSeparator);

    // Only where it paints: the grid of a long list is thousands of columns wide.
    const auto clip = g.getClipBounds();

    for (int x = juce::jmax (1, clip.getX() / columnWidth) * columnWidth;
         x < juce::jmin (getWidth(), clip.getRight() + 1); x += columnWidth)
        g.drawVerticalLine (x, 0.0f, (float) getHeight());
}

//==============================================================================
ResultsList::ResultsList (ItemInfo& infoPane)
    : itemInfo (infoPane), visibleAreaWatcher (container, [this] { updateRows (false); })
{
    setWantsKeyboardFocus (true);
    viewport.setWantsKeyboardFocus (false);
    viewport.setScrollBarsShown (false, true);
    viewport.setViewedComponent (&container, false);
    addAndMakeVisible (viewport);

    itemInfo.onDeleteRequested = [this]
    {
        if (selection.size() != itemInfo.getItems().size())
            setSelectionOnlyMode (true);

        askDeleteSelected();
    };
}

ResultsList::~ResultsList()
{
    itemInfo.onDeleteRequested = nullptr;
}

//==============================================================================
void ResultsList::setItems (const juce::Array<ContentItem*>& newResults)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

    auto found = newResults;
    found.removeAllInstancesOf (nullptr);

    // A job's end finds the same items again, as they came before: the order they are shown in needs a check only.
    const auto isSameAsLast = found == lastFound && results.size() == found.size() &&
                              std::adjacent_find (results.begin(), results.end(),
                                                  [] (const ContentItem* a, const ContentItem* b)
                                                  { return ! isInItemOrder (a, b); }) == results.end();
    lastFound = found;

    if (! isSameAsLast)
    {
        results = found;
        sortByItemOrder (results);
    }

    selection = findHeldItems();

    // The old current may point into a list that has changed since, so it is found again through its copy.
    current = nullptr;

    if (itemInfo.hasCurrentItem())
        current = ContentItem::findSame (selection, itemInfo.getCurrentItem());

    rangeAnchor = current;
    rangeEnd = nullptr;

    if (current == nullptr && pendingIndex != -1)
        current = rangeAnchor =
            juce::isPositiveAndBelow (pendingIndex, results.size()) ? results[pendingIndex] : nullptr;

    if (current != nullptr)
        pendingIndex = -1;

    rebuildEntries();
    updateMarks();
    repaint();
}

bool ResultsList::holdsItems() const noexcept
{
    // The rows show some of shown's items.
    return ! results.isEmpty() || ! shown.isEmpty() || ! selection.isEmpty() || current != nullptr ||
           rangeAnchor != nullptr || rangeEnd != nullptr;
}

void ResultsList::letGoOfItems()
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

    rows.clear();
    firstRow = 0;
    marked.clear();
    shown.clearQuick();
    results.clearQuick();
    selection.clearQuick();
    current = rangeAnchor = rangeEnd = nullptr;
}

bool ResultsList::selectItem (ContentItem* item, bool clearOthers, bool notify)
{
    if (item == nullptr)
        return false;

    if (clearOthers)
        selection.clearQuick();

    if (results.contains (item) && selection.contains (item))
    {
        if (selection.size() >= 2)
            selection.removeFirstMatchingValue (item);
    }
    else
    {
        selection.add (item);
    }

    current = rangeAnchor = selection.isEmpty() ? nullptr : selection.getLast();
    rangeEnd = nullptr;
    tellSelection (notify);
    return true;
}

bool ResultsList::selectRangeTo (ContentItem* item)
{
    const auto end = results.indexOf (item);

    if (item == nullptr || end < 0)
        return false;

    rangeEnd = item;
    const auto start = juce::jmax (0, results.indexOf (rangeAnchor));

    selection.clearQuick();

    for (int i = juce::jmin (start, end); i <= juce::jmax (start, end); ++i)
        selection.add (results[i]);

    current = rangeEnd;
    tellSelection (true);
    return true;
}

void ResultsList::selectItems (const juce::Array<ContentItem*>& itemsToSelect, bool clearFirst)
{
    if (clearFirst)
        selection.clearQuick();

    // The results are looked up among those to select, not those in a set made of a hundred thousand results.
    const std::unordered_set<const ContentItem*> wanted (itemsToSelect.begin(), itemsToSelect.end());
    std::unordered_set<const ContentItem*> inResults, selected (selection.begin(), selection.end());

    for (const auto* item : results)
        if (wanted.count (item) != 0)
            inResults.insert (item);

    for (auto* item : itemsToSelect)
        if (inResults.count (item) != 0 && selected.insert (item).second)
            selection.add (item);

    current = rangeAnchor = selection.isEmpty() ? nullptr : selection.getLast();
    tellSelection (true);
}

void ResultsList::selectAll()
{
    selection = results;

    if (current == nullptr)
        current = rangeAnchor = results.isEmpty() ? nullptr : results.getFirst();

    tellSelection (true);
}

void ResultsList::clearSelection()
{
    selection.clearQuick();
    itemInfo.setItems (nullptr, {});
    updateMarks();

    if (onSelectionChanged != nullptr)
        onSelectionChanged();
}

void ResultsList::moveSelection (bool extend, int step, bool clamp)
{
    if (step == 0 || results.isEmpty())
        return;

    auto* from = deletedPlace != nullptr ? deletedPlace.get() : rangeEnd != nullptr ? rangeEnd : current;
    auto target = 0;

    if (const auto position = results.indexOf (from); position >= 0)
    {
        target = position + step;
    }
    else if (from != nullptr)
    {
        // The entry left the results: its neighbour on that side of where its name would sort is the first step.
        const auto name = ResultsRow::getShownName (from->name);
        const auto sortsBefore = [&name] (const ContentItem* entry)
        { return ResultsRow::getShownName (entry->name).compareNatural (name, false) < 0; };
        const auto sortsAfter = [&name] (const ContentItem* entry)
        { return ResultsRow::getShownName (entry->name).compareNatural (name, false) > 0; };
        const auto neighbour =
            step > 0 ? (int) (std::find_if (results.begin(), results.end(), sortsAfter) - results.begin())
                     : (int) (std::find_if_not (results.begin(), results.end(), sortsBefore) - results.begin()) - 1;

        // None lies that way: clamped, the step would go the other way.
        if (! juce::isPositiveAndBelow (neighbour, results.size()))
            return;

        target = neighbour + step - (step > 0 ? 1 : -1);
    }

    if (clamp)
        target = juce::jlimit (0, results.size() - 1, target);

    if (! juce::isPositiveAndBelow (target, results.size()))
        return;

    auto* entry = results[target];

    if (extend)
        selectRangeTo (entry);
    else if (entry != current || ! selection.contains (entry))
        selectItem (entry, true, true);
}

ContentItem* ResultsList::findItemByLocation (const ItemAttributes& attributes) const
{
    for (auto* item : results)
        if (item->attributes.location == attributes.location)
            return item;

    return nullptr;
}

void ResultsList::scrollToCurrent()
{
    if (skipNextScroll)
    {
        skipNextScroll = false;
        return;
    }

    // The current item's row may not be made yet: its place is known all the same.
    const auto index = current != nullptr ? shown.indexOf (current) : -1;
    const auto area = index >= 0 ? getRowBounds (index) : juce::Rectangle<int>();
    const auto visible = viewport.getViewArea();
    auto position = visible.getPosition();

    // A row cut by the right edge moves only as far as it must: the rest of the view stays under the pointer, which
    // may press that row again. Scrolled right to a row out of view, the view starts at a column where it can.
    if (area.getX() < visible.getX())
        position.x = area.getX();
    else if (area.getRight() > visible.getRight() && area.getX() < visible.getRight())
        position.x = juce::jmin (area.getX(), area.getRight() - visible.getWidth());
    else if (area.getRight() > visible.getRight())
        position.x = juce::jmin (area.getX(),
                                 (area.getRight() - visible.getWidth() + columnWidth - 1) / columnWidth * columnWidth);

    if (area.getY() < visible.getY())
        position.y = area.getY();
    else if (area.getBottom() > visible.getBottom())
        position.y = area.getBottom() - visible.getHeight();

    if (position != visible.getPosition())
        viewport.setViewPosition (position);
}

void ResultsList::setSelectionOnlyMode (bool shouldShowSelectionOnly)
{
    if (selectionOnlyMode == shouldShowSelectionOnly)
        return;

    if (! shouldShowSelectionOnly)
    {
        selectionOnlyMode = false;
        rebuildEntries();
        updateMarks();
        repaint();
        return;
    }

    if (itemInfo.getItems().size() < 2 && ! selection.isEmpty())
    {
        repaint();
        return;
    }

    selectionOnlyMode = true;
    rebuildEntries();
    updateMarks();
    repaint();
}

//==============================================================================
ResultsRow* ResultsList::getEntry (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, (int) rows.size()) ? rows[(size_t) index].get() : nullptr;
}

ResultsRow* ResultsList::findEntry (const ContentItem* item) const
{
    if (item == nullptr)
        return nullptr;

    for (auto& row : rows)
        if (row->getItem() == item)
            return row.get();

    return nullptr;
}

juce::Image ResultsList::createDragImage() const
{
    auto names = selection;
    sortByItemOrder (names);

    const auto scale = ScaledGui::getScaleFor (const_cast<ResultsList*> (this));
    const auto* first = getEntry (0);
    const auto rowH = juce::jmax (1, juce::roundToInt ((first != nullptr ? first->getHeight() : rowHeight) * scale));
    const auto font = EmbeddedFonts::get().regularFont.withHeight (juce::Font().getHeight() * scale);

    juce::StringArray lines;

    for (int i = 0; i < juce::jmin (maxDragNames, names.size()); ++i)
        lines.add (ResultsRow::getShownName (names[i]->name));

    if (names.size() > maxDragNames)
        lines.add ("+ " + juce::String (names.size() - maxDragNames) + " more");

    auto width = juce::roundToInt ((first != nullptr ? first->getWidth() : columnWidth) * scale);

    for (const auto& line : lines)
        width = juce::jmax (width, juce::roundToInt (font.getStringWidthFloat (line)) + 10);

    juce::Image image (juce::Image::ARGB, juce::jmax (1, width), juce::jmax (1, rowH * lines.size()), true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::orange.withAlpha (0.75f));
    g.setColour (juce::Colours::black);
    g.setFont (font);

    for (int i = 0; i < lines.size(); ++i)
        g.drawText (lines[i], 5, i * rowH, width - 5, rowH, juce::Justification::centredLeft, false);

    return image;
}

//==============================================================================
void ResultsList::lookAndFeelChanged()
{
    style.background = findColour (UiColourIds::resultsBackground);
    style.text = findColour (UiColourIds::resultsText);
    style.textOver = findColour (UiColourIds::resultsTextOver);
    style.selectedText = findColour (UiColourIds::resultsSelectedText);
    style.selectedTextOver = findColour (UiColourIds::resultsSelectedTextOver);
    style.backgroundOver = findColour (UiColourIds::resultsBackgroundOver);
    style.selectedBackground = findColour (UiColourIds::resultsSelectedBackground);
    style.columnSeparator = findColour (UiColourIds::resultsColumnSeparator);
    style.pinOff = recoloured (createPinIcon(), findColour (UiColourIds::resultsFirstIconButton));
    style.pinOn = recoloured (createPinIcon(), findColour (UiColourIds::resultsFirstIconButtonOn));
    style.heartOff = recoloured (createHeartIcon(), findColour (UiColourIds::resultsSecondIconButton));
    style.heartOn = recoloured (createHeartIcon(), findColour (UiColourIds::resultsSecondIconButtonOn));

    for (auto& row : rows)
        row->lookAndFeelChanged();

    repaint();
}

bool ResultsList::keyPressed (const juce::KeyPress& key)
{
    const auto shift = key.getModifiers().isShiftDown();
    const auto code = key.getKeyCode();
    auto handled = true;

    if (code == juce::KeyPress::downKey)
        moveSelection (shift, 1, true);
    else if (code == juce::KeyPress::upKey)
        moveSelection (shift, -1, true);
    else if (code == juce::KeyPress::rightKey)
        moveSelection (shift, rowsPerColumn, true);
    else if (code == juce::KeyPress::leftKey)
        moveSelection (shift, -rowsPerColumn, false);
    else if (key == juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0))
        selectAll();
    else if (code == juce::KeyPress::deleteKey)
    {
        if (canDeleteSelection())
            askDeleteSelected();
    }
    else if (code == juce::KeyPress::returnKey && key.getModifiers().isCtrlDown())
    {
        if (current != nullptr && current->canRename())
            showRenameDialog (current);
    }
    else
        handled = false;

    const auto now = juce::Time::getMillisecondCounter();

    if (onKeyPressed != nullptr && now - lastKeyCallbackTime >= 26)
    {
        lastKeyCallbackTime = now;
        handled = onKeyPressed (key);
    }

    return handled;
}

void ResultsList::resized()
{
    viewport.setBounds (getLocalBounds().reduced (4));
    layoutGrid();

    // Every row anew: the same items may be in view with another number of rows per column.
    updateRows (true);
}

void ResultsList::layoutGrid()
{
    const auto columnsFor = [this] (int perColumn) { return (shown.size() + perColumn - 1) / perColumn; };

    // Under one row of room the entries still get one row, rather than none.
    auto visibleHeight = viewport.getHeight();
    rowsPerColumn = juce::jmax (1, visibleHeight / rowHeight);

    if (columnsFor (rowsPerColumn) * columnWidth > viewport.getWidth())
    {
        visibleHeight = juce::jmax (0, viewport.getHeight() - viewport.getScrollBarThickness());
        rowsPerColumn = juce::jmax (1, visibleHeight / rowHeight);
    }

    container.setSize (columnsFor (rowsPerColumn) * columnWidth, juce::jmax (visibleHeight, rowHeight));
}

void ResultsList::alertWindowAnswer (Vq7::AlertWindow* window, Vq7::AlertWindow::Answer answer)
{
    if (window == renameDialog.get())
    {
        renameAnswered (answer == Vq7::AlertWindow::okButton);
        renameDialog.reset();
        renameTarget.reset();
        if (isShowing())
            grabKeyboardFocus();
        return;
    }

    if (window == deleteDialog.get())
    {
        const auto targets = std::exchange (deleteTargets, {});
        auto confirmed = answer == Vq7::AlertWindow::okButton && ! deleting.load()
                             ? findStillThere (targets, "Delete failed", "deleted")
                             : juce::Array<ContentItem>();

        if (confirmed.isEmpty())
            setSelectionOnlyMode (false);
        else if (onDeleteConfirmed != nullptr)
            onDeleteConfirmed (std::move (confirmed));

        deleteDialog.reset();
        if (isShowing())
            grabKeyboardFocus();
    }
}

bool ResultsList::isInterestedInFileDrag (const juce::StringArray& files)
{
    return canImportDroppedFiles != nullptr && canImportDroppedFiles (files);
}

void ResultsList::filesDropped (const juce::StringArray& files, int, int)
{
    if (onFilesDropped != nullptr)
        onFilesDropped (files);
}

//==============================================================================
void ResultsList::rebuildEntries()
{
    shown = results;

    if (selectionOnlyMode)
    {
        shown = findHeldItems();
        sortByItemOrder (shown);
    }

    layoutGrid();
    updateRows (true);
}

void ResultsList::updateRows (bool allItems)
{
    const auto inView = getIndicesInView();
    const auto numRows = (int) rows.size();

    if (! allItems && inView == juce::Range<int> (firstRow, firstRow + numRows))
        return;

    // A row keeps its place while that stays in view, so the one under the pointer goes on showing its item;
    // the others are given the places that came into view.
    std::vector<std::unique_ptr<ResultsRow>> inPlace ((size_t) inView.getLength()), spare;

    for (int i = 0; i < numRows; ++i)
    {
        auto& row = rows[(size_t) i];
        const auto index = firstRow + i;

        if (inView.contains (index) && row->canShow (*shown.getUnchecked (index)))
            inPlace[(size_t) (index - inView.getStart())] = std::move (row);
        else
            spare.push_back (std::move (row));
    }

    for (int i = 0; i < inView.getLength(); ++i)
    {
        auto& row = inPlace[(size_t) i];
        const auto index = inView.getStart() + i;
        auto* item = shown.getUnchecked (index);
        const auto takesItem = allItems || row == nullptr || row->getItem() != item;

        if (row == nullptr)
        {
            const auto fits = std::find_if (spare.begin(), spare.end(),
                                            [item] (auto& spareRow) { return spareRow->canShow (*item); });

            if (fits != spare.end())
            {
                row = std::move (*fits);
                spare.erase (fits);
            }
            else
            {
                row = std::make_unique<ResultsRow> (*this, item);
                row->lookAndFeelChanged();
                container.addAndMakeVisible (*row);
            }
        }

        if (takesItem)
            row->show (item, getSourceNote (index));

        row->setBounds (getRowBounds (index));
        row->setSelected (selectionOnlyMode || marked.count (item) != 0);
    }

    // The rows left over leave the grid here.
    rows = std::move (inPlace);
    firstRow = inView.getStart();
}

juce::Array<ContentItem*> ResultsList::findHeldItems() const
{
    constexpr int maxSoughtOneByOne = 64;
    const auto& held = itemInfo.getItems();

    // Thousands held (all selected): one look-up per result.
    if (held.size() > maxSoughtOneByOne)
        return itemInfo.matchItems (results);

    // A few, each sought in the sorted results: a new result of a hundred thousand reads a few dozen names, not all.
    // A copy of a source that no result is of (a folder taken off meanwhile) is not sought: comparing it in the item
    // order would read its source.
    std::unordered_set<const ContentSource*> sources;

    if (! held.isEmpty())
        for (const auto* item : results)
            sources.insert (item->source);

    juce::Array<ContentItem*> found;

    for (const auto& copy : held)
    {
        if (sources.count (copy.source) == 0)
            continue;

        const auto [first, end] = std::equal_range (results.begin(), results.end(), &copy, isBeforeInItemOrder);
        const auto same = std::find_if (first, end, [&copy] (const ContentItem* item) { return *item == copy; });

        if (same != end)
            found.addIfNotAlreadyThere (*same);
    }

    return found;
}

juce::Range<int> ResultsList::getIndicesInView() const
{
    // The columns across the viewport's window onto the grid, however little of their height it shows (the rows
    // then fill one line); read from the grid's place, which the viewport's own record follows only later.
    auto* window = container.getParentComponent();
    const auto visible =
        window != nullptr ? container.getLocalArea (window, window->getLocalBounds()) : juce::Rectangle<int>();

    if (visible.getWidth() <= 0 || shown.isEmpty())
        return {};

    const auto firstColumn = juce::jmax (0, visible.getX() / columnWidth - 1);
    const auto endColumn = (visible.getRight() + columnWidth - 1) / columnWidth + 1;
    return juce::Range<int> (firstColumn * rowsPerColumn, endColumn * rowsPerColumn)
        .getIntersectionWith ({ 0, shown.size() });
}

juce::Rectangle<int> ResultsList::getRowBounds (int index) const
{
    return { (index / rowsPerColumn) * columnWidth, (index % rowsPerColumn) * rowHeight, columnWidth, rowHeight };
}

juce::String ResultsList::getSourceNote (int index) const
{
    const auto* item = shown.getUnchecked (index);
    const auto name = ResultsRow::getShownName (item->name);

    // The item order puts the items of one name next to each other.
    for (const auto step : { -1, 1 })
    {
        for (auto i = index + step; juce::isPositiveAndBelow (i, shown.size()); i += step)
        {
            const auto* other = shown.getUnchecked (i);

            if (! LetterCase::isSameIgnoringCase (ResultsRow::getShownName (other->name), name))
                break;

            if (other->source != item->source)
                return item->source->getDisplayName();
        }
    }

    return {};
}

void ResultsList::updateMarks()
{
    markRows();
    scrollToCurrent();
}

void ResultsList::markRows()
{
    marked = { selection.begin(), selection.end() };

    for (auto& row : rows)
        row->setSelected (selectionOnlyMode || marked.count (row->getItem()) != 0);
}

void ResultsList::tellSelection (bool notify)
{
    deletedPlace.reset();
    itemInfo.setItems (current, selection);
    updateMarks();

    if (notify && onSelectionChanged != nullptr)
        onSelectionChanged();
}

juce::Array<ContentItem> ResultsList::findStillThere (const juce::Array<ContentItem>& copies,
                                                      const juce::String& failureTitle, const juce::String& verb)
{
    // One look-up list for all: a menu may have been opened for thousands.
    juce::Array<ContentSource*> sources;
    juce::Array<ContentItem*> listedItems;

    for (const auto& copy : copies)
        if (copy.source != nullptr && ! sources.contains (copy.source))
            sources.add (copy.source);

    for (auto* source : sources)
        listedItems.addArray (source->getItems());

    const ContentItemIndex listed (listedItems);
    juce::Array<ContentItem> there, gone;

    for (const auto& copy : copies)
        (copy.source == nullptr || listed.find (copy) == nullptr ? gone : there).add (copy);

    if (! gone.isEmpty() && onItemsGone != nullptr)
        onItemsGone (gone, failureTitle, verb);

    return there;
}

juce::Array<ContentItem> ResultsList::copySelection() const
{
    juce::Array<ContentItem> copies;

    for (const auto* item : selection)
        copies.add (*item);

    return copies;
}

juce::Array<ContentItem> ResultsList::copyItemsToDelete() const
{
    // In the selection-only view the pane's items are what the user saw and confirmed.
    return selectionOnlyMode ? itemInfo.getItems() : copySelection();
}

bool ResultsList::canDeleteSelection() const
{
    return ! deleting.load() && ! selection.isEmpty() &&
           std::all_of (selection.begin(), selection.end(),
                        [] (auto* item) { return item->canDelete() && ! item->isFolderEntry(); });
}

void ResultsList::renameAnswered (bool ok)
{
    if (ok && renameTarget != nullptr && renameDialog != nullptr)
        renameItem (*renameTarget, renameDialog->getText());
}

void ResultsList::renameItem (const ContentItem& target, const juce::String& newName)
{
    const auto later = [safeThis = juce::Component::SafePointer<ResultsList> (this), target, newName]
    {
        if (safeThis != nullptr)
            safeThis->renameItem (target, newName);
    };

    if (target.source == nullptr || (queueWhileFolderHeld != nullptr && queueWhileFolderHeld (target.source, later)) ||
        findStillThere ({ target }, "Rename failed", "renamed").isEmpty())
        return;

    auto* item = target.source->findItemSpelledSo (target.name);
    const auto oldName = item->name;

    if (! item->rename (newName))
    {
        if (onRenameFailed != nullptr)
            onRenameFailed (*item, newName);

        return;
    }

    sortByItemOrder (results);
    rebuildEntries();
    updateMarks();
    itemInfo.itemRenamed (item->source, oldName, newName);

    if (onItemRenamed != nullptr)
        onItemRenamed (item, oldName);
}

bool ResultsList::startDraggingSelection()
{
    if (dragMode == 0 || selection.isEmpty())
        return false;

    const auto image = createDragImage();
    return externalDrop.start (*this, *this, dragDescription, image, { -image.getWidth() / 2, -image.getHeight() });
}

juce::StringArray ResultsList::writeDragFiles()
{
    juce::StringArray files;

    if (dragMode != 2)
        return files;

    for (auto* item : selection)
        if (const auto file = item->exportTo (dragExportFolder); file.existsAsFile())
            files.add (file.getFullPathName());

    return files;
}
