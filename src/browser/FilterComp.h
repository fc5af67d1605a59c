#pragma once

#include <functional>

#include "browser/FilterDesign.h"
#include "browser/FilterGroupComp.h"
#include "ui/InputTextWindow.h"

class FilterTagComp;

/**
    Shows one FilterDesign as rows of tag chips, one row per group, in a column or side by side, and keeps the
    state of every chip (on, mixed, off). Pop-up menus and name dialogs let the user add, rename, move and remove
    tags and groups; every edit of the design and every chip click is reported through the callbacks, and keeping
    the result is the owner's business. Groups of fixedDesign, the unnamed group and author groups cannot be
    edited. Message thread only.
*/
class FilterComp : public juce::Component, public Vq7::AlertWindow::Caller
{
public:
    FilterComp();
    ~FilterComp() override;

    /** Chip states. */
    enum TagState
    {
        unconfigured = -1,
        mixed = 0,
        on = 1,
        off = 2
    };

    /** Shows the design; the rows are rebuilt only when it differs from the shown one, else only the groups' ids are
        taken. */
    void setDesign (const FilterDesign& newDesign);
    const FilterDesign& getDesign() const noexcept { return design; }

    /** Deletes and recreates every row from the design. */
    void rebuild();

    FilterDesign getDesignWithoutOperators() const;

    /** The shown groups, each with only its tags whose chip is on (groups without such tags included) and its
        shown Any/All choice. */
    FilterDesign getSelectionDesign() const;

    /** The tags of all chips in that state, row by row, each once. */
    juce::StringArray getTagsInState (int state) const;

    /** Nothing is laid out while the width is 0. */
    void setLayoutWidth (int newWidth);
    int getLayoutWidth() const noexcept { return layoutWidth; }

    void setEditableGroups (bool shouldBeEditable);
    bool areGroupsEditable() const noexcept { return editableGroups; }

    /** Sets the chip lists (the on and mixed lists also become the initial ones that changes are marked against)
        and reconfigures every row. */
    void configureChips (bool shouldEnableChips, bool shouldShowMarks, const juce::StringArray& onTagsToUse,
                         const juce::StringArray& mixedTagsToUse, const juce::StringArray& lockedTagsToUse);

    void setShowOperators (bool shouldShow);

    /** Turns the tag's chip on when it is not already. */
    void selectTag (const juce::String& tag);

    /** A chip's click: moves the tag between the lists, then onTagStateChanged. */
    void setTagState (const juce::String& tag, int state);

    /** A chip's right click: opens the tag menu (asynchronously) when tag menus are on. */
    void showTagMenu (FilterTagComp* chip);

    /** A row's menu button: opens the group menu (asynchronously) when group menus are on. */
    void showGroupMenu (FilterGroupComp& row);

    void showNewGroupDialog();

    /** The unnamed group, a group named like one of fixedDesign (ignoring case), and an author group. */
    bool isFixedGroup (const juce::String& groupName) const;

    /** The menus that showTagMenu and showGroupMenu open; they also set the menu's tag or group. */
    juce::PopupMenu createTagMenu (const juce::String& tag);
    juce::PopupMenu createGroupMenu (const juce::String& groupName);

    /** What a chosen menu entry does; 0 (dismissed) and unknown ids do nothing. */
    void tagMenuResult (int result);
    void groupMenuResult (int result);

    /** Replaces the old tag in place by the new one, but only when the list does not hold the new one already;
        true when replaced. */
    static bool replaceTag (juce::StringArray& tags, const juce::String& oldTag, const juce::String& newTag);

    const juce::StringArray& getOnTags() const noexcept { return onTags; }
    const juce::StringArray& getMixedTags() const noexcept { return mixedTags; }
    const juce::StringArray& getLockedTags() const noexcept { return lockedTags; }
    const juce::StringArray& getInitialOnTags() const noexcept { return initialOnTags; }
    const juce::StringArray& getInitialMixedTags() const noexcept { return initialMixedTags; }
    bool areChipsEnabled() const noexcept { return chipsEnabled; }
    bool areMarksShown() const noexcept { return showMarks; }

    int getNumRows() const noexcept { return rows.size(); }
    FilterGroupComp* getRow (int index) const noexcept { return rows[index]; }

    /** The open name dialogs, null when none is open. */
    Vq7::InputTextWindow* getNewGroupDialog() const noexcept { return newGroupDialog.get(); }
    Vq7::InputTextWindow* getNewTagDialog() const noexcept { return newTagDialog.get(); }
    Vq7::InputTextWindow* getRenameGroupDialog() const noexcept { return renameGroupDialog.get(); }
    Vq7::InputTextWindow* getRenameTagDialog() const noexcept { return renameTagDialog.get(); }

    //==============================================================================
    /** Groups the user cannot edit (the content sources' groups); owners set it directly. */
    FilterDesign fixedDesign;
    bool tagMenusEnabled = false;
    bool groupMenusEnabled = true;
    /** Rows side by side instead of one under the other; owners set it directly. */
    bool flowLayout = false;

    std::function<void()> onTagStateChanged;
    std::function<void (const FilterComp&, juce::StringRef text)> onTagsAdded;
    std::function<void (const FilterComp&, juce::StringRef oldName, juce::StringRef newName)> onTagRenamed;
    /** groupName is empty when the tag was removed from its group. */
    std::function<void (const FilterComp&, juce::StringRef tag, juce::StringRef groupName)> onTagMoved;
    std::function<void (const FilterComp&)> onGroupAdded;
    std::function<void (const FilterComp&, juce::StringRef oldName, juce::StringRef newName)> onGroupRenamed;
    std::function<void (const FilterComp&, juce::StringRef groupName)> onGroupMoved;
    std::function<void (const FilterComp&, juce::StringRef groupName)> onGroupRemoved;
    std::function<void()> onOperatorChanged;

    //==============================================================================
    void paint (juce::Graphics&) override {}
    void childBoundsChanged (juce::Component*) override;
    void alertWindowAnswer (Vq7::AlertWindow* window, Vq7::AlertWindow::Answer answer) override;

private:
    FilterDesign design;
    juce::OwnedArray<FilterGroupComp> rows;
    bool editableGroups = false;
    int layoutWidth = 0;
    bool chipsEnabled = false, showMarks = false;
    juce::StringArray onTags, mixedTags, initialOnTags, initialMixedTags, lockedTags;
    bool showOperators = false;
    std::unique_ptr<Vq7::InputTextWindow> newGroupDialog, newTagDialog, renameGroupDialog, renameTagDialog;
    // A menu or dialog stays open while the design changes (another editor renamed a group): its answer finds the
    // group it showed by the id, where the group has one.
    juce::String menuGroupName, menuGroupId, menuTag;
    juce::StringArray menuGroupNames, menuGroupIds; // the groups as the tag menu listed them
    juce::String renamedGroup, renamedGroupId,
        renamedTag; // the initial texts of the rename dialogs, and the group's id
    bool layingOut = false;

    void configureRow (FilterGroupComp& row);
    void configureAllRows();
    void layout();
    bool isAuthorOnlyGroup (const juce::String& groupName) const;
    bool removeTagFromItsGroup (const juce::String& tag);
    void showNameDialog (std::unique_ptr<Vq7::InputTextWindow>& dialog, const juce::String& title,
                         const juce::String& message, const juce::String& initialText,
                         const juce::StringArray& existing, const juce::String& existsText);
    /** The name of the group of that id now; the name given when no group has the id (or it is empty). */
    juce::String nameNow (const juce::String& groupId, const juce::String& groupName) const;
    juce::StringArray groupNamesWithAuthor() const;
    void addGroupNamed (const juce::String& groupName);
    void addTagsFromText (const juce::String& text);
    void renameGroup (const juce::String& oldName, const juce::String& newName);
    void renameTagInDesign (const juce::String& oldTag, const juce::String& newTag);
    void showMenu (juce::PopupMenu menu, juce::Component& target, void (FilterComp::*onResult) (int));

    JUCE_DECLARE_WEAK_REFERENCEABLE (FilterComp)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterComp)
};
