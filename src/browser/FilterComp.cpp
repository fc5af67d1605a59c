/*
 * Keeps a design of tag groups, builds one row component per group from it, and pushes the chip
 * lists and switches held here down to those rows. User edits start in a pop-up menu, whose result
 * either changes the design at once or opens a name dialog that comes back through
 * alertWindowAnswer. Edits that succeed keep one order: change the design, rebuild the rows, then
 * call the callback, so a listener finds design and rows in step. Menus and dialogs answer later,
 * so they remember their group by id and name and look it up again before acting.
 */
#include "browser/FilterComp.h"

#include "browser/TagAndGroupNamesInputFilter.h"
#include "core/LetterCase.h"
#include "core/parameters/Preset.h"
#include "ui/ScaledGui.h"
#include "ui/TextHelpers.h"

namespace
{
// The first gap is vertical, between lines of rows; the second is horizontal, between rows that
// share a line in flow layout.
constexpr int rowGap = 5, flowRowGap = 30;

// Ids from moveTagBaseId upwards are that base plus a group's index, so the fixed entries have to
// stay below 100.
enum TagMenuIds
{
    renameTagId = 1,
    removeTagId = 2,
    moveTagBaseId = 100
};

// These may share values with the tag menu because each menu has its own result method. 0 stays
// unused: PopupMenu returns it when dismissed.
enum GroupMenuIds
{
    renameGroupId = 1,
    removeGroupId = 2,
    moveGroupUpId = 3,
    moveGroupDownId = 4,
    addTagId = 5
};

int indexOfGroupIgnoringCase (const FilterDesign& design, const juce::String& groupName)
{
    for (int i = 0; i < design.groups.size(); ++i)
        if (LetterCase::isSameIgnoringCase (design.groups.getReference (i).name, groupName))
            return i;

    return -1;
}

// Loops because the list may hold one name in several spellings: taking "PAD" out of "Pad", "pad",
// "Lead" leaves "Lead".
void removeIgnoringCase (juce::StringArray& names, const juce::String& name)
{
    for (auto index = LetterCase::indexOfIgnoringCase (names, name); index >= 0;
         index = LetterCase::indexOfIgnoringCase (names, name))
        names.remove (index);
}

// Compares the exact spelling, unlike the search for a group by name above. The first group that
// holds the tag wins; -1 when there is none.
int indexOfGroupHolding (const FilterDesign& design, const juce::String& tag)
{
    for (int i = 0; i < design.groups.size(); ++i)
        if (design.groups.getReference (i).tags.contains (tag))
            return i;

    return -1;
}
} // namespace

FilterComp::FilterComp() = default;

FilterComp::~FilterComp()
{
    // Members are destroyed in reverse order of declaration, so without this the tag lists and
    // dialogs would go before the rows, which hold a reference to this object.
    rows.clear();
}

void FilterComp::setDesign (const FilterDesign& newDesign)
{
    // equals compares names, tags and operators in order but leaves ids out, so on a match the
    // groups at index i correspond and only the ids need copying.
    if (newDesign.equals (design))
    {
        // The same groups, perhaps with the ids their file gave them since: the rows refer to these and stay.
        for (int i = 0; i < design.groups.size(); ++i)
            design.groups.getReference (i).id = newDesign.groups.getReference (i).id;

        return;
    }

    design = newDesign;
    rebuild();
}

// Rows refer to the groups inside design, so a change to the group array has to be followed by
// this before the rows are used again.
void FilterComp::rebuild()
{
    rows.clear();

    for (auto& group : design.groups)
    {
        // In place first: configuring the row sends it a change of look, which it answers with colours of ours.
        auto* row = rows.add (std::make_unique<FilterGroupComp> (*this, group));
        addAndMakeVisible (row);
        configureRow (*row);
        row->sendLookAndFeelChange();
    }

    layout();
}

FilterDesign FilterComp::getDesignWithoutOperators() const
{
    auto result = design;

    for (auto& group : result.groups)
        group.all = false;

    return result;
}

// Filters a copy, so the shown design stays whole: a group with A, B and C while B and C are on
// comes out with B and C.
FilterDesign FilterComp::getSelectionDesign() const
{
    auto result = design;

    for (auto& group : result.groups)
        group.tags.strings.removeIf ([this] (const juce::String& tag) { return ! onTags.contains (tag); });

    return result;
}

// Asks the rows instead of reading onTags and mixedTags, since those lists may also name tags that
// no shown group holds.
juce::StringArray FilterComp::getTagsInState (int state) const
{
    juce::StringArray result;

    for (auto* row : rows)
        for (const auto& tag : row->getTagsInState (state))
            result.addIfNotAlreadyThere (tag);

    return result;
}

void FilterComp::setLayoutWidth (int newWidth)
{
    if (newWidth == layoutWidth)
        return;

    layoutWidth = newWidth;
    layout();
}

void FilterComp::setEditableGroups (bool shouldBeEditable)
{
    if (shouldBeEditable == editableGroups)
        return;

    editableGroups = shouldBeEditable;
    configureAllRows();
}

void FilterComp::configureChips (bool shouldEnableChips, bool shouldShowMarks, const juce::StringArray& onTagsToUse,
                                 const juce::StringArray& mixedTagsToUse, const juce::StringArray& lockedTagsToUse)
{
    chipsEnabled = shouldEnableChips;
    showMarks = shouldShowMarks;
    // Later clicks change onTags and mixedTags but not the initial copies, so the difference
    // between them is what changed since this call.
    onTags = initialOnTags = onTagsToUse;
    mixedTags = initialMixedTags = mixedTagsToUse;
    lockedTags = lockedTagsToUse;
    configureAllRows();
}

void FilterComp::setShowOperators (bool shouldShow)
{
    showOperators = shouldShow;
    configureAllRows();
}

// Unlike setTagState this calls no callback, and it reconfigures just the first row that holds the
// tag.
void FilterComp::selectTag (const juce::String& tag)
{
    if (onTags.contains (tag))
        return;

    onTags.add (tag);

    for (auto* row : rows)
    {
        if (row->getGroup().tags.contains (tag))
        {
            configureRow (*row);
            break;
        }
    }
}

// A tag that is off is in neither list. Removal ignores letter case, so other spellings go too,
// while adding compares exactly. Other state values leave the lists alone, but the callback still
// runs.
void FilterComp::setTagState (const juce::String& tag, int state)
{
    if (state == off)
    {
        removeIgnoringCase (onTags, tag);
        removeIgnoringCase (mixedTags, tag);
    }
    else if (state == on)
    {
        onTags.addIfNotAlreadyThere (tag);
        removeIgnoringCase (mixedTags, tag);
    }
    else if (state == mixed)
    {
        removeIgnoringCase (onTags, tag);
        mixedTags.addIfNotAlreadyThere (tag);
    }

    if (onTagStateChanged != nullptr)
        onTagStateChanged();
}

// A name that the design does not hold counts as not author-only.
bool FilterComp::isAuthorOnlyGroup (const juce::String& groupName) const
{
    const auto index = indexOfGroupIgnoringCase (design, groupName);
    return index >= 0 && design.groups.getReference (index).isAuthorOnly();
}

bool FilterComp::isFixedGroup (const juce::String& groupName) const
{
    return groupName.isEmpty() || LetterCase::isAnySameIgnoringCase (fixedDesign.groupNames(), groupName) ||
           isAuthorOnlyGroup (groupName);
}

// The one place where the switches and lists of this component reach a row. Fixed groups lose
// editing but may keep their operator; author groups lose both.
void FilterComp::configureRow (FilterGroupComp& row)
{
    const auto& group = row.getGroup();
    row.setEditable (editableGroups && ! isFixedGroup (group.name));
    row.configureChips (chipsEnabled, showMarks, onTags, mixedTags, lockedTags, initialOnTags, initialMixedTags);
    row.setOperatorAllowed (showOperators && ! group.isAuthorOnly());
}

void FilterComp::configureAllRows()
{
    for (auto* row : rows)
        configureRow (*row);

    layout();
}

void FilterComp::layout()
{
    if (layoutWidth == 0 || layingOut)
        return;

    // Placing a row calls childBoundsChanged, which calls layout again; the flag stops that
    // recursion and is reset when the guard goes out of scope.
    const juce::ScopedValueSetter<bool> guard (layingOut, true);
    auto x = 0, y = 0, previousHeight = 0;

    for (auto* row : rows)
    {
        row->setLayoutWidth (layoutWidth);

        if (! flowLayout)
        {
            row->setTopLeftPosition (0, y);
            y = row->getBottom() + rowGap;
            continue;
        }

        // Wraps when the row would pass the right edge. With a layout width of 400, a first row
        // 250 wide puts x at 280; a second one 150 wide would end at 430, so it starts the next
        // line at x 0.
        if (x + row->getWidth() > layoutWidth)
        {
            x = 0;
            y += previousHeight + rowGap;
        }

        row->setTopLeftPosition (x, y);
        x = row->getRight() + flowRowGap;
        previousHeight = row->getHeight();
    }

    setSize (juce::jmax (0, layoutWidth), rows.isEmpty() ? 0 : rows.getLast()->getBottom());
}

// Lets the rows move up or down when one of them changes its size by itself.
void FilterComp::childBoundsChanged (juce::Component*)
{
    layout();
}

//==============================================================================
void FilterComp::showMenu (juce::PopupMenu menu, juce::Component& target, void (FilterComp::*onResult) (int))
{
    // Under the editor's GUI scale the menu must open over a helper laid over the target; it lives until the
    // menu has answered.
    auto scaledTarget = std::make_shared<ScaledGui::PopupMenuTargetComponent> (&target);
    // A helper without a parent component was not laid over anything, so the menu then opens at
    // the target itself.
    auto* menuTarget = scaledTarget->getParentComponent() != nullptr ? scaledTarget.get() : &target;

    menu.setLookAndFeel (&getLookAndFeel());
    // The answer arrives after this method has returned, when the component may already be
    // deleted; the weak reference is then null and the result is dropped.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (menuTarget),
                        [self = juce::WeakReference<FilterComp> (this), scaledTarget, onResult] (int result)
                        {
                            if (self != nullptr)
                                (self.get()->*onResult) (result);
                        });
}

juce::PopupMenu FilterComp::createTagMenu (const juce::String& tag)
{
    // tagMenuResult works from these copies. The two lists run parallel to design.groups as it is
    // now, so a "Move to" entry with id 102 stands for index 2 in both.
    menuTag = tag;
    menuGroupNames = design.groupNames();
    menuGroupIds.clear();

    for (const auto& group : design.groups)
        menuGroupIds.add (group.id);

    // A tag that fixedDesign holds can be neither renamed, moved nor removed, whichever group
    // shows it here.
    const auto inFixed = indexOfGroupHolding (fixedDesign, tag) >= 0;
    const auto current = indexOfGroupHolding (design, tag);
    const auto fixedNames = fixedDesign.groupNames();

    juce::PopupMenu moveTo;

    if (! inFixed)
    {
        for (int i = 0; i < design.groups.size(); ++i)
        {
            const auto& group = design.groups.getReference (i);

            if (group.name.isNotEmpty() && i != current && ! fixedNames.contains (group.name) && ! group.isAuthorOnly())
                moveTo.addItem (moveTagBaseId + i, group.name);
        }
    }

    juce::PopupMenu menu;
    menu.addItem (renameTagId, "Rename", ! inFixed);

    if (moveTo.getNumItems() > 0)
        menu.addSubMenu ("Move to", moveTo, ! inFixed);

    // A tag in the unnamed group has no named group to be taken out of, so the entry is greyed
    // there.
    menu.addItem (removeTagId, "Remove",
                  ! inFixed && current >= 0 && design.groups.getReference (current).name.isNotEmpty());
    return menu;
}

void FilterComp::showTagMenu (FilterTagComp* chip)
{
    if (! tagMenusEnabled || chip == nullptr || TagGroup::isAuthorTag (chip->getTag()))
        return;

    showMenu (createTagMenu (chip->getTag()), *chip, &FilterComp::tagMenuResult);
}

// Finds the group by exact spelling, then drops the tag from it in any letter case. Other groups
// stay untouched, and the caller has to rebuild.
bool FilterComp::removeTagFromItsGroup (const juce::String& tag)
{
    const auto index = indexOfGroupHolding (design, tag);

    if (index < 0)
        return false;

    removeIgnoringCase (design.groups.getReference (index).tags, tag);
    return true;
}

void FilterComp::tagMenuResult (int result)
{
    const auto tag = menuTag;

    if (result == renameTagId)
    {
        // Kept apart from menuTag, which the next tag menu overwrites, because the dialog answers
        // later.
        renamedTag = tag;
        showNameDialog (renameTagDialog, "Rename Tag", "Enter new name:", tag, design.allTags(), "Tag already exists.");
    }
    else if (result == removeTagId)
    {
        if (removeTagFromItsGroup (tag))
        {
            rebuild();

            if (onTagMoved != nullptr)
                onTagMoved (*this, tag, {});
        }
    }
    else if (juce::isPositiveAndBelow (result - moveTagBaseId, menuGroupNames.size()))
    {
        // The group chosen, where it is now and as it is named now; a tag or group gone meanwhile moves nothing.
        const auto chosen = result - moveTagBaseId;
        // For result 103 chosen is 3. If that group was called "Mood" in the menu and is "Feel" by
        // now, its id leads to "Feel" and so to its present index.
        const auto target = design.groupNames().indexOf (nameNow (menuGroupIds[chosen], menuGroupNames[chosen]));

        if (target < 0 || indexOfGroupHolding (design, tag) < 0)
            return;

        const auto& group = design.groups.getReference (target);

        // Checked again although the menu left such groups out, because the design may have
        // changed while it was open.
        if (group.name.isEmpty() || fixedDesign.groupNames().contains (group.name) || group.isAuthorOnly())
            return;

        removeTagFromItsGroup (tag);
        design.groups.getReference (target).tags.addIfNotAlreadyThere (tag);
        // A copy, because the callback gets a StringRef, which owns no text, and an owner that
        // answers with setDesign may replace the group it came from.
        const auto groupName = design.groups.getReference (target).name;
        rebuild();

        if (onTagMoved != nullptr)
            onTagMoved (*this, tag, groupName);
    }
}

juce::PopupMenu FilterComp::createGroupMenu (const juce::String& groupName)
{
    menuGroupName = groupName;
    const auto fixed = isFixedGroup (groupName);
    const auto index = design.groupNames().indexOf (groupName);
    menuGroupId = index >= 0 ? design.groups.getReference (index).id : juce::String();
    // Start values that no index can satisfy: without a movable group, "Move up" and "Move down"
    // are both disabled. With movable groups at 1 and 2, the first can only go down and the second
    // only up.
    auto firstMovable = design.groups.size(), lastMovable = -1;

    for (int i = 0; i < design.groups.size(); ++i)
    {
        if (! isFixedGroup (design.groups.getReference (i).name))
        {
            firstMovable = juce::jmin (firstMovable, i);
            lastMovable = i;
        }
    }

    const auto hasTags = index >= 0 && ! design.groups.getReference (index).tags.isEmpty();

    juce::PopupMenu menu;
    menu.addItem (addTagId, "Add tag", ! fixed);
    menu.addSeparator();
    menu.addItem (renameGroupId, "Rename", ! fixed);
    menu.addItem (removeGroupId, "Remove", ! fixed && ! hasTags);
    menu.addSeparator();
    menu.addItem (moveGroupUpId, "Move up", ! fixed && index > firstMovable);
    menu.addItem (moveGroupDownId, "Move down", ! fixed && index < lastMovable);
    return menu;
}

void FilterComp::showGroupMenu (FilterGroupComp& row)
{
    if (! groupMenusEnabled)
        return;

    showMenu (createGroupMenu (row.getGroup().name), row.getTitle(), &FilterComp::groupMenuResult);
}

void FilterComp::groupMenuResult (int result)
{
    const auto groupName = nameNow (menuGroupId, menuGroupName);

    if (result == addTagId)
    {
        showNameDialog (newTagDialog, "New Tag", "Enter name:", makeUniqueName (design.allTags(), "My Tag", true),
                        design.allTags(), "Tag already exists.");
    }
    else if (result == renameGroupId)
    {
        renamedGroup = groupName;
        renamedGroupId = menuGroupId;
        showNameDialog (renameGroupDialog, "Rename group", "Enter new name:", groupName, groupNamesWithAuthor(),
                        "Group already exists.");
    }
    else if (result == removeGroupId)
    {
        // Fails when the group has received tags since the menu opened; nothing is rebuilt or
        // reported then.
        if (design.removeGroupIfEmpty (groupName))
        {
            rebuild();

            if (onGroupRemoved != nullptr)
                onGroupRemoved (*this, groupName);
        }
    }
    else if (result == moveGroupUpId || result == moveGroupDownId)
    {
        const auto from = indexOfGroupIgnoringCase (design, groupName);

        if (from < 0)
            return;

        // At either end the clamp gives the old index back: moving the last of four down turns 4
        // into 3, which equals from, and the method returns.
        const auto to = juce::jlimit (0, design.groups.size() - 1, from + (result == moveGroupUpId ? -1 : 1));

        if (to == from)
            return;

        design.groups.move (from, to);
        rebuild();

        if (onGroupMoved != nullptr)
            onGroupMoved (*this, groupName);
    }
}

//==============================================================================
juce::String FilterComp::nameNow (const juce::String& groupId, const juce::String& groupName) const
{
    // An empty id matches nothing, so groups without ids are not mistaken for one another.
    for (const auto& group : design.groups)
        if (groupId.isNotEmpty() && group.id == groupId)
            return group.name;

    return groupName;
}

// Makes the dialogs for new and renamed groups treat "Author" as taken, even while the design has
// no such group.
juce::StringArray FilterComp::groupNamesWithAuthor() const
{
    auto names = design.groupNames();
    names.add ("Author");
    return names;
}

void FilterComp::showNewGroupDialog()
{
    const auto existing = groupNamesWithAuthor();
    showNameDialog (newGroupDialog, "New Group", "Enter name:", makeUniqueName (existing, "My Group", true), existing,
                    "Group already exists.");
}

void FilterComp::showNameDialog (std::unique_ptr<Vq7::InputTextWindow>& dialog, const juce::String& title,
                                 const juce::String& message, const juce::String& initialText,
                                 const juce::StringArray& existing, const juce::String& existsText)
{
    // The member passed in owns the window, and which member it is decides what alertWindowAnswer
    // does with the text.
    dialog.reset (Vq7::InputTextWindow::show (this, title, message, initialText, existing, existsText, false,
                                              new TagAndGroupNamesInputFilter()));
}

// With "A" and "B" in the list, A to C gives "C", "B", while A to B returns false. So does an
// unchanged name, which therefore causes no rebuild. Changing just the letter case works, as the
// comparison is exact.
bool FilterComp::replaceTag (juce::StringArray& tags, const juce::String& oldTag, const juce::String& newTag)
{
    const auto index = tags.indexOf (oldTag);

    if (index < 0 || tags.contains (newTag))
        return false;

    tags.set (index, newTag);
    return true;
}

void FilterComp::alertWindowAnswer (Vq7::AlertWindow* window, Vq7::AlertWindow::Answer answer)
{
    std::unique_ptr<Vq7::InputTextWindow>* dialogs[] = { &newGroupDialog, &newTagDialog, &renameGroupDialog,
                                                         &renameTagDialog };

    for (auto* dialog : dialogs)
    {
        // Without the null test a null window would match the first empty member.
        if (dialog->get() == nullptr || dialog->get() != window)
            continue;

        // The text has to be read before the reset, which deletes the window. The member is empty
        // before the edit runs, so callbacks no longer see an open dialog.
        const auto text = (*dialog)->getText();
        dialog->reset();

        if (answer == Vq7::AlertWindow::okButton)
        {
            if (dialog == &newGroupDialog)
                addGroupNamed (text);
            else if (dialog == &newTagDialog)
                addTagsFromText (text);
            else if (dialog == &renameGroupDialog)
                renameGroup (nameNow (renamedGroupId, renamedGroup), text);
            else
                renameTagInDesign (renamedTag, text);
        }

        // JUCE expects a component that takes the keyboard focus to be on screen.
        if (isShowing())
            grabKeyboardFocus();

        return;
    }
}

void FilterComp::addGroupNamed (const juce::String& groupName)
{
    // The new group gets its id here, so menus and dialogs can still find it after a rename. It
    // goes in front of an unnamed last group.
    design.addGroupIfNew ({ groupName, {}, false, TagGroup::makeId() });
    rebuild();

    if (onGroupAdded != nullptr)
        onGroupAdded (*this);
}

void FilterComp::addTagsFromText (const juce::String& text)
{
    const auto tags = Preset::parseTags (text);

    // If the group has gone meanwhile, addTagsToGroup tries to create it again under its last
    // known name; false means that nothing was added. The callback below gets the text as typed,
    // not the parsed tags.
    if (tags.isEmpty() || ! design.addTagsToGroup (tags, nameNow (menuGroupId, menuGroupName)))
        return;

    rebuild();

    if (onTagsAdded != nullptr)
        onTagsAdded (*this, text);
}

void FilterComp::renameGroup (const juce::String& oldName, const juce::String& newName)
{
    const auto index = indexOfGroupIgnoringCase (design, oldName);

    if (index < 0)
        return;

    // The id stays as it was, so a menu opened earlier still finds the group under its new name.
    design.groups.getReference (index).name = newName;
    rebuild();

    if (onGroupRenamed != nullptr)
        onGroupRenamed (*this, oldName, newName);
}

void FilterComp::renameTagInDesign (const juce::String& oldTag, const juce::String& newTag)
{
    const auto index = indexOfGroupHolding (design, oldTag);

    // Stops before the rebuild and the callback when the old tag has gone or its group already
    // holds the new one.
    if (index < 0 || ! replaceTag (design.groups.getReference (index).tags, oldTag, newTag))
        return;

    rebuild();

    if (onTagRenamed != nullptr)
        onTagRenamed (*this, oldTag, newTag);
}
