#include "browser/ResultsList.h"

#include <algorithm>
#include <map>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

#include "browser/FileNameInputFilter.h"
#include "browser/ItemIcons.h"
#include "browser/ItemInfo.h"
#include "browser/SavePresetWindow.h"
#include "content/ContentItemIndex.h"
#include "content/ContentSource.h"
#include "core/FolderListingCache.h"
#include "core/LetterCase.h"
#include "core/WorkerMessageLock.h"
#include "ui/DefaultLookAndFeel.h"
#include "ui/EmbeddedFonts.h"
#include "ui/InputTextWindow.h"
#include "ui/ScaledGui.h"
#include "ui/TextHelpers.h"
#include "ui/UiColourIds.h"

namespace
{
enum MenuIds
{
    pinId = 1,
    unpinId = 2,
    setFavouriteId = 5,
    clearFavouriteId = 6,
    selectAllId = 10,
    renameId = 11,
    deleteId = 12,
    exportId = 13
};

constexpr int maxDragNames = 5;
constexpr int dragDescription = 123;

std::unique_ptr<juce::Drawable> recoloured (std::unique_ptr<juce::Drawable> drawable, juce::Colour colour)
{
    if (drawable != nullptr)
        drawable->replaceColour (juce::Colours::black, colour);

    return drawable;
}

juce::String lastPathPart (const juce::String& name)
{
    return name.containsChar ('/') ? name.fromLastOccurrenceOf ("/", false, false) : name;
}

bool isBeforeInItemOrder (const ContentItem* a, const ContentItem* b)
{
    return ContentItem::isBefore (*a, *b);
}

void sortByItemOrder (juce::Array<ContentItem*>& list)
{
    // The sources keep their lists in this order, and the results are their finds one after the other: the runs in
    // order are merged, two at a time, so a result of thousands costs about one comparison per item and source.
    std::vector<ContentItem**> runEnds;

    for (auto* item = list.begin(); item != list.end(); ++item)
        if (item + 1 == list.end() || isBeforeInItemOrder (*(item + 1), *item))
            runEnds.push_back (item + 1);

    while (runEnds.size() > 1)
    {
        std::vector<ContentItem**> mergedEnds;
        auto* runStart = list.begin();

        for (size_t i = 0; i < runEnds.size(); i += 2)
        {
            if (i + 1 < runEnds.size())
                std::inplace_merge (runStart, runEnds[i], runEnds[i + 1], isBeforeInItemOrder);

            runStart = runEnds[std::min (i + 1, runEnds.size() - 1)];
            mergedEnds.push_back (runStart);
        }

        runEnds.swap (mergedEnds);
    }
}

/** The index of the first result that is one of the copies, or -1: one look-up each, for thousands of both. */
int findFirstResultOf (juce::Array<ContentItem>& copies, const juce::Array<ContentItem*>& results)
{
    juce::Array<ContentItem*> wanted;

    for (auto& copy : copies)
        wanted.add (&copy);

    const ContentItemIndex index (wanted);

    for (int i = 0; i < results.size(); ++i)
        if (index.find (*results.getUnchecked (i)) != nullptr)
            return i;

    return -1;
}
} // namespace

//==============================================================================
ResultsList::Item::Item (ResultsList& owner, ContentItem* itemToShow)
    : list (owner), item (itemToShow), takesMarks (itemToShow->canSetAttributes())
{
    setWantsKeyboardFocus (false);

    if (takesMarks)
    {
        for (auto* button : { &pinButton, &favouriteButton })
        {
            button->setClickingTogglesState (true);
            button->setWantsKeyboardFocus (false);

            for (const int id :
                 { (int) juce::DrawableButton::backgroundColourId, (int) juce::DrawableButton::backgroundOnColourId,
                   UiColourIds::buttonFrameOff, UiColourIds::buttonFrameOn })
                button->setColour (id, juce::Colours::transparentBlack);

            button->addMouseListener (this, false);
            addChildComponent (button);
        }

        pinButton.onClick = [this] { toggleMark (&ContentItem::togglePinned); };
        favouriteButton.onClick = [this] { toggleMark (&ContentItem::toggleFavourite); };
    }

    takeItemLook();
}

ResultsList::Item::~Item()
{
    pinButton.removeMouseListener (this);
    favouriteButton.removeMouseListener (this);
}

bool ResultsList::Item::isMouseOverEntry() const
{
    return isMouseOver (true);
}

bool ResultsList::Item::isPressForShownItem() const
{
    return pressedItem.has_value() && *item == *pressedItem;
}

void ResultsList::Item::toggleMark (bool (ContentItem::*toggle)())
{
    // A click that a press started on another item of this row marks neither.
    if (isPressHeld && ! isPressForShownItem())
        return;

    list.skipNextScroll = true;
    const juce::Component::SafePointer<Item> safeThis (this);
    (item->*toggle)();

    // The change may give the list a new result, without this row.
    if (safeThis != nullptr)
        refresh();
}

void ResultsList::Item::refresh()
{
    if (list.busy.load() != 1)
        takeItemLook();
}

void ResultsList::Item::takeItemLook()
{
    const auto name = lastPathPart (item->name);
    const auto hover = takesMarks && isEnabled() && isMouseOverEntry();
    const auto showsPin = takesMarks && (item->pinned || hover), showsHeart = takesMarks && (item->favourite || hover);

    // All rows refresh at once (after a menu, a new result): only those whose look changes are drawn again.
    if (name == displayName && pinButton.getToggleState() == item->pinned &&
        favouriteButton.getToggleState() == item->favourite && pinButton.isVisible() == showsPin &&
        favouriteButton.isVisible() == showsHeart)
        return;

    displayName = name;
    pinButton.setToggleState (item->pinned, juce::dontSendNotification);
    favouriteButton.setToggleState (item->favourite, juce::dontSendNotification);

    if (takesMarks)
    {
        pinButton.setVisible (showsPin);
        favouriteButton.setVisible (showsHeart);
        giveImagesIfShown();
    }

    resized();
    repaint();
}

bool ResultsList::Item::canShow (const ContentItem& other) const
{
    return other.canSetAttributes() == takesMarks;
}

void ResultsList::Item::show (ContentItem* other, const juce::String& note)
{
    if (note != sourceNote)
    {
        sourceNote = note;
        repaint();
    }

    if (other != item)
    {
        item = other;
        repaint();
    }

    // Shown whatever the busy flag says: the row would go on naming the item it showed before.
    takeItemLook();
}

void ResultsList::Item::setSelected (bool shouldBeSelected)
{
    if (selected == shouldBeSelected)
        return;

    selected = shouldBeSelected;
    repaint();
}

int ResultsList::Item::getTextRight() const
{
    if (pinButton.isVisible() || isMouseOverEntry())
        return pinButton.getX();

    if (favouriteButton.isVisible())
        return favouriteButton.getX();

    return getWidth() - getHeight() / 3;
}

void ResultsList::Item::mouseEnter (const juce::MouseEvent&)
{
    refresh();
}

void ResultsList::Item::mouseExit (const juce::MouseEvent&)
{
    refresh();

    if (auto* parent = getParentComponent())
        parent->repaint (getBounds().expanded (1, 0));
}

void ResultsList::Item::mouseDown (const juce::MouseEvent& e)
{
    // A press starts anew, whatever became of the last one's release. Presses on the buttons come here too.
    dragTried = false;
    dragging = false;
    pressedItem = *item;
    isPressHeld = true;

    if (! isEnabled() || e.getNumberOfClicks() > 1)
        return;

    const auto mods = e.mods;

    // A right-click anywhere on the row selects it for its menu, unless it is within the selection already; a left
    // press on the marks' end is the buttons' own.
    if (mods.isPopupMenu() ? selected : e.getEventRelativeTo (this).x >= getTextRight())
        return;

    // A selection loads the item, and whatever that sets off may give the list new entries: this row may be gone,
    // or show another item.
    const juce::Component::SafePointer<Item> safeThis (this);
    auto handled = false; // with a group selected, the group may be dragged; the release decides

    if (mods.isShiftDown())
        handled = list.selectRangeTo (item);
    else if (mods.isCommandDown() || ! selected || list.selection.size() <= 1)
        handled = list.selectItem (item, ! mods.isCommandDown(), true);

    if (safeThis == nullptr || ! isPressForShownItem())
        return;

    handledOnMouseDown = handled;

    if (list.onItemMouseDown != nullptr)
        list.onItemMouseDown (item);
}

void ResultsList::Item::mouseDrag (const juce::MouseEvent& e)
{
    if (! isPressHeld || ! isPressForShownItem() || ! isEnabled() || dragTried || ! e.mods.isLeftButtonDown() ||
        e.mods.isShiftDown() || e.mods.isCommandDown())
        return;

    if (e.getLengthOfMousePress() < 126 && e.getDistanceFromDragStart() < 21)
        return;

    dragTried = true;
    dragging = list.startDraggingSelection();
}

void ResultsList::Item::mouseUp (const juce::MouseEvent& e)
{
    // JUCE hands a release to the row under the pointer when the press was made in a window that has gone since:
    // only a row that had the press, and still shows its item, acts on it.
    const auto actsOnRelease = std::exchange (isPressHeld, false) && isPressForShownItem();

    if (std::exchange (dragging, false) || ! actsOnRelease || ! isEnabled() || e.getNumberOfClicks() > 1)
        return;

    const auto mods = e.mods;
    const auto rightClickOnSelected = e.mods.isPopupMenu() && selected;

    const auto selectsNow = ! rightClickOnSelected &&
                            (mods.isPopupMenu() || e.getEventRelativeTo (this).x < getTextRight()) &&
                            ! mods.isShiftDown() && ! mods.isCommandDown() && ! handledOnMouseDown;
    handledOnMouseDown = false;

    if (selectsNow)
    {
        // As on a press: the selection may give the list new entries.
        const juce::Component::SafePointer<Item> safeThis (this);
        list.selectItem (item, true, true);

        if (safeThis == nullptr || ! isPressForShownItem())
            return;
    }

    if (e.mods.isPopupMenu())
    {
        list.showItemMenu (this);
        return;
    }

    if (list.onItemClicked != nullptr)
        list.onItemClicked (item);
}

void ResultsList::Item::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (isPressForShownItem() && isEnabled() && e.mods.isLeftButtonDown() && list.onItemDoubleClicked != nullptr)
        list.onItemDoubleClicked (item);
}

void ResultsList::Item::lookAndFeelChanged()
{
    hasImages = false;
    giveImagesIfShown();
}

void ResultsList::Item::giveImagesIfShown()
{
    // Each button keeps copies of six images, and most rows of a long list never show theirs.
    if (hasImages || ! (pinButton.isVisible() || favouriteButton.isVisible()))
        return;

    hasImages = true;
    const auto& style = list.style;

    if (style.pinOff != nullptr)
        pinButton.setImages (style.pinOff.get(), style.pinOff.get(), style.pinOff.get(), nullptr, style.pinOn.get(),
                             style.pinOn.get(), style.pinOn.get(), nullptr);

    if (style.heartOff != nullptr)
        favouriteButton.setImages (style.heartOff.get(), style.heartOff.get(), style.heartOff.get(), nullptr,
                                   style.heartOn.get(), style.heartOn.get(), style.heartOn.get(), nullptr);
}

void ResultsList::Item::paint (juce::Graphics& g)
{
    const auto& style = list.style;
    const auto over = isEnabled() && isMouseOverEntry();

    if (! list.selectionOnlyMode)
    {
        if (selected)
            g.fillAll (style.selectedBackground);
        else if (over)
            g.fillAll (style.backgroundOver);
    }

    auto colour =
        selected ? (over ? style.selectedTextOver : style.selectedText) : (over ? style.textOver : style.text);

    if (! isEnabled())
        colour = style.text.withMultipliedAlpha (0.5f);

    const auto& fonts = EmbeddedFonts::get();
    const auto font = (item->isFolderEntry() ? fonts.boldFont : fonts.regularFont).withHeight (getHeight() * 0.725f);
    const auto textRight = getTextRight();
    // A column cut by the view's left edge shows its names from that edge: the strip shows whose rows those are.
    const auto shownLeft = juce::jmax (0, list.viewport.getViewPositionX() - getX());
    const auto textLeft = juce::jmin (shownLeft + 5, textRight);

    g.setColour (colour);
    g.setFont (font);
    g.drawText (displayName, textLeft, 0, textRight - textLeft, getHeight(), juce::Justification::centredLeft, false);

    if (sourceNote.isEmpty())
        return;

    const auto noteLeft = textLeft + juce::roundToInt (font.getStringWidthFloat (displayName)) + getHeight() / 2;

    if (noteLeft < textRight)
    {
        g.setColour (colour.withMultipliedAlpha (0.6f));
        g.drawText (sourceNote, noteLeft, 0, textRight - noteLeft, getHeight(), juce::Justification::centredLeft,
                    false);
    }
}

void ResultsList::Item::resized()
{
    const auto size = getHeight() - 2;
    favouriteButton.setBounds (getWidth() - size, 0, size, size);
    pinButton.setBounds (getWidth() - 2 * size, 1, size, size);
}

//==============================================================================
void ResultsList::Item::MarkButton::mouseDown (const juce::MouseEvent& e)
{
    if (! e.mods.isPopupMenu())
        juce::DrawableButton::mouseDown (e);
}

void ResultsList::Item::MarkButton::mouseDrag (const juce::MouseEvent& e)
{
    if (! e.mods.isPopupMenu())
        juce::DrawableButton::mouseDrag (e);
}

void ResultsList::Item::MarkButton::mouseUp (const juce::MouseEvent& e)
{
    if (! e.mods.isPopupMenu())
        juce::DrawableButton::mouseUp (e);
}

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
                              std::is_sorted (results.begin(), results.end(), isBeforeInItemOrder);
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

    const std::unordered_set<const ContentItem*> inResults (results.begin(), results.end());
    std::unordered_set<const ContentItem*> selected (selection.begin(), selection.end());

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
        const auto name = lastPathPart (from->name);
        const auto sortsBefore = [&name] (const ContentItem* entry)
        { return lastPathPart (entry->name).compareNatural (name, false) < 0; };
        const auto sortsAfter = [&name] (const ContentItem* entry)
        { return lastPathPart (entry->name).compareNatural (name, false) > 0; };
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

void ResultsList::setHint (const juce::String& text)
{
    if (text == hint)
        return;

    hint = text;
    repaint();
}

void ResultsList::paint (juce::Graphics& g)
{
    if (hint.isEmpty() || ! shown.isEmpty())
        return;

    // In the first row's place and font, in the text colour of a row that takes no clicks.
    const auto area = viewport.getBounds().withHeight (rowHeight).reduced (5, 0);
    g.setColour (style.text.withMultipliedAlpha (0.5f));
    g.setFont (EmbeddedFonts::get().regularFont.withHeight (rowHeight * 0.725f));
    g.drawText (hint, area, juce::Justification::centredLeft, true);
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
void ResultsList::deleteItems (const juce::Array<ContentItem>& toDelete, juce::Atomic<float>& progress,
                               std::atomic<bool>& cancel)
{
    if (deleting.exchange (true))
        return;

    const auto shouldStop = [&cancel] { return cancel.load() || juce::Thread::currentThreadShouldExit(); };
    auto copies = toDelete;

    {
        const WorkerMessageLock lock;

        if (! lock.isHeld() || shouldStop())
        {
            deleting = false;
            return;
        }

        undeletedItems.clearQuick();
        pendingIndex = findFirstResultOf (copies, results);
        deletedPlace = pendingIndex >= 0 ? std::make_unique<ContentItem> (*results[pendingIndex]) : nullptr;

        // The pointers go now: deleting items shifts their sources' lists under them.
        letGoOfItems();
    }

    {
        // One refresh at the end instead of one per item; the sources' locks are taken before the message thread is
        // held off, all within one wait.
        std::map<ContentSource*, std::unique_ptr<ContentSource::ScopedNotificationHold>> holds;
        std::vector<std::unique_ptr<ContentSource::ScopedItemsLock>> itemsLocks;
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) FileUpdateLock::defaultTimeoutMs;
        juce::Array<ContentItem> undeleted;

        for (const auto& copy : copies)
        {
            if (copy.source == nullptr || holds.count (copy.source) != 0)
                continue;

            holds[copy.source] = std::make_unique<ContentSource::ScopedNotificationHold> (*copy.source);
            const auto remainingMs = (int) (deadline - juce::Time::getMillisecondCounter());
            itemsLocks.push_back (
                std::make_unique<ContentSource::ScopedItemsLock> (*copy.source, juce::jmax (0, remainingMs)));
        }

        for (int done = 0; done < copies.size() && ! shouldStop();)
        {
            // The copy survives a failed removal, so it can tell the user which items are still there.
            if (auto& copy = copies.getReference (done);
                copy.source != nullptr && copy.canDelete() && ! copy.isFolderEntry() && ! copy.remove())
                undeleted.add (copy);

            progress = (float) ++done / (float) copies.size();

            for (auto& hold : holds)
                hold.second->writeDueUserData();
        }

        const WorkerMessageLock lock;

        if (lock.isHeld())
        {
            undeletedItems = undeleted;
            itemInfo.setItems (nullptr, {});

            // The search anew at the job's end shows the whole list.
            selectionOnlyMode = false;
        }
    }

    deleting = false;
}

void ResultsList::markItems (const juce::Array<ContentItem>& copies, Mark mark, bool shouldBeSet,
                             juce::Atomic<float>& progress, const std::atomic<bool>& cancel)
{
    // The marks' stores write between the steps, from this thread (spaced out while the sources are held).
    constexpr double stepMs = 10.0;
    const auto shouldStop = [&cancel] { return cancel.load() || juce::Thread::currentThreadShouldExit(); };
    // The checks of every item's file read each folder once.
    const FolderListingCache::Scope oneListing;
    std::map<ContentSource*, std::unique_ptr<ContentSource::ScopedNotificationHold>> holds;

    for (const auto& copy : copies)
        if (copy.source != nullptr && holds.count (copy.source) == 0)
            holds[copy.source] = std::make_unique<ContentSource::ScopedNotificationHold> (*copy.source);

    for (int done = 0; done < copies.size() && ! shouldStop();)
    {
        {
            const WorkerMessageLock lock;

            if (! lock.isHeld())
                break;

            const auto stepEnd = juce::Time::getMillisecondCounterHiRes() + stepMs;

            do
            {
                // The shown item takes the mark, or else a copy: for an item gone meanwhile, its source refuses and
                // tells. The lists may have been read anew between steps, so each item is looked up in its source's
                // list as it is now, on its own: a step costs what it marks, however long the lists.
                if (const auto& copy = copies.getReference (done); copy.source != nullptr)
                {
                    std::optional<ContentItem> unlisted;
                    auto* item = copy.source->findItemSpelledSo (copy.name);

                    if (item == nullptr)
                        item = &unlisted.emplace (copy);

                    if (mark == Mark::pin)
                        item->setPinned (shouldBeSet);
                    else
                        item->setFavourite (shouldBeSet);
                }

                progress = (float) ++done / (float) copies.size();
            } while (done < copies.size() && ! shouldStop() && juce::Time::getMillisecondCounterHiRes() < stepEnd);
        }

        // Their stores write what the steps changed from here, with the message thread free.
        for (auto& hold : holds)
            hold.second->writeDueUserData();
    }

    // The holds end while the job still shows, so that its end, which searches anew, is the only search: the sources
    // write their last marks from here, and their one rebuild runs after a turn of the loop (the locks are paced); the
    // job ends only after them and one turn more.
    holds.clear();

    for (int i = 0; i < 2 && ! shouldStop(); ++i)
        if (! WorkerMessageLock().isHeld())
            break;
}

void ResultsList::showRenameDialog (ContentItem* item)
{
    if (item == nullptr || item->source == nullptr || ! item->canRename() || item->isFolderEntry())
        return;

    renameTarget = std::make_unique<ContentItem> (*item);
    renameDialog.reset (Vq7::InputTextWindow::show (this, "Rename item", "Enter new name:", item->name,
                                                    item->source->getAllItemNames(), "Item already exists.", false,
                                                    new FileNameInputFilter()));
}

void ResultsList::askDeleteSelected()
{
    askDelete (copyItemsToDelete());
}

void ResultsList::askDelete (const juce::Array<ContentItem>& copies)
{
    if (deleting.load() || copies.isEmpty())
        return;

    juce::StringArray names;

    for (const auto& copy : copies)
        names.add (copy.name);

    const auto what = copies.size() == 1 ? "the " + itemNoun + " "
                                         : "the " + juce::String (copies.size()) + " " + itemNounPlural + " ";
    deleteTargets = copies;
    deleteDialog.reset (Vq7::AlertWindow::showOkCancel (
        this, "Delete confirmation",
        "Do you want to delete " + what + listQuotedNames (names, SavePresetWindow::maxShownNameLength) + "?",
        nullptr));
}

juce::PopupMenu ResultsList::createItemMenu()
{
    menuSelection = copySelection();

    const auto suffix = selection.size() >= 2 ? juce::String (" items") : juce::String();
    const auto attributes = ! selection.isEmpty() && std::all_of (selection.begin(), selection.end(),
                                                                  [] (auto* item) { return item->canSetAttributes(); });
    const auto exportable = ! selection.isEmpty() && std::all_of (selection.begin(), selection.end(),
                                                                  [] (auto* item) { return item->canExport(); });
    auto* item = selection.size() == 1 ? selection.getFirst() : nullptr;

    juce::PopupMenu menu;
    menu.addItem (selectAllId, "Select All");
    menu.addItem (renameId, "Rename", item != nullptr && item->canRename() && ! item->isFolderEntry());
    menu.addItem (deleteId, "Delete" + suffix, canDeleteSelection());

    if (canExportItems != nullptr && canExportItems())
        menu.addItem (exportId, "Export" + suffix, exportable);

    menu.addSeparator();
    menu.addItem (pinId, "Pin", attributes);
    menu.addItem (unpinId, "Unpin", attributes);
    menu.addSeparator();
    menu.addItem (setFavouriteId, "Set favorite", attributes);
    menu.addItem (clearFavouriteId, "Clear favorite", attributes);

    if (onBuildItemMenu != nullptr)
    {
        juce::PopupMenu extra;
        onBuildItemMenu (extra);

        if (extra.getNumItems() > 0)
        {
            menu.addSeparator();
            menu.addSubMenu ("Super Powers", extra);
        }
    }

    return menu;
}

void ResultsList::showItemMenu (Item* entry)
{
    if (entry == nullptr)
        return;

    // Under the editor's GUI scale the menu opens over a helper laid over the entry; it lives until the answer.
    auto scaledTarget = std::make_shared<ScaledGui::PopupMenuTargetComponent> (entry);
    juce::Component* menuTarget = entry;

    if (scaledTarget->getParentComponent() != nullptr)
        menuTarget = scaledTarget.get();

    auto menu = createItemMenu();
    menu.setLookAndFeel (&getLookAndFeel());
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (menuTarget),
                        [safeThis = juce::Component::SafePointer<ResultsList> (this), scaledTarget] (int id)
                        {
                            if (safeThis != nullptr)
                                safeThis->itemMenuResult (id);
                        });
}

void ResultsList::itemMenuResult (int id)
{
    // The items the menu was opened for, those gone meanwhile told and left out.
    const auto chosen = std::exchange (menuSelection, {});
    const auto stillThere = [this, &chosen] (const char* failureTitle, const char* verb)
    { return findStillThere (chosen, failureTitle, verb); };

    switch (id)
    {
        case pinId:
        case unpinId:
        case setFavouriteId:
        case clearFavouriteId:
            if (auto items = stillThere ("Change failed", "changed"); ! items.isEmpty())
            {
                const auto mark = id == pinId || id == unpinId ? Mark::pin : Mark::favourite;
                const auto shouldBeSet = id == pinId || id == setFavouriteId;

                if (onMarksChosen != nullptr)
                {
                    onMarksChosen (std::move (items), mark, shouldBeSet);
                }
                else
                {
                    juce::Atomic<float> progress;
                    const std::atomic<bool> cancel { false };
                    markItems (items, mark, shouldBeSet, progress, cancel);
                }
            }
            break;
        case selectAllId:
            selectAll();
            break;
        case renameId:
            if (const auto items = stillThere ("Rename failed", "renamed"); items.size() == 1)
                showRenameDialog (items.getReference (0).source->findItemSpelledSo (items.getReference (0).name));
            break;
        case deleteId:
            askDelete (stillThere ("Delete failed", "deleted"));
            break;
        case exportId:
            if (auto items = stillThere ("Export failed", "exported"); ! items.isEmpty() && onExportItems != nullptr)
                onExportItems (std::move (items));
            break;
        default:
            break;
    }

    if (onItemMenuResult != nullptr)
        onItemMenuResult (id);

    for (auto& row : rows)
        row->refresh();
}

ResultsList::Item* ResultsList::getEntry (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, (int) rows.size()) ? rows[(size_t) index].get() : nullptr;
}

ResultsList::Item* ResultsList::findEntry (const ContentItem* item) const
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
        lines.add (lastPathPart (names[i]->name));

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
    std::vector<std::unique_ptr<Item>> inPlace ((size_t) inView.getLength()), spare;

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
                row = std::make_unique<Item> (*this, item);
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
    const auto name = lastPathPart (item->name);

    // The item order puts the items of one name next to each other.
    for (const auto step : { -1, 1 })
    {
        for (auto i = index + step; juce::isPositiveAndBelow (i, shown.size()); i += step)
        {
            const auto* other = shown.getUnchecked (i);

            if (! LetterCase::isSameIgnoringCase (lastPathPart (other->name), name))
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
