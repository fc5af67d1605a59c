#pragma once

#include <functional>
#include <memory>

#include "browser/FilterComp.h"
#include "browser/PaneBlockHeader.h"
#include "content/ContentItem.h"
#include "ui/HorizontalLine.h"
#include "ui/Icon.h"
#include "ui/IconButton.h"
#include "ui/MultiLineText.h"
#include "ui/TextEditorEx.h"

class ContentSource;

/**
    The content browser's right-hand pane: the name of the selected item (or items), an optional section supplied
    by the owner, the items' tags as chips, their author and their description. Tags, Author and Description are
    edited in place, one section at a time; an edit applies to every held item and is written through the items'
    sources. A trash button asks the results list to delete the held items.

    The pane holds copies of the selected items, never pointers into a source's list, so a rescan cannot leave it
    with dangling items; edits look each item up again by name. Message thread only.
*/
class ItemInfo : public juce::Component
{
public:
    /** Edit modes. */
    enum EditMode
    {
        notEditing = 0,
        editingTags = 1,
        editingAuthor = 2,
        editingDescription = 3
    };

    /** A section's title bar with its icon and the edit, OK and cancel buttons of an in-place edit. */
    class Header : public PaneBlockHeader
    {
    public:
        /** The OK button: its icon on the dialog's default-button colour. */
        class ButtonOK : public IconButton
        {
        public:
            ButtonOK();
            void lookAndFeelChanged() override;

        private:
            JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ButtonOK)
        };

        /** icon may be null (no icon). */
        Header (const juce::String& title, std::unique_ptr<juce::Drawable> icon);
        ~Header() override;

        /** Whether the edit button may show (it shows while expanded and not editing). */
        void setEditable (bool shouldBeEditable);
        bool isEditable() const noexcept { return editable; }
        bool isEditing() const noexcept { return editing; }

        /** Opens or closes the section as a click on the expand toggle would, optionally telling onExpandChanged. */
        void setExpanded (bool shouldBeExpanded, bool notify);

        /** Ends an open edit at once, as a click on the cancel button does. */
        void cancelEdit();

        Icon& getIcon() noexcept { return icon; }
        IconButton& getEditButton() noexcept { return editButton; }
        ButtonOK& getOkButton() noexcept { return okButton; }
        IconButton& getCancelButton() noexcept { return cancelButton; }

        std::function<void()> onEdit, onCancel, onOK, onAdd;
        std::function<void (bool expanded)> onExpandChanged;

        void resized() override;
        void lookAndFeelChanged() override;

    private:
        Icon icon;
        IconButton editButton, cancelButton, addButton;
        ButtonOK okButton;
        bool editable = false, editing = false;

        void endEdit();
        void updateButtons();

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Header)
    };

    /** showDescription: the pane has the Description section. */
    explicit ItemInfo (bool showDescription);
    ~ItemInfo() override;

    //==============================================================================
    /** After the edit mode changed. */
    std::function<void()> onEditModeChanged;
    /** After an edit of that section was applied. */
    std::function<void()> onTagsApplied, onAuthorApplied, onDescriptionApplied;
    /** Turns an item name into the shown title; the name shows unchanged when empty. */
    std::function<juce::String (const juce::String&)> displayNameFor;
    /** When items an open edit was for left their sources (renamed or deleted meanwhile, perhaps by another
        instance): an edit that a rescan finds without them has ended, writing nothing; an applied one was written
        to the others. With copies of the items that went. */
    std::function<void (const juce::Array<ContentItem>& goneItems)> onEditedItemsGone;
    /** The trash button; the results list sets it to its delete flow. */
    std::function<void()> onDeleteRequested;
    /** The owner's section shown under "Extra" and its overlay for the current item; null for none. */
    std::function<std::unique_ptr<juce::Component> (ContentItem*)> createExtraComponent, createOverlay;

    //==============================================================================
    /** Copies the current item (null gives an empty copy) and the selection, then refreshes. */
    void setItems (ContentItem* current, const juce::Array<ContentItem*>& items);

    /** For each held copy, in order, the first result equal to it. */
    juce::Array<ContentItem*> matchItems (const juce::Array<ContentItem*>& results) const;

    /** After the content changed: holds the held items that are still among the results. An open edit that some of
        them were for ends, and onEditedItemsGone names those. */
    void refreshFromResults (const juce::Array<ContentItem*>& results);

    /** The held copy of that source with the old name (spelled so, else in other letters) takes the new one. */
    void itemRenamed (ContentSource* source, const juce::String& oldName, const juce::String& newName);

    /** The groups the sources define: fixed in the tag editor. */
    void setSourcesDesign (const FilterDesign& design);

    /** The browser's merged design; author-only groups are dropped. */
    void setDesign (const FilterDesign& design);

    /** Refreshes every section from the held items. */
    void updateData();

    void setEditMode (int newMode);
    int getEditMode() const noexcept { return editMode; }

    /** Cancels an open edit through its cancel button, asynchronously. */
    void cancelPendingEdit();

    /** The author field while the author is edited, the description field while it is, else null. */
    TextEditorEx* getEditedTextEditor();

    //==============================================================================
    bool hasCurrentItem() const noexcept { return current.source != nullptr; }
    const ContentItem& getCurrentItem() const noexcept { return current; }
    const juce::Array<ContentItem>& getItems() const noexcept { return items; }

    const juce::StringArray& getOnTags() const noexcept { return onTags; }
    const juce::StringArray& getMixedTags() const noexcept { return mixedTags; }
    const juce::StringArray& getLockedTags() const noexcept { return lockedTags; }

    Header& getTagsHeader() noexcept { return tagsHeader; }
    Header& getAuthorHeader() noexcept { return authorHeader; }
    Header& getDescriptionHeader() noexcept { return descriptionHeader; }
    Header& getExtraHeader() noexcept { return extraHeader; }
    FilterComp& getTagsEditor() noexcept { return tagsEditor; }
    TextEditorEx& getAuthorEditor() noexcept { return authorEditor; }
    TextEditorEx& getDescriptionEditor() noexcept { return descriptionEditor; }
    IconButton& getDeleteButton() noexcept { return deleteButton; }
    const MultiLineText& getNameText() const noexcept { return nameText; }
    const juce::Label& getMoreLabel() const noexcept { return moreLabel; }
    juce::Viewport& getViewport() noexcept { return viewport; }

    //==============================================================================
    void resized() override;
    void lookAndFeelChanged() override;

private:
    ContentItem current { nullptr, {}, {} };
    juce::Array<ContentItem> items;
    std::function<void()> onChanged;
    juce::Array<juce::StringArray> perItemTags;
    bool anyReadOnly = false, anyUndeletable = false, allTaggable = true;
    const bool showDescription;
    FilterDesign fullDesign;
    juce::StringArray onTags, mixedTags, lockedTags;
    int editMode = notEditing;
    juce::String originalAuthor, originalDescription;

    Icon infoIcon;
    MultiLineText nameText;
    juce::Label moreLabel;
    IconButton deleteButton;
    juce::Viewport viewport;
    juce::Component content;
    Header extraHeader, tagsHeader, authorHeader, descriptionHeader;
    FilterComp tagsEditor;
    HorizontalLine titleLine, authorLine, descriptionLine;
    TextEditorEx authorEditor, descriptionEditor;
    std::unique_ptr<juce::Component> extraComponent, overlay;

    void computeTagState();
    /** The tags that the held items' sources would not keep as user tags: locked during a tags edit. */
    juce::StringArray tagsNoSourceKeeps() const;
    void showTagDesign();
    void updateDeleteButton();
    void applyTags();
    /** Writes the field's trimmed text to every held item that is still there when it differs from the original
        text, ends the edit, then calls onApplied (also when nothing changed). */
    void applyText (const TextEditorEx& editor, const juce::String& original,
                    bool (ContentItem::*set) (const juce::String&), juce::String ItemAttributes::*attribute,
                    const std::function<void()>& onApplied);
    /** Calls write for every held item that its source still holds, with that item and the copy's index; returns
        copies of the others. */
    juce::Array<ContentItem> writeToLiveItems (const std::function<void (ContentItem& live, int index)>& write);
    /** The source's item spelled as the copy: a write never lands on an item of the name in other letters. */
    ContentItem* findLiveItem (const ContentItem& copy) const;
    Header* getEditedHeader();
    void tellGone (const juce::Array<ContentItem>& gone);
    void scrollToEditedSection();
    void layoutContent (int width);
    void wireSections();
    void limitLength (TextEditorEx& editor, int maxLength);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ItemInfo)
};
