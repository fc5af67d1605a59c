#include "browser/ResultsRow.h"

#include <utility>

#include "browser/ResultsList.h"
#include "ui/EmbeddedFonts.h"
#include "ui/UiColourIds.h"

//==============================================================================
ResultsRow::ResultsRow (ResultsList& owner, ContentItem* itemToShow)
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

ResultsRow::~ResultsRow()
{
    pinButton.removeMouseListener (this);
    favouriteButton.removeMouseListener (this);
}

bool ResultsRow::isMouseOverEntry() const
{
    return isMouseOver (true);
}

bool ResultsRow::isMarksPress (const juce::MouseEvent& e) const
{
    return ! e.mods.isPopupMenu() && getLocalPoint (e.eventComponent, e.getPosition()).x >= getTextRight();
}

bool ResultsRow::isPressForShownItem() const
{
    return pressedItem.has_value() && *item == *pressedItem;
}

void ResultsRow::toggleMark (bool (ContentItem::*toggle)())
{
    // A click that a press started on another item of this row marks neither.
    if (isPressHeld && ! isPressForShownItem())
        return;

    list.skipNextScroll = true;
    const juce::Component::SafePointer<ResultsRow> safeThis (this);
    (item->*toggle)();

    // The change may give the list a new result, without this row.
    if (safeThis != nullptr)
        refresh();
}

void ResultsRow::refresh()
{
    if (list.busy.load() != 1)
        takeItemLook();
}

void ResultsRow::takeItemLook()
{
    const auto name = getShownName (item->name);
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

bool ResultsRow::canShow (const ContentItem& other) const
{
    return other.canSetAttributes() == takesMarks;
}

void ResultsRow::show (ContentItem* other, const juce::String& note)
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

void ResultsRow::setSelected (bool shouldBeSelected)
{
    if (selected == shouldBeSelected)
        return;

    selected = shouldBeSelected;
    repaint();
}

juce::String ResultsRow::getShownName (const juce::String& itemName)
{
    return itemName.containsChar ('/') ? itemName.fromLastOccurrenceOf ("/", false, false) : itemName;
}

int ResultsRow::getTextRight() const
{
    if (pinButton.isVisible() || isMouseOverEntry())
        return pinButton.getX();

    if (favouriteButton.isVisible())
        return favouriteButton.getX();

    return getWidth() - getHeight() / 3;
}

void ResultsRow::mouseEnter (const juce::MouseEvent&)
{
    refresh();
}

void ResultsRow::mouseExit (const juce::MouseEvent&)
{
    refresh();

    if (auto* parent = getParentComponent())
        parent->repaint (getBounds().expanded (1, 0));
}

void ResultsRow::mouseDown (const juce::MouseEvent& e)
{
    // A press starts anew, whatever became of the last one's release. Presses on the buttons come here too.
    dragTried = false;
    dragging = false;
    pressedItem = *item;
    isPressHeld = true;

    if (! isEnabled() || e.getNumberOfClicks() > 1)
        return;

    const auto mods = e.mods;

    // A right-click anywhere on the row selects it for its menu, unless it is within the selection already.
    if (mods.isPopupMenu() ? selected : isMarksPress (e))
        return;

    // A selection loads the item, and whatever that sets off may give the list new entries: this row may be gone,
    // or show another item.
    const juce::Component::SafePointer<ResultsRow> safeThis (this);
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

void ResultsRow::mouseDrag (const juce::MouseEvent& e)
{
    if (! isPressHeld || ! isPressForShownItem() || ! isEnabled() || dragTried || ! e.mods.isLeftButtonDown() ||
        e.mods.isShiftDown() || e.mods.isCommandDown())
        return;

    if (e.getLengthOfMousePress() < 126 && e.getDistanceFromDragStart() < 21)
        return;

    dragTried = true;
    dragging = list.startDraggingSelection();
}

void ResultsRow::mouseUp (const juce::MouseEvent& e)
{
    // JUCE hands a release to the row under the pointer when the press was made in a window that has gone since:
    // only a row that had the press, and still shows its item, acts on it.
    const auto actsOnRelease = std::exchange (isPressHeld, false) && isPressForShownItem();

    if (std::exchange (dragging, false) || ! actsOnRelease || ! isEnabled() || e.getNumberOfClicks() > 1)
        return;

    const auto mods = e.mods;
    const auto rightClickOnSelected = e.mods.isPopupMenu() && selected;

    const auto selectsNow = ! rightClickOnSelected && ! isMarksPress (e) && ! mods.isShiftDown() &&
                            ! mods.isCommandDown() && ! handledOnMouseDown;
    handledOnMouseDown = false;

    if (selectsNow)
    {
        // As on a press: the selection may give the list new entries.
        const juce::Component::SafePointer<ResultsRow> safeThis (this);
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

void ResultsRow::mouseDoubleClick (const juce::MouseEvent& e)
{
    // Two quick presses on a mark toggle it twice, and are no double-click of the row.
    if (isPressForShownItem() && isEnabled() && e.mods.isLeftButtonDown() && ! isMarksPress (e) &&
        list.onItemDoubleClicked != nullptr)
        list.onItemDoubleClicked (item);
}

void ResultsRow::lookAndFeelChanged()
{
    hasImages = false;
    giveImagesIfShown();
}

void ResultsRow::giveImagesIfShown()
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

void ResultsRow::paint (juce::Graphics& g)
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

void ResultsRow::resized()
{
    const auto size = getHeight() - 2;
    favouriteButton.setBounds (getWidth() - size, 0, size, size);
    pinButton.setBounds (getWidth() - 2 * size, 1, size, size);
}

//==============================================================================
void ResultsRow::MarkButton::mouseDown (const juce::MouseEvent& e)
{
    if (! e.mods.isPopupMenu())
        juce::DrawableButton::mouseDown (e);
}

void ResultsRow::MarkButton::mouseDrag (const juce::MouseEvent& e)
{
    if (! e.mods.isPopupMenu())
        juce::DrawableButton::mouseDrag (e);
}

void ResultsRow::MarkButton::mouseUp (const juce::MouseEvent& e)
{
    if (! e.mods.isPopupMenu())
        juce::DrawableButton::mouseUp (e);
}
