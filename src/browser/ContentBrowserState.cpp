#include <algorithm>

#include "browser/ContentBrowser.h"
#include "browser/TagGroup.h"
#include "content/ContentSource.h"
#include "content/ItemTagTally.h"
#include "ui/ScaledGui.h"

namespace
{
const juce::Identifier browserTag { "ContentBrowser" }, resultsTag { "Results" }, nameProperty { "name" },
    leftPaneProperty { "leftPane" }, rightPaneProperty { "rightPane" }, sourcesExpandedProperty { "sourcesExpanded" },
    filtersExpandedProperty { "filtersExpanded" }, tagsExpandedProperty { "tagsExpanded" },
    authorExpandedProperty { "authorExpanded" }, descExpandedProperty { "descExpanded" }, searchProperty { "search" },
    pinnedProperty { "pinned" }, favoriteProperty { "favorite" }, infoProperty { "info" },
    lastSelectedProperty { "lastSelected" };
} // namespace

juce::ValueTree ContentBrowser::getState (bool withoutSearch)
{
    juce::ValueTree state (browserTag);
    state.setProperty (nameProperty, name, nullptr);
    state.setProperty (leftPaneProperty, leftPaneWidth, nullptr);
    state.setProperty (rightPaneProperty, rightPaneWidth, nullptr);
    state.setProperty (sourcesExpandedProperty, sourcesHeader.isExpanded(), nullptr);
    state.setProperty (filtersExpandedProperty, filterHeader.isExpanded(), nullptr);
    state.setProperty (tagsExpandedProperty, itemInfo.getTagsHeader().isExpanded(), nullptr);
    state.setProperty (authorExpandedProperty, itemInfo.getAuthorHeader().isExpanded(), nullptr);
    state.setProperty (descExpandedProperty, itemInfo.getDescriptionHeader().isExpanded(), nullptr);

    if (! withoutSearch && searchInput.getText().isNotEmpty())
        state.setProperty (searchProperty, searchInput.getText(), nullptr);

    if (pinnedButton.getToggleState())
        state.setProperty (pinnedProperty, true, nullptr);

    if (favoriteButton.getToggleState())
        state.setProperty (favoriteProperty, true, nullptr);

    if (infoButton.getToggleState())
        state.setProperty (infoProperty, true, nullptr);

    state.appendChild (sourcesManager.getState(), nullptr);
    state.appendChild (filtersEditor.getState(), nullptr);

    auto resultsState = getResultsState();

    // A selection that waits for the list shows once it comes: a host saving meanwhile keeps it.
    if (! selectionsAwaitingList.empty())
        resultsState.setProperty (lastSelectedProperty, selectionsAwaitingList.back().attributes.location, nullptr);
    else if (auto* current = getSelectedItem())
        resultsState.setProperty (lastSelectedProperty, current->attributes.location, nullptr);

    state.appendChild (resultsState, nullptr);
    return state;
}

juce::ValueTree ContentBrowser::getResultsState() const
{
    return juce::ValueTree (resultsTag);
}

void ContentBrowser::setState (const juce::ValueTree& state)
{
    const juce::ScopedValueSetter<bool> restoring (isRestoringState, true);
    sourcesManager.setState (state.getChildWithName ("SourcesManager"));

    const auto takeFilterSwitch = [this]
    { filterHeader.filterToggle.setToggleState (filtersEditor.isActive(), juce::sendNotificationSync); };

    if (! state.hasType (browserTag) || state[nameProperty].toString() != name)
    {
        takeFilterSwitch();
        updateFilterDesign();
        activeSourcesChanged();
        takeStateAsTold();
        return;
    }

    searchInput.setText (state[searchProperty].toString(), false);
    pinnedButton.setToggleState ((bool) state[pinnedProperty], juce::dontSendNotification);
    favoriteButton.setToggleState ((bool) state[favoriteProperty], juce::dontSendNotification);

    if (state.hasProperty (infoProperty))
        infoButton.setToggleState ((bool) state[infoProperty], juce::dontSendNotification);

    const auto filterState = state.getChildWithName ("FiltersEditor");

    // The restored query keeps only tags the pane shows; before the first filter refresh the pane lacks the tags of
    // no group and the authors, so both are added first, and those of lists still being read are taken on trust.
    if (isListAwaited)
        tagsAwaitingList = FiltersEditor::getQueryOf (filterState).allTags();

    auto shown = filtersEditor.getMergedDesign();
    shown.addMissingTags (collectItemTags(), {});
    filtersEditor.setMergedDesign (addAuthorGroup (shown), false);

    if (filterState.isValid())
    {
        filtersEditor.setState (filterState);
        takeFilterSwitch();
    }

    updateFilterDesign();
    activeSourcesChanged();

    // Non-numeric widths read as 0 and end up at the minimum.
    if (state.hasProperty (leftPaneProperty))
    {
        leftPaneWidth = clampPaneWidth ((int) state[leftPaneProperty]);
        resized();
    }

    if (state.hasProperty (rightPaneProperty))
    {
        rightPaneWidth = clampPaneWidth ((int) state[rightPaneProperty]);
        resized();
    }

    const auto expandedOf = [&state] (const juce::Identifier& key) { return (bool) state.getProperty (key, true); };
    sourcesHeader.getExpandButton().setToggleState (expandedOf (sourcesExpandedProperty), juce::sendNotificationSync);
    filterHeader.getExpandButton().setToggleState (expandedOf (filtersExpandedProperty), juce::sendNotificationSync);
    itemInfo.getTagsHeader().setExpanded (expandedOf (tagsExpandedProperty), true);
    itemInfo.getAuthorHeader().setExpanded (expandedOf (authorExpandedProperty), true);
    itemInfo.getDescriptionHeader().setExpanded (expandedOf (descExpandedProperty), true);

    const auto resultsState = state.getChildWithName (resultsTag);

    if (resultsState.isValid())
    {
        if (resultsState.hasProperty (lastSelectedProperty))
            selectItem ({ {}, {}, {}, resultsState[lastSelectedProperty].toString() }, false);
        else
            cancelEditAndClearSelection();
    }

    resized();
    takeStateAsTold();
}

void ContentBrowser::updateResults()
{
    resultsList.setItems (sourcesManager.findItems (filtersEditor.getActiveFilter(), searchInput.getText(),
                                                    favoriteButton.getToggleState(), pinnedButton.getToggleState()));
}

juce::StringArray ContentBrowser::collectItemTags() const
{
    auto tags = sourcesManager.getAllTags();

    for (const auto& tag : tagsAwaitingList)
        if (! TagGroup::isAuthorTag (tag))
            tags.addIfNotAlreadyThere (tag);

    return tags;
}

juce::StringArray ContentBrowser::collectAuthorTags() const
{
    auto authors = sourcesManager.getAllAuthorTags();

    for (const auto& tag : tagsAwaitingList)
        if (TagGroup::isAuthorTag (tag) && ! authors.contains (tag))
            authors.insert ((int) (std::upper_bound (authors.begin(), authors.end(), tag, ItemTagTally::isBefore) -
                                   authors.begin()),
                            tag);

    return authors;
}

FilterDesign ContentBrowser::addAuthorGroup (FilterDesign design) const
{
    design.removeAuthorGroups();
    const auto authors = collectAuthorTags();

    if (authors.size() < 2)
        return design;

    for (const auto& group : design.groups)
        if (group.name == "Author")
            return design;

    design.groups.add ({ "Author", authors, false });
    return design;
}

void ContentBrowser::updateFilterDesign()
{
    auto candidate = factoryDesign;

    for (const auto& group : filtersEditor.getUserDesign().groups)
        candidate.addGroupIfNew (group);

    const auto shown = filtersEditor.getMergedDesign();
    const auto sourceTags = collectItemTags();
    const auto authorsUnchanged = addAuthorGroup (shown).equals (shown);

    juce::StringArray covered;

    for (const auto& tag : candidate.allTags())
        if (sourceTags.contains (tag))
            covered.addIfNotAlreadyThere (tag);

    auto shownWithoutAuthors = shown;
    shownWithoutAuthors.removeAuthorGroups();

    if (covered.size() != sourceTags.size() || shownWithoutAuthors.allTags().size() > sourceTags.size() ||
        ! authorsUnchanged)
    {
        auto rebuilt = candidate;
        rebuilt.addMissingTags (sourceTags, {});
        setFilterDesign (rebuilt);
    }

    filtersEditor.rebuildQuery();
    updateResults();
    itemInfo.refreshFromResults (sourcesManager.findCandidatesFor (itemInfo.getItems()));

    // The selection loads the saved preset: only over the sound it holds, as the user may have moved on since the save.
    if (const auto saved = std::exchange (savedToSelect, std::nullopt))
        if (auto* userSource = getUserContentSource())
            if (auto* item = userSource->findItem (saved->itemName);
                item != nullptr && userSource->takeContent (std::nullopt) == saved->content)
                resultsList.selectItem (item, true, true);
}

void ContentBrowser::setFilterDesign (const FilterDesign& design)
{
    updateFilterDesignNotification.pending = design;
    updateFilterDesignNotification.trigger();
}

void ContentBrowser::applyFilterDesignFrom (const FilterComp& comp)
{
    setFilterDesign (comp.getDesignWithoutOperators());
}

bool ContentBrowser::takeFirstLists()
{
    if (! isListAwaited || sourcesManager.isAnyFirstListPending())
        return false;

    const juce::ScopedValueSetter<bool> restoring (isRestoringState, true);
    isListAwaited = false;
    readingSign.setVisible (false);
    tagsAwaitingList.clear();

    // The pins a state restored named items the lists did not hold yet: those of no item go now, as at any restore.
    sourcesManager.setState (sourcesManager.getState());
    updateFilterDesign();

    // Each that finds its item selects it, as it would have: one asked later that finds none leaves the selection.
    for (const auto& selection : std::exchange (selectionsAwaitingList, {}))
        selectItem (selection.attributes, selection.notify);

    resized();

    // A browser shown before its list came scrolls to the slot's preset as show would have.
    if (isVisible())
        resultsList.scrollToCurrent();

    // What the lists bring is no change of the state a host keeps; what waited for them may now run.
    takeStateAsTold();
    runSavesAwaitingList();
    runQueuedWork();
    return true;
}

bool ContentBrowser::selectItem (const ItemAttributes& attributes, bool notify)
{
    auto* item = resultsList.findItemByLocation (attributes);
    const auto isSelected = item != nullptr && resultsList.selectItem (item, true, notify);

    // Asked again once the list shows, in the order asked: the item may be in it. A location names an item or none.
    if (isListAwaited)
    {
        if (attributes.location.isNotEmpty())
            selectionsAwaitingList.push_back ({ attributes, notify && ! isSelected });

        return true;
    }

    return isSelected;
}

void ContentBrowser::cancelEditAndClearSelection()
{
    selectionsAwaitingList.clear();
    itemInfo.cancelPendingEdit();
    resultsList.clearSelection();
}

ContentItem* ContentBrowser::getSelectedItem() const
{
    // A cleared selection may leave the list its current entry, which is then no longer selected.
    auto* current = resultsList.getCurrent();
    return resultsList.getSelection().contains (current) ? current : nullptr;
}

void ContentBrowser::loadSelectedItem()
{
    auto* item = getSelectedItem();
    juce::String error;

    if (item == nullptr || item->load (error))
        return;

    // Otherwise the row stays highlighted while the slot keeps what it had, and nothing says why.
    if (error.isNotEmpty())
        showFailure ("Load failed", describeItems ({ item->name }) + " could not be loaded", error);
    else if (! item->source->isItemThere (item->name))
        showMissingItemFiles ({ *item });
}

void ContentBrowser::showFilterMenu()
{
    juce::PopupMenu menu;
    menu.addItem (1, "Add group");
    menu.setLookAndFeel (&getLookAndFeel());

    auto scaledTarget = std::make_shared<ScaledGui::PopupMenuTargetComponent> (&filterHeader);
    auto* target = scaledTarget->getParentComponent() != nullptr ? scaledTarget.get()
                                                                 : static_cast<juce::Component*> (&filterHeader);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (target),
                        [self = juce::Component::SafePointer<ContentBrowser> (this), scaledTarget] (int result)
                        {
                            if (self != nullptr && result == 1)
                                self->filtersEditor.getFilterComp().showNewGroupDialog();
                        });
}
