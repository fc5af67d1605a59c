#include "browser/ContentBrowser.h"

#include <optional>

#include "browser/FileNameInputFilter.h"
#include "browser/ItemIcons.h"
#include "browser/SavedAtClose.h"
#include "content/ContentArchiveExport.h"
#include "content/ContentArchiveImport.h"
#include "content/ContentSource.h"
#include "content/DirectoryContent.h"
#include "content/ExpansionContent.h"
#include "content/PackageContent.h"
#include "content/UserPathContent.h"
#include "core/BasePlugin.h"
#include "core/DeveloperSettings.h"
#include "core/UserContentPaths.h"
#include "core/WorkerMessageLock.h"
#include "editor/BasePluginEditor.h"
#include "ui/ExportReportWindow.h"
#include "ui/TextHelpers.h"

namespace
{
constexpr int createFactoryContentId = 101, createExpansionContentId = 102;

/** Work that waited (for a job, or for a list) when the browser ended, and could neither be done then nor handed over
    (the write failed for another reason than a busy folder): nobody is left to tell but the log. */
void logNotDoneAtClose (const juce::String& what, const WriteProblem& problem)
{
    juce::Logger::writeToLog (what + " was waiting when the browser closed, and could not be done" +
                              (problem.isProblem() ? ": " + problem.describe() : juce::String (".")));
}

/** The name, numbered ("Bass (1)") when the source lists an item of it or its folder holds a file of it, in any letter
    case: the list may not have been read yet. */
juce::String findFreeName (ContentSource& source, const juce::String& itemName)
{
    const auto* folder = dynamic_cast<DirectoryContent*> (&source);
    return makeUniqueName (
        itemName, [&source, folder] (const juce::String& name)
        { return source.findItem (name) != nullptr || (folder != nullptr && folder->getItemFile (name).exists()); });
}
} // namespace

ContentBrowser::ContentBrowser (BasePluginEditor& owner, int contentSlot, const Resources& resourcesToUse)
    : editor (owner), plugin (owner.getPlugin()), slot (contentSlot), name (plugin.getContentTypeName (contentSlot)),
      options (owner.getBrowserOptions (contentSlot)), userContentFolder (plugin.getUserContentDirectory (contentSlot)),
      settingsFolder (plugin.getSettingsDirectory (contentSlot)), itemInfo (options.showSaveDescription),
      resultsList (itemInfo), sourcesManager (*this),
      filtersEditor (settingsFolder.getChildFile ("User.filter"), lookAndFeel),
      pinnedButton (createPinIcon(), createPinIcon()), favoriteButton (createHeartIcon(), createHeartIcon()),
      infoButton (createInfoIcon(), createInfoIcon()),
      leftResizer (*this, &leftPaneWidth,
                   [this] (int widthAtPress, int distance)
                   {
                       leftPaneWidth = clampPaneWidth (widthAtPress + distance);
                       resized();
                   }),
      rightResizer (*this, &rightPaneWidth,
                    [this] (int widthAtPress, int distance)
                    {
                        rightPaneWidth = clampPaneWidth (widthAtPress - distance);
                        resized();
                    }),
      resources (resourcesToUse)
{
    lookAndFeel.setGuiScale (owner.getScaleStorage());
    setLookAndFeel (&lookAndFeel);
    setContentMargins (juce::BorderSize<int> (0));
    setBorderThickness (1);
    title.setText (name, juce::dontSendNotification);

    // Failures show later, as sources without items and a filter file that cannot be written.
    userContentFolder.createDirectory();
    settingsFolder.createDirectory();

    auto* userSource = plugin.getUserContentSource (slot);
    sourcesManager.setUserSource (userSource);
    sourcesManager.addSources ({ plugin.getFactoryContentSource (slot), userSource });

    juce::Array<ContentSource*> userFolders;

    for (auto* folder : plugin.getUserContentPaths().getUserPathContents (slot))
        userFolders.add (folder);

    sourcesManager.addSources (userFolders);
    sourcesManager.addSources (plugin.getExpansionContentSources (slot));
    isListAwaited = sourcesManager.isAnyFirstListPending();

    if (! DeveloperSettings::getContentTypeFlag (plugin.getDeveloperSettings(), name, "ignoreFactoryFilter"))
    {
        if (auto* package = dynamic_cast<PackageContent*> (plugin.getFactoryContentSource (slot)))
        {
            factoryDesign = package->getFilterDesign();
            filtersEditor.setSourcesDesign (factoryDesign);
            itemInfo.setSourcesDesign (factoryDesign);
        }
    }

    wireCallbacks();

    separator.setMargins ({ 9, 0, 9, 0 });
    filterHeader.getExpandButton().setVisible (options.showSources && options.showFilter &&
                                               options.sourcesInLeftPane == options.filterInLeftPane);
    filtersEditor.setFlowLayout (! options.filterInLeftPane);
    addChildren();
    itemInfo.setDesign (filtersEditor.getMergedDesign());
    lookAndFeelChanged();

    readingSign.setText ("Reading " + getNounPlural() + "...", juce::dontSendNotification);
    readingSign.setVisible (isListAwaited);

    takeStateAsTold();
    SavedAtClose::addWatcher (savedAtCloseNotification);
    savedAtCloseNotification.trigger();
}

ContentBrowser::~ContentBrowser()
{
    // The job may still use the panes: stop it before they go. Its end lets go of the folder, so what waited is done
    // now where it can be.
    runningJob.reset();
    waitingWork.closeAll();
    savesAwaitingList.closeAll();

    // A question left unanswered gave no leave to replace the preset it names: what was confirmed is saved beside it.
    if (auto* userSource = plugin.getUserContentSource (slot))
    {
        if (questionedSave.has_value())
            saveAtClose (plugin, slot, *userSource, *questionedSave, true);

        for (const auto& entered : savesAwaitingQuestion)
            saveAtClose (plugin, slot, *userSource, entered, true);
    }

    // What the open message told and the user did not answer is told by the next browser on screen.
    SavedAtClose::removeWatcher (savedAtCloseNotification);
    SavedAtClose::putBack (std::exchange (savedAtCloseTold, {}));

    // The panes go before the look they are drawn with: told of its end, they would look for colours it no longer
    // gives.
    removeAllChildren();
    setLookAndFeel (nullptr);
}

void ContentBrowser::addChildren()
{
    if (options.showFilter)
    {
        if (options.filterInLeftPane)
        {
            leftPaneContent.addAndMakeVisible (filterHeader);
            leftPaneContent.addAndMakeVisible (filtersEditor);
        }
        else
        {
            addAndMakeVisible (filtersEditor);
        }
    }

    leftPaneViewport.setViewedComponent (&leftPaneContent, false);
    leftPaneViewport.setWantsKeyboardFocus (false);
    addAndMakeVisible (leftPaneViewport);
    sourcesManager.setCompactList (options.sourcesInLeftPane);
    sourcesManager.setTileViewAllowed (options.allowSourceTiles);
    addAndMakeVisible (leftResizer);
    addAndMakeVisible (rightResizer);

    if (options.showSources)
    {
        if (options.sourcesInLeftPane)
        {
            leftPaneContent.addAndMakeVisible (sourcesHeader);
            leftPaneContent.addAndMakeVisible (sourcesManager);
            leftPaneContent.addAndMakeVisible (separator);
        }
        else
        {
            addAndMakeVisible (sourcesManager);
        }
    }

    addChildComponent (searchInput);
    searchInput.setVisible (options.showSearchBar);
    addAndMakeVisible (resultsList);
    addAndMakeVisible (itemInfo);

    for (auto* button : { &pinnedButton, &favoriteButton })
    {
        button->setClickingTogglesState (true);
        addAndMakeVisible (button);
    }

    readingSign.setInterceptsMouseClicks (false, false);
    addChildComponent (readingSign);

    if (options.showInfoButton)
    {
        infoButton.setClickingTogglesState (true);
        infoButton.setToggleState (options.infoInitiallyOn, juce::dontSendNotification);
        addAndMakeVisible (infoButton);
    }
}

void ContentBrowser::wireCallbacks()
{
    sourcesHeader.onExpandToggled = [this] (bool) { resized(); };
    filterHeader.onExpandToggled = [this] (bool) { resized(); };
    filterHeader.onFilterToggled = [this] { filtersEditor.setActive (filterHeader.filterToggle.getToggleState()); };
    filterHeader.onMenuButton = [this] { showFilterMenu(); };

    sourcesManager.onSourceRemoved = [this] (ContentSource* source)
    {
        if (isJobRunning())
            return;

        removeUserPathSource (source);
        updateFilterDesign();
        resized();
        notifyContentChanged();
    };
    sourcesManager.onSourcesChanged = [this]
    {
        if (isJobRunning())
            return;

        updateFilterDesign();
        notifyContentChanged();
    };
    sourcesManager.onSourceContentChanged = [this]
    {
        if (isJobRunning())
            return;

        // The first lists change nothing the host keeps.
        if (! takeFirstLists())
        {
            updateFilterDesign();
            notifyContentChanged();
        }

        sourceContentChanged();
    };
    // Paints, hovers and clicks read the results pane's items: it takes the new ones before any of these can run.
    sourcesManager.onSourceItemsReplaced = [this] (ContentSource&)
    {
        if (! resultsList.holdsItems())
            return;

        // A job may move the items at each of its steps: the list lets go of them until the job's end searches
        // anew, rather than searching all sources at every step. So does a hidden browser's list while the first
        // lists come: the notice of their content that follows searches once, not twice a hundred thousand items.
        if (isJobRunning() || (isListAwaited && ! isShowing()))
            resultsList.letGoOfItems();
        else
            updateResults();
    };
    sourcesManager.onActiveSourcesChanged = [this] (ContentSource*)
    {
        if (isJobRunning())
            return;

        updateFilterDesign();
        resized();
        notifyContentChanged();
        activeSourcesChanged();
    };
    sourcesManager.onUserDataNotSaved = [this] (ContentSource* source, UserDataKind what,
                                                const juce::StringArray& itemNames, const WriteProblem& problem)
    { showUserDataFailure (*source, what, itemNames, problem); };
    sourcesManager.onItemChangesRefused =
        [this] (ContentSource*, const juce::StringArray& itemNames, const juce::String& reason)
    { showChangesRefused (itemNames, reason); };
    sourcesManager.onKeptChangesRefused =
        [this] (ContentSource*, const juce::StringArray& itemNames, const juce::String& reason)
    { showKeptChangesRefused (itemNames, reason); };
    unsavedReportsNotification.onNotify = [this] { showUnsavedReports(); };
    savedAtCloseNotification.onNotify = [this] { tellSavedAtClose(); };
    sourcesManager.onRewriteSource = [this] (ContentSource* source) { startRewriteJob (source); };
    sourcesManager.onTilesExpanded = [this] (bool) { resized(); };
    sourcesManager.onShowExpansionInfo = [this] (ExpansionContent* source) { showExpInfo (source); };

    filtersEditor.onDesignReloaded = [this]
    {
        // A tag that left the user's groups in the file and that items still carry shows among the tags of no group.
        auto design = filtersEditor.getFilterComp().getDesignWithoutOperators();
        design.addMissingTags (collectItemTags(), {});
        setFilterDesign (design);
        notifyContentChanged();
    };
    filtersEditor.onWriteFailed = [this] (const WriteProblem& problem) { showGroupsFailure (problem); };
    filtersEditor.onKeptEditsRefused = [this] (const juce::String& reason)
    {
        // The first write of what was kept comes while the browser is made: it is told once the browser is shown.
        juce::MessageManager::callAsync (
            [safeThis = juce::Component::SafePointer<ContentBrowser> (this), reason]
            {
                if (safeThis != nullptr)
                    safeThis->showKeptGroupsRefused (reason);
            });
    };
    filtersEditor.onEditsClashed = [this] (const juce::StringArray& clashes)
    {
        // As kept edits refused: the first write may come while the browser is made.
        juce::MessageManager::callAsync (
            [safeThis = juce::Component::SafePointer<ContentBrowser> (this), clashes]
            {
                if (safeThis != nullptr)
                    safeThis->showFailure ("Change failed",
                                           "The filter groups were changed in another instance of the plug-in too",
                                           clashes.joinIntoString ("\n"));
            });
    };
    filtersEditor.isWriteHeld = [this] { return plugin.isRestoredFromBackup(); };
    filtersEditor.writeKeptEdits();
    filtersEditor.onFilterChanged = [this]
    {
        updateResults();
        filterChanged();
        notifyContentChanged();
    };

    auto& filterComp = filtersEditor.getFilterComp();
    filterComp.onTagsAdded = [this] (const FilterComp& comp, juce::StringRef) { applyFilterDesignFrom (comp); };
    filterComp.onTagRenamed = [this] (const FilterComp& comp, juce::StringRef oldTag, juce::StringRef newTag)
    {
        sourcesManager.renameTag (oldTag, newTag);
        applyFilterDesignFrom (comp);
    };
    filterComp.onTagMoved = [this] (const FilterComp& comp, juce::StringRef, juce::StringRef targetGroup)
    {
        auto design = comp.getDesign();

        // A removed tag that items still carry comes back among the tags of no group.
        if (targetGroup.isEmpty())
            design.addMissingTags (collectItemTags(), {});

        design.removeGroupIfEmpty ({});
        setFilterDesign (design);
    };
    filterComp.onGroupAdded = [this] (const FilterComp& comp) { applyFilterDesignFrom (comp); };
    filterComp.onGroupRenamed = [this] (const FilterComp& comp, juce::StringRef, juce::StringRef)
    { applyFilterDesignFrom (comp); };
    filterComp.onGroupMoved = [this] (const FilterComp& comp, juce::StringRef) { applyFilterDesignFrom (comp); };
    filterComp.onGroupRemoved = [this] (const FilterComp& comp, juce::StringRef) { applyFilterDesignFrom (comp); };

    updateFilterDesignNotification.onNotify = [this]
    {
        const auto design = addAuthorGroup (updateFilterDesignNotification.pending);
        filtersEditor.setMergedDesign (design, true);
        itemInfo.setDesign (design);
        resized();
    };

    searchInput.onSearchChanged = [this] { updateResults(); };
    searchInput.onReturnOrEscape = [this] { moveKeyboardFocusToSibling (true); };
    searchInput.onFocusLost = [this] { notifyContentChanged(); };
    pinnedButton.onClick = [this] { updateResults(); };
    favoriteButton.onClick = [this] { updateResults(); };
    infoButton.onClick = [this] { resized(); };
    // A browser shown again with its editor comes back before the host puts the editor on screen, where nothing can
    // take the keys yet.
    focusResultsNotification.onNotify = [this]
    {
        if (resultsList.isShowing())
            resultsList.grabKeyboardFocus();
    };

    resultsList.onSelectionChanged = [this]
    {
        // The user's pick wins over the selections asked for before it that wait for the list.
        selectionsAwaitingList.clear();
        expansionInfo.reset();
        loadSelectedItem();
        resized();
        resultsList.scrollToCurrent();
    };
    resultsList.onItemDoubleClicked = [this] (ContentItem*) { hide (false); };
    // Only a rename of the item the slot shows renames the shown content; other items' names are not its name.
    resultsList.onItemRenamed = [this] (ContentItem* item, const juce::String& oldName)
    { plugin.getContentSlots().contentItemRenamed (item->source, oldName, item->name, slot); };
    resultsList.onRenameFailed = [this] (ContentItem& item, const juce::String& newName)
    { showRenameFailure (item, newName); };
    resultsList.queueWhileFolderHeld = [this] (ContentSource* source, std::function<void()> rename)
    {
        // Asked from its dialog, which names the item and the new name; a rename that waits again is named already.
        juce::StringArray names;

        if (auto* dialog = resultsList.getRenameDialog())
            names = { dialog->getInitialText(), dialog->getText() };

        WaitingWork::Request request { WaitingWork::Kind::rename, names, {}, std::move (rename) };

        // At the browser's end the rename is one file: done then, or, while the folder is still held, once it is free,
        // whatever closes meanwhile.
        if (names.size() == 2)
            request.atClose = [&owner = plugin, contentSlot = slot, source, oldName = names[0], newName = names[1]]
            {
                const auto renamed =
                    [&owner, contentSlot, weakSource = juce::WeakReference<ContentSource> (source), oldName, newName]
                {
                    if (auto* renamedIn = weakSource.get())
                        owner.getContentSlots().contentItemRenamed (renamedIn, oldName, newName, contentSlot);
                };

                // A host's thread that deletes the plug-in must not wait for the folder: the writer renames it.
                const auto isOnMessageThread = juce::MessageManager::existsAndIsCurrentThread();

                if (isOnMessageThread && source->renameItem (oldName, newName))
                    renamed();
                else if ((isOnMessageThread && ! source->getWriteProblem().isBusy()) ||
                         ! source->handOverRename (oldName, newName, renamed))
                    logNotDoneAtClose ("Renaming \"" + oldName + "\" to \"" + newName + "\"",
                                       source->getWriteProblem());
            };

        return queueWhileFolderHeld (source, std::move (request));
    };
    resultsList.onDeleteConfirmed = [this] (juce::Array<ContentItem> items) { startDeleteJob (std::move (items)); };
    resultsList.onMarksChosen = [this] (juce::Array<ContentItem> items, ResultsList::Mark mark, bool shouldBeSet)
    { startMarksJob (std::move (items), mark, shouldBeSet); };
    resultsList.onItemsGone =
        [this] (const juce::Array<ContentItem>& gone, const juce::String& failureTitle, const juce::String& verb)
    { showItemsGone (getNames (gone), failureTitle, verb); };
    resultsList.onBuildItemMenu = [this] (juce::PopupMenu& menu) { fillDeveloperMenu (menu); };
    resultsList.onItemMenuResult = [this] (int id) { handleDeveloperMenu (id); };
    resultsList.canExportItems = [this] { return canExportItems(); };
    resultsList.onExportItems = [this] (juce::Array<ContentItem> items) { exportToArchive (std::move (items)); };
    resultsList.canImportDroppedFiles = [this] (const juce::StringArray& paths)
    { return classifyDroppedFiles (paths) != 0; };
    resultsList.onFilesDropped = [this] (const juce::StringArray& paths) { importDroppedFiles (paths); };
    resultsList.dragExportFolder = plugin.getInstanceFolder();
    resultsList.itemNoun = getNoun();
    resultsList.itemNounPlural = getNounPlural();

    itemInfo.onEditModeChanged = [this] { editModeSteps(); };
    itemInfo.onTagsApplied = [this] { loadedAttributesSteps(); };
    itemInfo.onAuthorApplied = [this] { loadedAttributesSteps(); };
    itemInfo.onDescriptionApplied = [this] { loadedAttributesSteps(); };
    itemInfo.onEditedItemsGone = [this] (const juce::Array<ContentItem>& gone)
    { showItemsGone (getNames (gone), "Change failed", "changed"); };
    itemInfo.createExtraComponent = [this] (ContentItem* item)
    { return std::unique_ptr<juce::Component> (createItemExtraComponent (item)); };
    itemInfo.createOverlay = [this] (ContentItem* item)
    { return std::unique_ptr<juce::Component> (createItemOverlay (item)); };

    auto& tagsEditor = itemInfo.getTagsEditor();
    tagsEditor.onTagsAdded = [this] (const FilterComp& comp, juce::StringRef text)
    {
        applyFilterDesignFrom (comp);
        itemInfo.getTagsEditor().selectTag (text);
    };
    tagsEditor.onTagRenamed = filterComp.onTagRenamed;
    tagsEditor.onTagMoved = filterComp.onTagMoved;
    tagsEditor.onGroupAdded = filterComp.onGroupAdded;
    tagsEditor.onGroupRenamed = filterComp.onGroupRenamed;
    tagsEditor.onGroupMoved = filterComp.onGroupMoved;
    tagsEditor.onGroupRemoved = filterComp.onGroupRemoved;
}

void ContentBrowser::showExpInfo (ExpansionContent* source)
{
    if (source == nullptr || (expansionInfo != nullptr && &expansionInfo->getSource() == source))
        return;

    expansionInfo = std::make_unique<ExpansionInfo> (*source);
    addAndMakeVisible (*expansionInfo);
    expansionInfo->sendLookAndFeelChange();
    resized();
}

void ContentBrowser::notifyContentChanged()
{
    // A host takes the notice for a change of the project: rescans and new lists that leave the state as it was,
    // such as those of showing the browser, tell nothing.
    if (isRestoringState || getState (true).isEquivalentTo (toldState))
        return;

    takeStateAsTold();

    if (onContentChanged != nullptr)
        onContentChanged (*this);
}

void ContentBrowser::editModeSteps()
{
    const auto editing = itemInfo.getEditMode() != ItemInfo::notEditing;
    resultsList.setSelectionOnlyMode (editing);

    for (auto* component : std::initializer_list<juce::Component*> { &sourcesManager, &sourcesHeader, &filterHeader,
                                                                     &filtersEditor, &resultsList, &searchInput,
                                                                     &pinnedButton, &favoriteButton, &infoButton })
        component->setEnabled (! editing);

    editModeChanged();

    // Only what is on screen can take the keys: an edit may end while the host's window is closed.
    if (isShowing())
    {
        if (editing)
            itemInfo.grabKeyboardFocus();
        else
            resultsList.grabKeyboardFocus();
    }

    repaint();
}

void ContentBrowser::loadedAttributesSteps()
{
    const auto loaded = plugin.getItemAttributes (slot);

    // What the plug-in keeps for the loaded content follows edits of the item it was loaded from.
    if (auto* item = plugin.findContentItem (loaded.location, slot))
        plugin.setItemAttributes (slot, item->attributes);
}

void ContentBrowser::show()
{
    refreshFromDisk();
    setVisible (true);
    focusResultsNotification.trigger();
    tellSavedAtClose();

    // The slot may have changed its preset while the window was hidden.
    resultsList.scrollToCurrent();

    if (onShown != nullptr)
        onShown (*this);
}

void ContentBrowser::refreshFromDisk()
{
    // Other instances share the user's filter groups, preset files and marks; what they changed while this browser
    // was hidden shows when it is shown.
    if (filtersEditor.reloadIfFileChanged())
        updateFilterDesign();

    sourcesManager.recheckSources();
}

void ContentBrowser::hide (bool force)
{
    if (! isVisible() && ! force)
        return;

    setVisible (false);
    juce::Component::unfocusAllComponents();
    searchInput.setText ({}, true);
    itemInfo.cancelPendingEdit();

    if (onHidden != nullptr)
        onHidden (*this);
}

void ContentBrowser::selectPrevious()
{
    stepSelection (-1);
}

void ContentBrowser::selectNext()
{
    stepSelection (1);
}

void ContentBrowser::stepSelection (int step)
{
    itemInfo.cancelPendingEdit();

    // Until a result is picked, the step starts from the loaded item rather than from the top of the list.
    if (getSelectedItem() == nullptr)
        if (auto* loaded = findLoadedResult())
            resultsList.selectItem (loaded, true, false);

    resultsList.moveSelection (false, step, true);
}

ContentItem* ContentBrowser::findLoadedResult() const
{
    const auto loaded = plugin.getItemAttributes (slot);

    if (loaded.location.isNotEmpty())
        return resultsList.findItemByLocation (loaded);

    // Content that names no item, such as a fresh instance's default content, is the result of its name, marked
    // modified or not.
    const auto loadedName = plugin.getContentName (slot);

    for (auto* item : resultsList.getResults())
        if (item->name == loadedName || item->name + "*" == loadedName)
            return item;

    return nullptr;
}

juce::Component* ContentBrowser::createItemExtraComponent (ContentItem*)
{
    return nullptr;
}

juce::Component* ContentBrowser::createItemOverlay (ContentItem*)
{
    return nullptr;
}

void ContentBrowser::extraHook() {}

bool ContentBrowser::canExportItems()
{
    return true;
}

ContentSource* ContentBrowser::getUserContentSource()
{
    return plugin.getUserContentSource (slot);
}

bool ContentBrowser::removeUserPathSource (ContentSource* source)
{
    if (dynamic_cast<UserPathContent*> (source) == nullptr)
        return false;

    return plugin.getUserContentPaths().removeUserPathContent (source->getName());
}

void ContentBrowser::editModeChanged() {}

juce::File ContentBrowser::getItemFile (ContentItem* item)
{
    if (item == nullptr)
        return {};

    if (auto* folder = dynamic_cast<DirectoryContent*> (item->source))
        return folder->getFolder().getChildFile (item->name + folder->getItemExtension());

    return {};
}

void ContentBrowser::sourceContentChanged() {}

void ContentBrowser::activeSourcesChanged() {}

void ContentBrowser::filterChanged() {}

void ContentBrowser::importExtraFile (const juce::File&) {}

juce::String ContentBrowser::getArchiveSamplesFolder()
{
    return "samples/";
}

bool ContentBrowser::canImportFiles()
{
    auto* source = getUserContentSource();
    return source != nullptr && source->canImportFiles();
}

juce::String ContentBrowser::getNoun() const
{
    return resources.itemNoun.isNotEmpty() ? resources.itemNoun : juce::String ("item");
}

juce::String ContentBrowser::getNounPlural() const
{
    return resources.itemNounPlural.isNotEmpty() ? resources.itemNounPlural : getNoun() + "s";
}

void ContentBrowser::showMessage (std::unique_ptr<Vq7::AlertWindow>& owner, const juce::String& titleText,
                                  const juce::String& message)
{
    owner.reset();
    owner.reset (Vq7::AlertWindow::showMessage (this, titleText, message, nullptr));
}

void ContentBrowser::showSavePresetWindow (const juce::String& currentName)
{
    if (getUserContentSource() == nullptr)
        return;

    SavePresetWindow::Attributes record;
    record.showAttributes = options.showInfoButton;
    record.showAuthor = options.showSaveAuthor;
    record.showDescription = options.showSaveDescription;
    record.attributesOpen = lastAttributesOpen;
    record.tagsOpen = lastTagsOpen;
    record.authorOpen = lastAuthorOpen;
    record.descriptionOpen = lastDescriptionOpen;
    // A dialog shown again after "Cancel" starts from what the user entered; what the user edits is measured from
    // the attributes of the slot when the dialog was first shown.
    if (! hasPendingAttributes)
        saveStartAttributes = getLoadedAttributesAsShown();

    record.itemAttributes = hasPendingAttributes ? pendingAttributes : saveStartAttributes;
    hasPendingAttributes = false;
    record.tagDesign = filtersEditor.getMergedDesign();
    record.tagDesign.removeAuthorGroups();
    record.fixedDesign = factoryDesign;

    saveWindow.reset();
    saveWindow.reset (SavePresetWindow::show (this, "Save " + resources.contentName + " " + resources.itemNoun,
                                              "Enter name:", SavePresetWindow::getInitialName (currentName), record,
                                              new FileNameInputFilter(), nullptr));
}

ItemAttributes ContentBrowser::getLoadedAttributesAsShown()
{
    auto attributes = plugin.getContentSlots().getItemAttributes (slot);
    auto* userSource = getUserContentSource();

    if (userSource == nullptr || attributes.location.isEmpty())
        return attributes;

    // A preset of the user's folder shows what another instance wrote into its file since it was loaded, and the
    // edits not written there yet: the dialog starts from the same.
    if (const auto* item = userSource->findItemSpelledSo (attributes.location.fromLastOccurrenceOf ("/", false, false));
        item != nullptr && item->attributes.location == attributes.location)
    {
        attributes.tags = item->attributes.tags;
        attributes.author = item->attributes.author;
        attributes.desc = item->attributes.desc;
    }

    return attributes;
}

void ContentBrowser::saveWindowAnswered (Vq7::AlertWindow::Answer answer)
{
    const auto itemName = SavePresetWindow::toItemName (saveWindow->getText(), plugin.getContentFileExtension (slot));
    const auto attributes = saveWindow->getEditedAttributes();

    if (options.showInfoButton)
    {
        lastAttributesOpen = saveWindow->getAttributesHeader().isExpanded();
        lastTagsOpen = saveWindow->getTagsHeader().isExpanded();
        lastAuthorOpen = saveWindow->getAuthorHeader().isExpanded();
        lastDescriptionOpen = saveWindow->getDescriptionHeader().isExpanded();
    }

    saveWindow.reset();
    hasPendingAttributes = false;
    auto* userSource = getUserContentSource();

    // What is saved is the sound as it is now, however late the write comes: the user may load or change another.
    const auto content = answer == Vq7::AlertWindow::okButton && userSource != nullptr
                             ? std::optional<juce::String> (userSource->takeContent (attributes))
                             : std::nullopt;

    // The questions that waited for the dialog to go were confirmed before this save.
    askNextQuestion();

    if (content.has_value())
        askOverwriteOrSave ({ itemName, attributes, saveStartAttributes, true, *content, std::nullopt });
}

void ContentBrowser::askOverwriteOrSave (const EnteredSave& entered)
{
    auto* userSource = getUserContentSource();

    if (userSource == nullptr)
        return;

    const auto& itemName = entered.itemName;

    // Only the list tells whether the name is taken, and in which spelling: a save answered before it was read asks
    // and saves once it is, as it would have a moment later.
    if (userSource->isFirstListPending())
    {
        savesAwaitingList.add (makeWaitingSave (entered, true));
        showSaveWaitNotice (itemName);
        return;
    }

    auto* existing = userSource->findItem (itemName);

    if (existing == nullptr)
    {
        saveConfirmed (entered);
        return;
    }

    // Several spellings of the name and none of them exact: which preset is meant cannot be told.
    if (existing->name != itemName && findNameClash (*userSource, itemName, existing->name).isNotEmpty())
    {
        showSaveWindowAgain (entered);
        showFailure ("Save failed", describeItems ({ itemName }) + " could not be saved",
                     findNameClash (*userSource, itemName, {}));
        return;
    }

    // One question at a time, and none over the save dialog, which an answer may bring back: the others wait in turn,
    // and are looked at anew then.
    if (questionedSave.has_value() || saveWindow != nullptr)
    {
        savesAwaitingQuestion.push_back (entered);
        return;
    }

    // The question names the preset the user would lose, spelled as the list shows it.
    questionedSave = entered;
    overwrittenName = existing->name;
    overwriteQuestion.reset();
    overwriteQuestion.reset (Vq7::AlertWindow::showOkCancel (
        this, "Overwrite confirmation", SavePresetWindow::getOverwriteQuestion (existing->name), nullptr));
}

void ContentBrowser::askNextQuestion()
{
    while (! questionedSave.has_value() && saveWindow == nullptr && ! savesAwaitingQuestion.empty())
    {
        const auto next = savesAwaitingQuestion.front();
        savesAwaitingQuestion.pop_front();
        askOverwriteOrSave (next);
    }
}

void ContentBrowser::overwriteQuestionAnswered (Vq7::AlertWindow::Answer answer)
{
    overwriteQuestion.reset();
    const auto entered = std::exchange (questionedSave, std::nullopt);
    auto* userSource = getUserContentSource();

    if (entered.has_value() && userSource != nullptr)
    {
        auto* asked = userSource->findItemSpelledSo (overwrittenName);

        // Anything but OK brings the dialog back with what was entered; so does an OK when the name now finds another
        // preset than the one the question named. The one it named may have gone, even where a preset of the name in
        // other letters is left: that one is not overwritten.
        if (answer != Vq7::AlertWindow::okButton ||
            (asked != nullptr && userSource->findItem (entered->itemName) != asked))
        {
            showSaveWindowAgain (*entered);
        }
        else if (asked == nullptr)
        {
            showSaveWindowAgain (*entered);
            showItemsGone ({ overwrittenName }, "Save failed", "saved");
        }
        else
        {
            saveConfirmed (*entered);
        }
    }

    askNextQuestion();
}

void ContentBrowser::saveCurrentAs (const juce::String& itemName)
{
    // Asked for without the dialog: the sound as it is now, with its own attributes.
    if (auto* userSource = getUserContentSource())
        saveConfirmed ({ itemName, {}, {}, false, userSource->takeContent (std::nullopt), std::nullopt });
}

void ContentBrowser::saveConfirmed (const EnteredSave& entered)
{
    auto* userSource = getUserContentSource();

    if (userSource == nullptr)
        return;

    // Confirmed now: a save made later replaces only what the user confirmed replacing.
    auto confirmed = entered;

    if (! confirmed.target.has_value())
        confirmed.target = userSource->takeSaveTarget (entered.itemName);

    // Saved once the job that holds the folder has ended.
    if (queueWhileFolderHeld (userSource, makeWaitingSave (confirmed, false)))
        return;

    const auto outcome = saveEntered (plugin, slot, *userSource, confirmed);

    // The saved preset becomes the slot's only while the slot still holds the sound saved, also when the results show
    // it only a while later.
    if (outcome == SaveOutcome::savedAsCurrent)
        savedToSelect = SavedSelection { entered.itemName, userSource->takeContent (std::nullopt) };

    if (outcome != SaveOutcome::notSaved)
        return;

    // A save that went wrong must not pass for one that worked; the user may try again without typing anew.
    showSaveWindowAgain (entered);
    showFailure ("Save failed", describeItems ({ entered.itemName }) + " could not be saved",
                 findSaveProblem (*userSource, entered.itemName));
}

WaitingWork::Request ContentBrowser::makeWaitingSave (const EnteredSave& entered, bool asksFirst)
{
    WaitingWork::Request save { WaitingWork::Kind::save, { entered.itemName } };
    save.run = later (
        [entered, asksFirst] (ContentBrowser& browser)
        {
            if (asksFirst)
                browser.askOverwriteOrSave (entered);
            else
                browser.saveConfirmed (entered);
        });
    // Given up, the dialog comes back with what was entered.
    save.giveUp = later ([entered] (ContentBrowser& browser) { browser.showSaveWindowAgain (entered); });
    // Done at the browser's end, or, while the folder is still held, once it is free, whatever closes meanwhile.
    save.atClose = [&owner = plugin, contentSlot = slot, userSource = getUserContentSource(), entered, asksFirst]
    { saveAtClose (owner, contentSlot, *userSource, entered, asksFirst); };
    return save;
}

void ContentBrowser::saveAtClose (BasePlugin& plugin, int slot, ContentSource& userSource, const EnteredSave& entered,
                                  bool asksFirst)
{
    // A host's thread that deletes the plug-in holds the message thread off, and must not wait for the folder there:
    // the process's writer makes the save, off the host's thread.
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        // Nobody is left to ask whether to overwrite, so a preset the save would replace unasked stays, and the sound
        // is saved under a free name instead.
        auto toSave = entered;

        if (asksFirst)
            toSave.itemName = findFreeName (userSource, entered.itemName);

        if (saveEntered (plugin, slot, userSource, toSave) != SaveOutcome::notSaved)
        {
            if (toSave.itemName != entered.itemName)
                SavedAtClose::add ({ entered.itemName, toSave.itemName });

            return;
        }

        if (! userSource.getWriteProblem().isBusy())
        {
            logNotDoneAtClose ("Saving \"" + toSave.itemName + "\"", userSource.getWriteProblem());
            return;
        }
    }

    // Handed over, it replaces only what the user confirmed replacing (none when asked first, or not answered), else
    // it is made under a free name, and told once it is made.
    if (! userSource.handOverSave (entered.itemName, entered.target.value_or (SaveTarget()), entered.getEditedFrom(),
                                   entered.content))
        logNotDoneAtClose ("Saving \"" + entered.itemName + "\"", userSource.getWriteProblem());
}

ContentBrowser::SaveOutcome ContentBrowser::saveEntered (BasePlugin& plugin, int slot, ContentSource& userSource,
                                                         const EnteredSave& entered)
{
    auto& slots = plugin.getContentSlots();
    const auto isCurrent = userSource.takeContent (entered.getAttributes()) == entered.content;

    if (isCurrent && entered.hasAttributes)
    {
        const auto current = slots.getItemAttributes (slot);

        if (entered.attributes.tags.joinIntoString ("|") != current.tags.joinIntoString ("|") ||
            entered.attributes.author != current.author || entered.attributes.desc != current.desc)
            slots.setItemAttributes (slot, entered.attributes);
    }

    // Over an existing preset only what the user edited in the dialog is written; the rest stays as it is in the
    // file, which another instance may have changed.
    if (! userSource.saveItem (entered.itemName, entered.getEditedFrom(), entered.content))
        return SaveOutcome::notSaved;

    if (! isCurrent)
        return SaveOutcome::savedEarlier;

    // The slot's content now carries what the file holds.
    if (auto* saved = userSource.findItem (entered.itemName))
    {
        auto attributes = slots.getItemAttributes (slot);
        attributes.tags = saved->attributes.tags;
        attributes.author = saved->attributes.author;
        attributes.desc = saved->attributes.desc;
        slots.setItemAttributes (slot, attributes);
    }

    return SaveOutcome::savedAsCurrent;
}

void ContentBrowser::showSaveWaitNotice (const juce::String& itemName)
{
    const int buttons[] = { Vq7::AlertWindow::cancelButton, -1 };
    saveWaitNotice.reset();
    saveWaitNotice.reset (Vq7::AlertWindow::show (
        this, "Waiting to Save",
        describeItems ({ itemName }) + " is saved as soon as the list of your " + getNounPlural() +
            " has been read.\n\nCancel to stop waiting and go back to the name.",
        buttons, Vq7::AlertWindow::cancelButton, Vq7::AlertWindow::cancelButton, nullptr));
}

void ContentBrowser::runSavesAwaitingList()
{
    saveWaitNotice.reset();

    while (! savesAwaitingList.isEmpty())
        savesAwaitingList.runNext();
}

void ContentBrowser::showSaveWindowAgain (const EnteredSave& entered)
{
    pendingAttributes = entered.attributes;
    hasPendingAttributes = entered.hasAttributes;
    saveStartAttributes = entered.startAttributes;
    showSavePresetWindow (entered.itemName);
}

bool ContentBrowser::startJob (const Vq7::ProgressAlert::Job& job, const std::function<void()>& onFinished,
                               const juce::String& jobTitle)
{
    // One job at a time: a second one would share the sources with the first.
    if (runningJob != nullptr)
        return false;

    runningJob = std::make_unique<Vq7::ProgressAlert> (job, onFinished, this, jobTitle, nullptr);

    // Files dropped meanwhile are imported after the job, or told why not, rather than refused for its dialog.
    runningJob->canTakeFiles = [] (const juce::StringArray&) { return true; };
    runningJob->onFilesDropped =
        [safeThis = juce::Component::SafePointer<ContentBrowser> (this)] (const juce::StringArray& paths)
    {
        if (safeThis != nullptr)
            safeThis->takeDropDuringJob (paths);
    };
    return true;
}

void ContentBrowser::takeDropDuringJob (const juce::StringArray& paths)
{
    if (importDrop (paths, DesktopDropTarget::takeAnswerOfDrop()))
        return;

    // Told once the job's dialog is gone, also when the wait for another's job is given up.
    const auto tell = later (
        [] (ContentBrowser& browser)
        {
            browser.showMessage (browser.importMessage, "Import",
                                 "Nothing was imported.\nThese files cannot be imported here.");
        });
    waitingWork.add ({ WaitingWork::Kind::notice, {}, {}, tell, tell });
}

bool ContentBrowser::queueWhileFolderHeld (ContentSource* source, WaitingWork::Request request)
{
    if (runningJob != nullptr)
    {
        waitingWork.add (std::move (request));
        return true;
    }

    if (source == nullptr || source->findItemsJobHolder() == nullptr)
        return false;

    waitingWork.addFirst (std::move (request));
    startWaitForFolder (*source);
    return true;
}

void ContentBrowser::startWaitForFolder (ContentSource& source)
{
    auto freed = std::make_shared<std::atomic<bool>> (false);

    // The source is the plug-in's: it outlives this browser, whose end stops the job first.
    const auto job = [&source, freed] (juce::Atomic<float>& progress, std::atomic<bool>& cancel)
    {
        while (! cancel.load() && ! juce::Thread::currentThreadShouldExit())
        {
            const auto holder = source.findItemsJobHolder();

            if (holder == nullptr)
            {
                freed->store (true);
                return;
            }

            progress = Vq7::ProgressAlert::getProgressOfJobOn (holder);
            juce::Thread::sleep (20);
        }
    };

    const auto finished = [this, freed]
    {
        if (! freed->load())
            showGivenUp (waitingWork.giveUpAll(), "the other job", "that job has ended");
    };

    startJob (job, finished, "Waiting for Another Job");
}

void ContentBrowser::runQueuedWork()
{
    while (runningJob == nullptr && ! waitingWork.isEmpty())
        waitingWork.runNext();
}

bool ContentBrowser::startRewriteJob (ContentSource* source)
{
    if (source == nullptr || runningJob != nullptr)
        return false;

    rewriteSource = source;

    const auto job = [this, source] (juce::Atomic<float>& progress, std::atomic<bool>& cancel)
    {
        if (onBeforeRewrite != nullptr)
        {
            // The owner's callback may touch components: hold the message thread, unless the job is being cancelled.
            const WorkerMessageLock lock;

            if (! lock.isHeld())
                return;

            onBeforeRewrite (*this);
        }

        source->rewriteAllItems (progress, cancel);
    };

    const auto finished = [this]
    {
        rewriteSource = nullptr;
        catchUpAfterJob();

        if (onAfterRewrite != nullptr)
            onAfterRewrite (*this);
    };

    if (startJob (job, finished, "Rewrite in Progress"))
        return true;

    rewriteSource = nullptr;
    return false;
}

bool ContentBrowser::startDeleteJob()
{
    return startDeleteJob (resultsList.copyItemsToDelete());
}

bool ContentBrowser::startDeleteJob (juce::Array<ContentItem> items)
{
    if (runningJob != nullptr)
        return false;

    // One copy of thousands, shared by the job and a wait for the folder.
    const auto shared = std::make_shared<const juce::Array<ContentItem>> (std::move (items));
    WaitingWork::Request deletion { WaitingWork::Kind::deletion, getNames (*shared) };
    deletion.run = later ([shared] (ContentBrowser& browser) { browser.startDeleteJob (*shared); });

    // Each source is asked once: a selection of thousands comes from one or two.
    juce::Array<ContentSource*> sources;

    for (const auto& item : *shared)
        sources.addIfNotAlreadyThere (item.source);

    for (auto* source : sources)
        if (queueWhileFolderHeld (source, deletion))
            return true;

    const auto job = [this, shared] (juce::Atomic<float>& progress, std::atomic<bool>& cancel)
    { resultsList.deleteItems (*shared, progress, cancel); };
    const auto finished = [this]
    {
        catchUpAfterJob();

        if (! resultsList.getUndeletedItems().isEmpty())
            showDeleteFailure (resultsList.getUndeletedItems());
    };

    return startJob (job, finished, "Delete in Progress");
}

bool ContentBrowser::startMarksJob (juce::Array<ContentItem> items, ResultsList::Mark mark, bool shouldBeSet)
{
    // The job is copied as it is handed on; the copies of thousands of items would cost the host's thread each time.
    const auto shared = std::make_shared<const juce::Array<ContentItem>> (std::move (items));

    // Marks asked for while a job runs are set once it has ended.
    if (runningJob != nullptr)
    {
        WaitingWork::Request marks { WaitingWork::Kind::marks, getNames (*shared) };
        marks.action = mark == ResultsList::Mark::pin ? (shouldBeSet ? "Pin" : "Unpin")
                                                      : (shouldBeSet ? "Set favorite" : "Clear favorite");
        marks.run = later ([shared, mark, shouldBeSet] (ContentBrowser& browser)
                           { browser.startMarksJob (*shared, mark, shouldBeSet); });
        waitingWork.add (std::move (marks));
        return true;
    }

    const auto job = [this, shared, mark, shouldBeSet] (juce::Atomic<float>& progress, std::atomic<bool>& cancel)
    { resultsList.markItems (*shared, mark, shouldBeSet, progress, cancel); };

    return startJob (
        job, [this] { catchUpAfterJob(); }, "Change in Progress");
}

void ContentBrowser::catchUpAfterJob()
{
    // The sources' notifications were held or dropped while the job ran, yet their items changed: the results must
    // not keep pointing at old ones, nor show old marks.
    if (! takeFirstLists())
        updateFilterDesign();

    resized();
    notifyContentChanged();
}

void ContentBrowser::fillDeveloperMenu (juce::PopupMenu& menu)
{
    if (! DeveloperSettings::getContentTypeFlag (plugin.getDeveloperSettings(), name,
                                                 "canCreateFactoryAndExpansionContent"))
        return;

    auto* userSource = getUserContentSource();
    const auto enabled = userSource != nullptr && userSource->isActive() && ! resultsList.getSelection().isEmpty();
    menu.addItem (createFactoryContentId, "Create Factory Content", enabled);
    menu.addItem (createExpansionContentId, "Create Expansion Content", enabled);
}

void ContentBrowser::handleDeveloperMenu (int id)
{
    if (id == createFactoryContentId || id == createExpansionContentId)
        showMessage (developerMessage, "Super Powers", "Only in Debug build.");
}

void ContentBrowser::alertWindowAnswer (Vq7::AlertWindow* window, Vq7::AlertWindow::Answer answer)
{
    if (window == developerMessage.get())
    {
        developerMessage.reset();
    }
    else if (window == saveWindow.get())
    {
        saveWindowAnswered (answer);
    }
    else if (window == overwriteQuestion.get())
    {
        overwriteQuestionAnswered (answer);
    }
    else if (window == runningJob.get())
    {
        runningJob.reset();

        if (! unsavedReports.empty())
            unsavedReportsNotification.trigger (1);

        // The list let go of its items when the job moved them; a job whose end searches anew has them back already.
        if (! resultsList.holdsItems())
            updateResults();

        runQueuedWork();
    }
    else if (window == missingFileMessage.get())
        missingFileMessage.reset();
    else if (window == failureMessage.get())
        failureMessage.reset();
    else if (window == givenUpMessage.get())
        givenUpMessage.reset();
    else if (window == saveWaitNotice.get())
    {
        // Given up, the last save's dialog comes back with what was entered.
        saveWaitNotice.reset();
        showGivenUp (savesAwaitingList.giveUpAll(), "the list of your " + getNounPlural(), "it shows");
    }
    else if (window == savedAtCloseMessage.get())
    {
        savedAtCloseMessage.reset();
        savedAtCloseTold.clear();
    }
    else if (window == exportMessage.get())
        exportMessage.reset();
    else if (window == importMessage.get())
        importMessage.reset();
}
