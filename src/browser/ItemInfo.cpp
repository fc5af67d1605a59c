/*
 * Shows the attributes of the selected content items and lets the user edit the tags, author or
 * description of all of them together. setItems and refreshFromResults store copies of the items;
 * updateData then derives the tag state, fills the fields and lays the pane out. A section
 * header's edit button leads to setEditMode, which locks the other sections, and its OK button to
 * applyTags or applyText, which look the live items up through their sources, write to them and
 * repeat each successful write in the copies. editMode decides throughout what a refresh may
 * overwrite, so the order of setEditMode and updateData matters.
 */
#include "browser/ItemInfo.h"

#include <algorithm>
#include <unordered_set>

#include "browser/BrowserIcons.h"
#include "browser/ItemIcons.h"
#include "content/ContentItemIndex.h"
#include "content/ContentSource.h"
#include "core/FolderListingCache.h"
#include "ui/EmbeddedFonts.h"
#include "ui/UiColourIds.h"
#include "ui/ViewportScrolling.h"

namespace
{
constexpr int rowHeight = 22;
// 0.6 * 22 gives 13.2, which the layout code rounds to 13 pixels.
constexpr float sideMargin = 0.6f * rowHeight;
constexpr int descriptionHeight = 100;

void setIconColours (IconButton& button, juce::Colour normal, juce::Colour over)
{
    button.setColour (UiColourIds::iconButtonNormal, normal);
    button.setColour (UiColourIds::iconButtonOver, over);
}

/** The tags of the list that are also in the other, in the list's order. */
juce::StringArray tagsAlsoIn (const juce::StringArray& tags, const juce::StringArray& other)
{
    juce::StringArray result;

    // The comparison is case-sensitive, so "Bass" and "bass" are two tags here.
    for (const auto& tag : tags)
        if (other.contains (tag))
            result.add (tag);

    return result;
}
} // namespace

//==============================================================================
ItemInfo::Header::ButtonOK::ButtonOK() : IconButton (createCheckIcon()) {}

void ItemInfo::Header::ButtonOK::lookAndFeelChanged()
{
    // The base class goes first so that the two colours set below have the last word.
    IconButton::lookAndFeelChanged();
    setColour (UiColourIds::iconButtonNormal, findColour (UiColourIds::defaultButtonIcon));
    setColour (juce::DrawableButton::backgroundColourId, findColour (UiColourIds::defaultButtonBackground));
}

ItemInfo::Header::Header (const juce::String& title, std::unique_ptr<juce::Drawable> iconDrawing)
    : PaneBlockHeader (title), icon (std::move (iconDrawing), juce::Colours::black), editButton (createPenIcon()),
      cancelButton (createClearIcon()), addButton (createGroupMenuIcon())
{
    addChildComponent (icon);
    // A header may be made without a drawing, as the extra header is; its icon then stays hidden
    // and resized gives it no column.
    icon.setVisible (icon.hasDrawable());

    // The buttons are added hidden and updateButtons decides which to show. The cast is needed
    // because okButton has a class of its own and the list takes one pointer type.
    for (auto* button : { &editButton, &cancelButton, &addButton, static_cast<IconButton*> (&okButton) })
        addChildComponent (button);

    // No header offers the add button; it stays for products that want one.
    addButton.setVisible (false);
    addButton.onClick = [this]
    {
        if (onAdd != nullptr)
            onAdd();
    };

    editButton.onClick = [this]
    {
        // Set before onEdit is called, because the handlers there call setExpanded, which runs
        // updateButtons again and must find the edit already on.
        editing = true;
        updateButtons();
        resized();

        if (onEdit != nullptr)
            onEdit();
    };

    cancelButton.onClick = [this] { cancelEdit(); };

    okButton.onClick = [this]
    {
        // The header leaves its edit state before the handler runs, so the handler finds the
        // normal buttons back and the expand button enabled.
        endEdit();

        if (onOK != nullptr)
            onOK();
    };

    onExpandToggled = [this] (bool expanded)
    {
        updateButtons();

        if (onExpandChanged != nullptr)
            onExpandChanged (expanded);
    };

    updateButtons();
}

ItemInfo::Header::~Header() = default;

void ItemInfo::Header::setEditable (bool shouldBeEditable)
{
    // This does not end a running edit: OK and cancel depend on editing alone, so a refresh that
    // makes the items read-only meanwhile still leaves both buttons there.
    editable = shouldBeEditable;
    updateButtons();
}

void ItemInfo::Header::setExpanded (bool shouldBeExpanded, bool notify)
{
    // The toggle itself is silent, so onExpandChanged is called from here at most once, and with
    // notify it is called even when the state was the same already. Without notify the caller has
    // to show or hide the section's body.
    getExpandButton().setToggleState (shouldBeExpanded, juce::dontSendNotification);
    updateButtons();

    if (notify && onExpandChanged != nullptr)
        onExpandChanged (shouldBeExpanded);
}

void ItemInfo::Header::cancelEdit()
{
    // Only the header's own state is reset here; the pane leaves its edit mode in the onCancel
    // handler.
    endEdit();

    if (onCancel != nullptr)
        onCancel();
}

void ItemInfo::Header::endEdit()
{
    editing = false;
    updateButtons();
    resized();
}

void ItemInfo::Header::updateButtons()
{
    // The pen needs all three conditions, so a collapsed section offers no editing. The expand
    // button is off during an edit, which keeps the user from folding away the field being edited.
    editButton.setVisible (editable && isExpanded() && ! editing);
    okButton.setVisible (editing);
    cancelButton.setVisible (editing);
    getExpandButton().setEnabled (! editing);
    resized();
}

void ItemInfo::Header::resized()
{
    using Px = juce::Grid::Px;
    using Fr = juce::Grid::Fr;
    const auto h = (float) getHeight();

    // Both cell lists are rebuilt on every call, or the cells of earlier layouts would pile up.
    // The base class lays out last, once they are filled.
    leadingCells = {};
    trailingCells = {};

    if (icon.hasDrawable())
    {
        // The margins run top, right, bottom, left. In a header 22 pixels high the column is 25.3
        // wide, with 4.4 free above and below the icon and 7.7 to its right.
        leadingCells.items.add (juce::GridItem (icon).withMargin ({ h * 0.2f, h * 0.35f, h * 0.2f, 0.0f }));
        leadingCells.columns.add (Px (h * 1.15f));
    }

    // An empty cell takes all the width left over and so pushes the buttons to the right edge.
    trailingCells.items.add (juce::GridItem());
    trailingCells.columns.add (Fr (1));

    for (auto* button : { &editButton, static_cast<IconButton*> (&okButton), &cancelButton, &addButton })
    {
        // Hidden buttons get no column, so the visible ones close up without gaps.
        if (! button->isVisible())
            continue;

        trailingCells.items.add (juce::GridItem (*button).withMargin (h * 0.1f));
        trailingCells.columns.add (Px (h));
    }

    PaneBlockHeader::resized();
}

void ItemInfo::Header::lookAndFeelChanged()
{
    PaneBlockHeader::lookAndFeelChanged();
    icon.setIconColour (findColour (UiColourIds::paneHeaderText));

    for (auto* button : { &editButton, &cancelButton })
        setIconColours (*button, findColour (UiColourIds::itemInfoIconButton),
                        findColour (UiColourIds::itemInfoIconButtonOver));

    setIconColours (addButton, findColour (UiColourIds::paneHeaderIcon), findColour (UiColourIds::paneHeaderIconOver));
}

//==============================================================================
ItemInfo::ItemInfo (bool shouldShowDescription)
    : showDescription (shouldShowDescription), infoIcon (createInfoIcon(), juce::Colours::black),
      deleteButton (createTrashIcon()), extraHeader ("Extra", nullptr), tagsHeader ("Tags", createTagIcon()),
      authorHeader ("Author", createFeatherIcon()), descriptionHeader ("Description", createPageIcon())
{
    // setItems and itemRenamed refresh the pane only through this callback. Whoever replaces it
    // has to call updateData as well, or the pane goes on showing the previous items.
    onChanged = [this]
    {
        updateData();
        viewport.setViewPosition (0, 0);
    };

    nameText.setMaxLines (2);
    nameText.setJustificationType (juce::Justification::topLeft);
    nameText.setFont (EmbeddedFonts::get().boldFont.withHeight (0.8f * rowHeight));
    moreLabel.setEnabled (false);
    moreLabel.setBorderSize ({});

    deleteButton.setIconScale (0.1f);
    deleteButton.onClick = [this]
    {
        if (onDeleteRequested != nullptr)
            onDeleteRequested();
    };

    for (auto* line : { &titleLine, &authorLine, &descriptionLine })
        line->setMargins (juce::BorderSize<int> (9));

    tagsEditor.setShowOperators (false);
    tagsEditor.tagMenusEnabled = false;

    authorEditor.setName ("AuthorTextEditor");
    descriptionEditor.setName ("DescTextEditor");

    for (auto* editor : { &authorEditor, &descriptionEditor })
    {
        editor->setMultiLine (true, true);
        editor->setBorder ({ 3, 5, 2, 5 });
        editor->setReadOnly (true);
    }

    // Return makes a new line only in the description; in the author field it presses OK, as
    // wireSections sets up.
    descriptionEditor.setReturnKeyStartsNewLine (true);
    descriptionEditor.setScrollbarsShown (true);

    // The false leaves the ownership with this class: content is a member, and the viewport must
    // not delete it.
    viewport.setViewedComponent (&content, false);
    viewport.setScrollBarsShown (true, false);
    viewport.setWantsKeyboardFocus (false);

    addAndMakeVisible (infoIcon);
    addAndMakeVisible (nameText);
    addChildComponent (moreLabel);
    addChildComponent (deleteButton);
    addAndMakeVisible (titleLine);
    addAndMakeVisible (viewport);

    content.addChildComponent (extraHeader);

    for (juce::Component* child : std::initializer_list<juce::Component*> { &tagsHeader, &tagsEditor, &authorLine,
                                                                            &authorHeader, &authorEditor })
        content.addAndMakeVisible (child);

    // Without a description these components never get a parent, and updateData and layoutContent
    // leave them out under the same flag.
    if (showDescription)
        for (juce::Component* child :
             std::initializer_list<juce::Component*> { &descriptionLine, &descriptionHeader, &descriptionEditor })
            content.addAndMakeVisible (child);

    wireSections();
    updateData();
}

ItemInfo::~ItemInfo() = default;

void ItemInfo::wireSections()
{
    tagsHeader.onEdit = [this]
    {
        // Expanding with notification shows the tags editor and lays it out first, so that
        // setEditMode can scroll to its real place.
        tagsHeader.setExpanded (true, true);
        setEditMode (editingTags);
    };
    tagsHeader.onCancel = [this]
    {
        // The state is computed while the mode is still editingTags, which leaves the chips alone;
        // the change of mode then sets them from the fresh state and so drops the user's choices.
        computeTagState();
        setEditMode (notEditing);
    };
    tagsHeader.onOK = [this] { applyTags(); };
    tagsHeader.onExpandChanged = [this] (bool expanded)
    {
        tagsEditor.setVisible (expanded);
        resized();
    };

    authorHeader.onEdit = [this]
    {
        authorHeader.setExpanded (true, true);
        setEditMode (editingAuthor);
        // The baseline is the text as the field shows it when the edit starts. applyText compares
        // with it to tell whether the user changed anything, even if the items are refreshed in
        // between.
        originalAuthor = authorEditor.getText();
    };
    authorHeader.onCancel = [this]
    {
        // The mode has to end first: updateData skips the field being edited, so in the other
        // order the abandoned text would stay in it.
        setEditMode (notEditing);
        updateData();
    };
    authorHeader.onOK = [this]
    { applyText (authorEditor, originalAuthor, &ContentItem::setAuthor, &ItemAttributes::author, onAuthorApplied); };
    authorHeader.onExpandChanged = [this] (bool expanded)
    {
        authorEditor.setVisible (expanded);
        resized();
    };

    descriptionHeader.onEdit = [this]
    {
        descriptionHeader.setExpanded (true, true);
        setEditMode (editingDescription);
        originalDescription = descriptionEditor.getText();
    };
    descriptionHeader.onCancel = [this]
    {
        setEditMode (notEditing);
        updateData();
    };
    descriptionHeader.onOK = [this]
    {
        applyText (descriptionEditor, originalDescription, &ContentItem::setDescription, &ItemAttributes::desc,
                   onDescriptionApplied);
    };
    descriptionHeader.onExpandChanged = [this] (bool expanded)
    {
        descriptionEditor.setVisible (expanded);
        resized();
    };

    extraHeader.onExpandChanged = [this] (bool expanded)
    {
        // The header is wired once, but the extra component comes and goes with updateData and may
        // be missing.
        if (extraComponent != nullptr)
            extraComponent->setVisible (expanded);

        resized();
    };

    // The keys press the header's buttons instead of calling the handlers, so that the header
    // leaves its edit state too.
    authorEditor.onReturnKey = [this] { authorHeader.getOkButton().triggerClick(); };
    authorEditor.onEscapeKey = [this] { authorHeader.getCancelButton().triggerClick(); };
    descriptionEditor.onEscapeKey = [this] { descriptionHeader.getCancelButton().triggerClick(); };
    authorEditor.onTextChange = [this] { limitLength (authorEditor, ItemAttributes::maxAuthorLength); };
    descriptionEditor.onTextChange = [this] { limitLength (descriptionEditor, ItemAttributes::maxDescriptionLength); };
}

void ItemInfo::limitLength (TextEditorEx& editor, int maxLength)
{
    // Setting the text with a change notice calls this method again, which ends there because the
    // text is now exactly maxLength long. With a limit of 10, 12 characters become 10 and the
    // second call does nothing. The cut is at the end, so text inserted in the middle pushes out
    // the last characters.
    if (editor.getText().length() > maxLength)
        editor.setText (editor.getText().substring (0, maxLength), true);
}

//==============================================================================
void ItemInfo::setItems (ContentItem* newCurrent, const juce::Array<ContentItem*>& newItems)
{
    // Items are held by value, so the caller's pointers are not needed after the call. They must
    // not point into items itself, which is cleared before they are read. A null current item
    // becomes one without a source.
    current = newCurrent != nullptr ? *newCurrent : ContentItem (nullptr, {}, {});
    items.clearQuick();

    for (auto* item : newItems)
        if (item != nullptr)
            items.add (*item);

    if (onChanged != nullptr)
        onChanged();
}

juce::Array<ContentItem*> ItemInfo::matchItems (const juce::Array<ContentItem*>& results) const
{
    return ContentItemIndex::findEachIn (results, items);
}

void ItemInfo::refreshFromResults (const juce::Array<ContentItem*>& results)
{
    // The held items are looked up, one look-up per result: nothing is built of a hundred thousand results.
    const auto places = ContentItemIndex::findPlacesIn (results, items);
    juce::Array<ContentItem*> matches;
    std::unordered_set<const ContentItem*> taken;
    ContentItem* newCurrent = nullptr;
    juce::Array<ContentItem> gone;

    // places runs parallel to items. Two copies that lead to the same result are added once. For
    // example, with A, B and C held, B current and only A and C among the results, matches is A
    // and C, gone is B, and A becomes the current item.
    for (int i = 0; i < items.size(); ++i)
    {
        const auto& copy = items.getReference (i);
        auto* found = places[(size_t) i];

        if (found == nullptr)
            gone.add (copy);
        else if (taken.insert (found).second)
            matches.add (found);

        if (found != nullptr && hasCurrentItem() && newCurrent == nullptr && copy.source == current.source &&
            copy.name == current.name)
            newCurrent = found;
    }

    // When the current item is gone the first one found takes its place; when none is found it
    // stays null and the pane empties.
    if (newCurrent == nullptr && ! matches.isEmpty())
        newCurrent = matches.getFirst();

    // The new copies go in before an edit is cancelled, because the cancel handlers rebuild the
    // pane from whatever copies it holds then.
    setItems (newCurrent, matches);

    // The edit was for items that are no longer there; the browser keeps its other panes locked while it lasts.
    if (auto* header = getEditedHeader(); header != nullptr && ! gone.isEmpty())
    {
        // One missing item ends the edit for the others too. cancelEdit works at once, where a
        // triggered click would wait in the message queue, so the pane has left its edit mode when
        // the listener hears of the missing items.
        header->cancelEdit();
        tellGone (gone);
    }
}

void ItemInfo::itemRenamed (ContentSource* source, const juce::String& oldName, const juce::String& newName)
{
    // The copy spelled so, or else in other letters; of two names that differ only in case, only the renamed one.
    juce::Array<ContentItem*> copies;

    for (auto& copy : items)
        copies.add (&copy);

    auto* renamed = ContentItem::findSame (copies, ContentItem (source, oldName, {}), true);

    if (renamed == nullptr)
        return;

    // The comparison has to come before the copy's name changes, or the two would no longer be
    // equal and the current item would keep the old name.
    if (current == *renamed)
        current.name = newName;

    renamed->name = newName;

    if (onChanged != nullptr)
        onChanged();
}

void ItemInfo::setSourcesDesign (const FilterDesign& design)
{
    // An equal design stops here, because updateData would run the factories for the extra
    // component and the overlay again for nothing.
    if (design.equals (tagsEditor.fixedDesign))
        return;

    tagsEditor.fixedDesign = design;
    updateData();
}

void ItemInfo::setDesign (const FilterDesign& design)
{
    // The author groups are taken out of a copy before comparing, so a change in those groups
    // alone does not rebuild the tags.
    auto withoutAuthors = design;
    withoutAuthors.removeAuthorGroups();

    if (withoutAuthors.equals (fullDesign))
        return;

    fullDesign = withoutAuthors;
    showTagDesign();
}

//==============================================================================
void ItemInfo::computeTagState()
{
    anyReadOnly = false;
    anyUndeletable = false;
    allTaggable = true;

    // onTags starts as the current item's tags and is cut down to those that every item has; what
    // only some have becomes mixed. With the current item tagged a, b and a second one b, c,
    // onTags is b and mixedTags is a, c. Without a current item no tag counts as on.
    onTags = hasCurrentItem() ? current.attributes.tags : juce::StringArray();
    perItemTags.clearQuick();
    juce::StringArray all;

    for (const auto& copy : items)
    {
        // One item is enough to block an action for the whole selection, and an item without a
        // source counts as read-only, undeletable and not taggable.
        anyReadOnly = anyReadOnly || copy.source == nullptr || copy.isReadOnly();
        anyUndeletable = anyUndeletable || copy.source == nullptr || ! copy.canDelete();
        allTaggable = allTaggable && copy.source != nullptr && copy.isTaggable();

        onTags = tagsAlsoIn (onTags, copy.attributes.tags);
        all.addArray (copy.attributes.tags);
        // Every item gets an entry, even an empty one, because applyTags reads this list with the
        // item's index.
        perItemTags.add (copy.attributes.tags);
    }

    mixedTags.clearQuick();

    for (const auto& tag : all)
        if (! onTags.contains (tag))
            mixedTags.addIfNotAlreadyThere (tag);

    lockedTags = tagsNoSourceKeeps();

    showTagDesign();

    // The chips the user has turned on and off so far stand until the edit ends; applied, they act on the tags the
    // held items carry now.
    if (editMode != editingTags)
        tagsEditor.configureChips (false, false, onTags, mixedTags, lockedTags);
}

juce::StringArray ItemInfo::tagsNoSourceKeeps() const
{
    // A source that keeps tags beside its items, not in them, never keeps one that its own content carries: such a
    // tag can be neither given to nor taken from any held item, or the pane would show what a restart undoes.
    juce::Array<ContentSource*> sources;
    juce::StringArray tags;

    for (const auto& copy : items)
    {
        // Sources that write attributes into their items add nothing to the list, and each other
        // source is asked once, however many of its items are selected.
        if (copy.source == nullptr || copy.source->canWriteItemAttributes() || sources.contains (copy.source))
            continue;

        sources.add (copy.source);

        for (const auto& tag : copy.source->getContentTags())
            tags.addIfNotAlreadyThere (tag);
    }

    return tags;
}

void ItemInfo::showTagDesign()
{
    // The trimming works on a copy, since fullDesign must keep the tags no item has: during an
    // edit they are shown so that the user can turn them on.
    auto shown = fullDesign;

    if (editMode != editingTags)
    {
        auto held = onTags;
        held.addArray (mixedTags);
        shown.keepOnlyTags (held, true);
    }

    tagsEditor.setDesign (shown);
    resized();
}

void ItemInfo::updateData()
{
    // This comes first because the headers and the delete button below depend on the flags it
    // sets.
    computeTagState();

    // Both factories run again on each update, so their components should not be relied on to keep
    // state. They get a pointer to the pane's own copy of the current item, or null when there is
    // none.
    extraComponent =
        createExtraComponent != nullptr ? createExtraComponent (hasCurrentItem() ? &current : nullptr) : nullptr;

    if (extraComponent != nullptr)
    {
        content.addChildComponent (*extraComponent);
        extraComponent->setVisible (extraHeader.isExpanded());
        extraHeader.getTitleLabel().setText (extraComponent->getName(), juce::dontSendNotification);
    }

    overlay = createOverlay != nullptr ? createOverlay (hasCurrentItem() ? &current : nullptr) : nullptr;

    if (overlay != nullptr)
    {
        addAndMakeVisible (*overlay);
        // Sent only now that the overlay has a parent, because a component without a look-and-feel
        // of its own takes its parent's.
        overlay->sendLookAndFeelChange();
    }

    const auto hasItem = hasCurrentItem();
    extraHeader.setVisible (extraComponent != nullptr);
    nameText.setVisible (hasItem);
    infoIcon.setVisible (hasItem);
    titleLine.setVisible (hasItem);
    authorLine.setVisible (hasItem);
    viewport.setVisible (hasItem);
    moreLabel.setVisible (items.size() >= 2);
    descriptionLine.setVisible (hasItem && showDescription);

    // Tags follow isTaggable and not the read-only flag, so a selection whose author is locked may
    // still take tags.
    tagsHeader.setEditable (allTaggable);
    authorHeader.setEditable (! anyReadOnly);
    descriptionHeader.setEditable (! anyReadOnly && showDescription);
    updateDeleteButton();

    if (hasItem)
    {
        // Only the label gets the display name; current.name stays as it is because items are
        // looked up by it.
        nameText.setText (displayNameFor != nullptr ? displayNameFor (current.name) : current.name,
                          juce::dontSendNotification);
        // The count leaves out the item whose name is shown: five items give "+ 4 more".
        moreLabel.setText ("+ " + juce::String (items.size() - 1) + " more", juce::dontSendNotification);
        // A rescan while the user types (another instance changed the folder, the host showed the window again)
        // leaves the typed text alone.
        if (editMode != editingAuthor)
        {
            // The text is set without a change notice, so limitLength does not shorten a longer
            // stored author merely because it is shown.
            authorEditor.setText (current.attributes.author, false);
            authorEditor.setCaretPosition (0);
        }

        if (showDescription && editMode != editingDescription)
        {
            descriptionEditor.setText (current.getDescription(), false);
            descriptionEditor.setCaretPosition (0);
        }
    }

    resized();
}

void ItemInfo::updateDeleteButton()
{
    // Deleting is hidden during any edit, and as soon as one item of the selection cannot be
    // deleted.
    deleteButton.setVisible (hasCurrentItem() && ! anyUndeletable && editMode == notEditing);
}

void ItemInfo::setEditMode (int newMode)
{
    if (newMode == editMode)
        return;

    editMode = newMode;

    // From here on only the section being edited stays enabled; back in notEditing all of them
    // are.
    tagsHeader.setEnabled (editMode == notEditing || editMode == editingTags);
    extraHeader.setEnabled (editMode == notEditing);

    for (juce::Component* c : std::initializer_list<juce::Component*> { &authorEditor, &authorHeader })
        c->setEnabled (editMode == notEditing || editMode == editingAuthor);

    for (juce::Component* c : std::initializer_list<juce::Component*> { &descriptionEditor, &descriptionHeader })
        c->setEnabled (editMode == notEditing || editMode == editingDescription);

    tagsEditor.setEditableGroups (editMode == editingTags);
    authorEditor.setReadOnly (editMode != editingAuthor);
    descriptionEditor.setReadOnly (editMode != editingDescription);

    // This follows the change of editMode, which it reads to choose between the full and the
    // trimmed design. The chips are configured after it, once the design they belong to is in
    // place.
    showTagDesign();
    const auto editing = editMode == editingTags;
    tagsEditor.configureChips (editing, editing, onTags, mixedTags, lockedTags);

    updateDeleteButton();
    resized();
    scrollToEditedSection();

    // Listeners are told last, when the sections, buttons and layout already match the new mode.
    if (onEditModeChanged != nullptr)
        onEditModeChanged();
}

void ItemInfo::cancelPendingEdit()
{
    // The click goes through the message queue, so the edit is still on when this method returns.
    // Nothing happens when no section is being edited.
    if (auto* header = getEditedHeader())
        header->getCancelButton().triggerClick();
}

TextEditorEx* ItemInfo::getEditedTextEditor()
{
    if (editMode == editingAuthor)
        return &authorEditor;

    if (editMode == editingDescription)
        return &descriptionEditor;

    return nullptr;
}

//==============================================================================
ContentItem* ItemInfo::findLiveItem (const ContentItem& copy) const
{
    // A copy without a source, or one its source no longer finds, gives null, and writeToLiveItems
    // then counts the item as gone.
    return copy.source != nullptr ? copy.source->findItemSpelledSo (copy.name) : nullptr;
}

ItemInfo::Header* ItemInfo::getEditedHeader()
{
    // The mode is the index, so this order must match the values of the edit modes, with
    // notEditing at 0; scrollToEditedSection has a table in the same order.
    Header* headers[] = { nullptr, &tagsHeader, &authorHeader, &descriptionHeader };
    return juce::isPositiveAndBelow (editMode, 4) ? headers[editMode] : nullptr;
}

void ItemInfo::tellGone (const juce::Array<ContentItem>& gone)
{
    if (! gone.isEmpty() && onEditedItemsGone != nullptr)
        onEditedItemsGone (gone);
}

juce::Array<ContentItem> ItemInfo::writeToLiveItems (const std::function<void (ContentItem& live, int index)>& write)
{
    juce::Array<ContentItem> gone;

    // The checks of every item's file read each folder once.
    const FolderListingCache::Scope oneListing;

    for (int i = 0; i < items.size(); ++i)
    {
        // Only items that cannot be found are reported as gone. One whose setter refuses the value
        // is not among them, and its copy keeps the old value.
        if (auto* live = findLiveItem (items.getReference (i)))
            write (*live, i);
        else
            gone.add (items.getReference (i));
    }

    return gone;
}

void ItemInfo::applyTags()
{
    const auto on = tagsEditor.getTagsInState (FilterComp::on);
    const auto mixed = tagsEditor.getTagsInState (FilterComp::mixed);

    juce::StringArray added, kept (mixed);

    // A tag that is on goes to every item, a mixed one stays where it was, and one that is off is
    // dropped. A locked tag that is on is treated like a mixed one, so no item newly gets it. With
    // items tagged a, b and b, c, turning a on and b off and leaving c mixed gives a for the first
    // item and c, a for the second.
    for (const auto& tag : on)
        (lockedTags.contains (tag) ? kept : added).add (tag);

    const auto gone = writeToLiveItems (
        [&] (ContentItem& live, int index)
        {
            auto newTags = tagsAlsoIn (perItemTags[index], kept);
            newTags.addArray (added);

            if (! live.setTags (newTags))
                return;

            auto& copy = items.getReference (index);

            // current is a separate copy, not a reference into items, so it has to be updated as
            // well.
            if (current == copy)
                current.attributes.tags = newTags;

            copy.attributes.tags = newTags;
        });

    // The state is taken from the copies just written before the mode ends, because setEditMode
    // sets the chips from it.
    computeTagState();
    setEditMode (notEditing);

    if (onTagsApplied != nullptr)
        onTagsApplied();

    tellGone (gone);
}

void ItemInfo::applyText (const TextEditorEx& editor, const juce::String& original,
                          bool (ContentItem::*set) (const juce::String&), juce::String ItemAttributes::*attribute,
                          const std::function<void()>& onApplied)
{
    // A value as the pane lets a user type it, whatever the item's file held: a line break only in a description, and
    // there as one "\n".
    const auto typed = [isDescription = attribute == &ItemAttributes::desc] (const juce::String& value)
    {
        // The pair "\r\n" has to be replaced first, or it would turn into two line breaks. As an
        // author, "a\r\nb" becomes "a b"; as a description it keeps one break.
        const auto lines = value.replace ("\r\n", "\n").replace ("\r", "\n");
        return (isDescription ? lines : lines.replace ("\n", " ")).trim();
    };
    const auto text = typed (editor.getText());
    juce::Array<ContentItem> gone;

    // Both sides are normalised, so confirming an untouched field writes nothing, even if the
    // stored value had other line breaks. That holds for the whole selection: items with a
    // different author keep theirs unless the text was changed.
    if (text != typed (original))
    {
        gone = writeToLiveItems (
            [&] (ContentItem& live, int index)
            {
                if (! (live.*set) (text))
                    return;

                auto& copy = items.getReference (index);

                if (current == copy)
                    current.attributes.*attribute = text;

                copy.attributes.*attribute = text;
            });
    }

    // The mode ends before the update, which would otherwise leave the typed text in the field
    // instead of the stored value.
    setEditMode (notEditing);
    updateData();

    // Called even when nothing was written, so it marks the end of an edit and not a change.
    if (onApplied != nullptr)
        onApplied();

    tellGone (gone);
}

void ItemInfo::scrollToEditedSection()
{
    const std::pair<juce::Component*, juce::Component*> sections[] = {
        { nullptr, nullptr },
        { &tagsHeader, &tagsEditor },
        { &authorHeader, &authorEditor },
        { &descriptionHeader, &descriptionEditor },
    };

    if (! juce::isPositiveAndBelow (editMode, 4) || editMode == notEditing)
        return;

    const auto [header, body] = sections[editMode];
    // The header and its body are joined into one area so that the scrolling takes both into
    // account.
    scrollToShow (viewport, header->getBounds().getUnion (body->getBounds()));
}

//==============================================================================
void ItemInfo::resized()
{
    const auto width = getWidth();
    const auto margin = juce::roundToInt (sideMargin);
    // The 32 covers the 6 pixel gap after the icon, the 22 pixel delete button and 4 pixels before
    // it. At a width of 300 the name gets 220 pixels, from 41 to 261, and the button starts at
    // 265.
    const auto nameWidth = juce::jmax (0, width - 32 - 2 * margin - rowHeight);
    auto y = 9;

    infoIcon.setBounds (margin, y, rowHeight, rowHeight);
    deleteButton.setBounds (width - margin - rowHeight, y, rowHeight, rowHeight);
    nameText.setTopLeftPosition (margin + rowHeight + 6, y + 1);
    nameText.fitToWidth (nameWidth);
    moreLabel.setBounds (nameText.getX(), nameText.getBottom(), nameWidth, 16);

    // The lowest of the three sets where the next block starts, since a short name can end above
    // the icon.
    y = juce::jmax (infoIcon.getBottom(), nameText.getBottom(), moreLabel.isVisible() ? moreLabel.getBottom() : 0);

    if (overlay != nullptr)
    {
        // The gap comes to 9.9, rounded to 10 pixels. The overlay is given its width but keeps the
        // height it has.
        y += juce::roundToInt (1.5f * 0.3f * rowHeight);
        overlay->setBounds (margin, y, juce::jmax (0, width - 2 * margin), overlay->getHeight());
        y = overlay->getBottom();
    }

    titleLine.setBounds (0, y, width, titleLine.getPreferredHeight());
    viewport.setBounds (0, titleLine.getBottom(), width, juce::jmax (0, getHeight() - titleLine.getBottom()));

    // The content gives up 0.3 of the scroll bar's thickness: with a bar of 10 pixels and a width
    // of 300 it is 297 wide.
    layoutContent (juce::jmax (0, width - juce::roundToInt (0.3f * viewport.getScrollBarThickness())));
}

void ItemInfo::layoutContent (int width)
{
    const auto margin = juce::roundToInt (sideMargin);
    const auto innerWidth = juce::jmax (0, width - 2 * margin);
    auto y = 0;

    // Blocks are stacked from the top, with y as the next free position. A hidden block neither
    // moves nor takes space, which is how collapsed sections close up.
    const auto place = [&] (juce::Component& c, int height, int indent)
    {
        if (! c.isVisible())
            return;

        c.setBounds (indent, y, juce::jmax (0, width - 2 * indent), height);
        y = c.getBottom();
    };

    place (extraHeader, rowHeight, margin);

    if (extraComponent != nullptr)
        place (*extraComponent, extraComponent->getHeight(), margin);

    place (tagsHeader, rowHeight, margin);

    if (tagsEditor.isVisible())
    {
        // The width has to be set before the bottom edge is read below, because the editor's
        // height can change with it. It is kept at 1 or more in a very narrow pane.
        tagsEditor.setLayoutWidth (
            juce::jmax (1, innerWidth - juce::roundToInt (1.2f * viewport.getScrollBarThickness())));
        tagsEditor.setTopLeftPosition (margin, y);
        y = tagsEditor.getBottom();
    }

    place (authorLine, authorLine.getPreferredHeight(), 0);
    place (authorHeader, rowHeight, margin);
    // The author field grows with its text between 20 and 60 pixels: a text height of 30 gives 36,
    // one of 80 stops at 60.
    place (authorEditor, juce::jlimit (14, 54, authorEditor.getTextHeight()) + 6, margin);

    if (showDescription)
    {
        place (descriptionLine, descriptionLine.getPreferredHeight(), 0);
        place (descriptionHeader, rowHeight, margin);
        place (descriptionEditor, descriptionHeight, margin);
    }

    // The height follows from what was placed plus a margin at the bottom, and the viewport
    // scrolls when this is taller than itself.
    content.setSize (width, y + margin);
}

void ItemInfo::lookAndFeelChanged()
{
    const auto separator = findColour (UiColourIds::browserSeparator);
    const auto text = findColour (UiColourIds::paneHeaderText);

    for (auto* line : { &titleLine, &authorLine, &descriptionLine })
        line->setColour (UiColourIds::separatorLine, separator);

    nameText.setColour (juce::Label::textColourId, text);
    moreLabel.setColour (juce::Label::textColourId, text);
    infoIcon.setIconColour (text);
    setIconColours (deleteButton, findColour (UiColourIds::itemInfoIconButton),
                    findColour (UiColourIds::itemInfoIconButtonOver));

    // The pane's own field colours are set on these two editors under the general text field ids,
    // so other text fields keep the look-and-feel's colours.
    for (auto* editor : { &authorEditor, &descriptionEditor })
    {
        editor->setColour (UiColourIds::textFieldBackground, findColour (UiColourIds::infoFieldBackground));
        editor->setColour (UiColourIds::textFieldBackgroundReadOnly,
                           findColour (UiColourIds::infoFieldBackgroundReadOnly));
        editor->setColour (UiColourIds::textFieldText, findColour (UiColourIds::infoFieldText));
        editor->setColour (juce::TextEditor::highlightedTextColourId,
                           findColour (UiColourIds::infoFieldHighlightedText));
        editor->setColour (juce::TextEditor::highlightColourId, findColour (UiColourIds::infoFieldHighlight));
        editor->setColour (juce::CaretComponent::caretColourId, findColour (UiColourIds::infoFieldCaret));
    }

    // Read-only also picks the background, which needs the look-and-feel's colours.
    authorEditor.setReadOnly (editMode != editingAuthor);
    descriptionEditor.setReadOnly (editMode != editingDescription);
    authorEditor.setColour (juce::TextEditor::outlineColourId, findColour (UiColourIds::infoFieldOutline));
    descriptionEditor.setColour (juce::TextEditor::outlineColourId, separator);

    resized();
}
