#include "browser/ContentBrowser.h"

#include "browser/BrowserIcons.h"
#include "browser/ItemIcons.h"
#include "content/ContentSource.h"
#include "content/DirectoryContent.h"
#include "content/PackageContent.h"
#include "content/UserPathContent.h"
#include "core/BasePlugin.h"
#include "core/DeveloperSettings.h"
#include "core/UserContentPaths.h"
#include "editor/BasePluginEditor.h"
#include "ui/ScaledGui.h"
#include "ui/UiColourIds.h"

namespace
{
const juce::Identifier browserTag { "ContentBrowser" }, resultsTag { "Results" }, nameProperty { "name" },
    leftPaneProperty { "leftPane" }, rightPaneProperty { "rightPane" }, sourcesExpandedProperty { "sourcesExpanded" },
    filtersExpandedProperty { "filtersExpanded" }, tagsExpandedProperty { "tagsExpanded" },
    authorExpandedProperty { "authorExpanded" }, descExpandedProperty { "descExpanded" }, searchProperty { "search" },
    pinnedProperty { "pinned" }, favoriteProperty { "favorite" }, infoProperty { "info" },
    lastSelectedProperty { "lastSelected" };

constexpr int escapeKeyCode = 27;
constexpr int headerHeight = 22;
constexpr int paneTop = 9, paneBottom = 10, dividerWidth = 12, outerMargin = 16;
constexpr int createFactoryContentId = 101, createExpansionContentId = 102;

int clampPaneWidth (int width)
{
    return juce::jlimit (ContentBrowser::minPaneWidth, ContentBrowser::maxPaneWidth, width);
}

/** The drawing turned upside down: the filter switch's "off" from its "on". */
std::unique_ptr<juce::Drawable> createSwitchOffIcon()
{
    auto icon = createSwitchIcon();
    const auto bounds = icon->getDrawableBounds();
    icon->setTransform (
        juce::AffineTransform::rotation (juce::MathConstants<float>::pi, bounds.getCentreX(), bounds.getCentreY()));
    auto wrapper = std::make_unique<juce::DrawableComposite>();
    wrapper->addAndMakeVisible (icon.release());
    wrapper->resetBoundingBoxToContentArea();
    return wrapper;
}

juce::String location (const ContentItem& item)
{
    return item.attributes.location;
}
} // namespace

//==============================================================================
ContentBrowser::Resizer::Resizer (ContentBrowser& owner, int* paneWidth, std::function<void (int, int)> dragged)
    : browser (owner), width (paneWidth), onDrag (std::move (dragged))
{
    for (const int id :
         { (int) juce::DrawableButton::backgroundColourId, (int) juce::DrawableButton::backgroundOnColourId,
           UiColourIds::buttonFrameOff, UiColourIds::buttonFrameOn })
        grip.setColour (id, juce::Colours::transparentBlack);

    grip.setEdgeIndent (0);
    grip.setWantsKeyboardFocus (false);
    grip.addMouseListener (this, false);
    addAndMakeVisible (grip);
}

ContentBrowser::Resizer::~Resizer()
{
    grip.removeMouseListener (this);
}

void ContentBrowser::Resizer::mouseDown (const juce::MouseEvent&)
{
    widthAtPress = *width;
}

void ContentBrowser::Resizer::mouseDrag (const juce::MouseEvent& e)
{
    if (onDrag != nullptr)
        onDrag (widthAtPress, e.getDistanceFromDragStartX());
}

void ContentBrowser::Resizer::resized()
{
    const auto side = juce::roundToInt (getWidth() * 1.5);
    grip.setSize (side, side);
    grip.setCentrePosition (getLocalBounds().getCentre());
}

void ContentBrowser::Resizer::lookAndFeelChanged()
{
    const auto colour = findColour (UiColourIds::secondaryText);
    auto normal = createGripIcon();
    normal->replaceColour (juce::Colours::black, colour);
    auto over = createGripIcon();
    over->replaceColour (juce::Colours::black, colour.withAlpha (0.95f));
    grip.setImages (normal.get(), over.get(), over.get());
}

//==============================================================================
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
        const auto h = getHeight();
        extraButton->setSize (h, h);
        extraButton->setEdgeIndent (juce::roundToInt (h * 0.15));
        trailingCells.columns = { juce::Grid::TrackInfo (juce::Grid::Fr (1)),
                                  juce::Grid::TrackInfo (juce::Grid::Px (extraButton->getWidth())) };
    }

    PaneBlockHeader::resized();
}

//==============================================================================
ContentBrowser::FilterHeader::FilterHeader()
    : PaneBlockHeader ("Filter"), menuButton (createFilterMenuIcon()),
      filterToggle (createSwitchOffIcon(), createSwitchIcon(), false, createSwitchOffIcon(), createSwitchIcon())
{
    filterToggle.setClickingTogglesState (true);
    menuButton.onClick = [this]
    {
        if (onMenuButton != nullptr)
            onMenuButton();
    };
    filterToggle.onClick = [this]
    {
        if (onFilterToggled != nullptr)
            onFilterToggled();

        menuButton.setEnabled (filterToggle.getToggleState());
    };

    trailingCells.items = { juce::GridItem (menuButton), juce::GridItem(), juce::GridItem (filterToggle),
                            juce::GridItem() };
    addAndMakeVisible (menuButton);
    addAndMakeVisible (filterToggle);
}

void ContentBrowser::FilterHeader::lookAndFeelChanged()
{
    PaneBlockHeader::lookAndFeelChanged();
    const auto normal = findColour (UiColourIds::paneHeaderIcon), over = findColour (UiColourIds::paneHeaderIconOver);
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

//==============================================================================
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
    return getNextComponent (current);
}

juce::Component* ContentBrowser::FocusTraverser::getDefaultComponent (juce::Component* parent)
{
    if (parent == &browser.itemInfo)
        return browser.itemInfo.getEditedTextEditor();

    if (parent == &browser)
        return getNextComponent (nullptr);

    return nullptr;
}

//==============================================================================
ContentBrowser::ContentBrowser (BasePluginEditor& owner, int contentSlot, const Resources& resourcesToUse)
    : editor (owner), plugin (owner.getPlugin()), slot (contentSlot), name (plugin.getContentTypeName (contentSlot)),
      options (owner.getBrowserOptions (contentSlot)), userContentFolder (plugin.getUserContentDirectory (contentSlot)),
      settingsFolder (plugin.getSettingsDirectory (contentSlot)), itemInfo (options.showSaveDescription),
      resultsList (itemInfo), sourcesManager (*this), filtersEditor (settingsFolder.getChildFile ("User.filter")),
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
    setContentMargins (juce::BorderSize<int> (0));
    setBorderThickness (1);
    title.setText (name, juce::dontSendNotification);

    // Failures show later, as sources without items and a filter file that cannot be written.
    userContentFolder.createDirectory();
    settingsFolder.createDirectory();

    auto& slots = plugin.getContentSlots();
    auto* userSource = slots.getUserContentSource (slot);
    sourcesManager.setUserSource (userSource);
    sourcesManager.addSources ({ slots.getFactoryContentSource (slot), userSource });

    juce::Array<ContentSource*> userFolders;

    for (auto* folder : plugin.getUserContentPaths().getUserPathContents (slot))
        userFolders.add (folder);

    sourcesManager.addSources (userFolders);

    if (! DeveloperSettings::getContentTypeFlag (plugin.getDeveloperSettings(), name, "ignoreFactoryFilter"))
    {
        if (auto* package = dynamic_cast<PackageContent*> (slots.getFactoryContentSource (slot)))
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
}

ContentBrowser::~ContentBrowser()
{
    // The job may still use the panes: stop it before they go.
    runningJob.reset();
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

        updateFilterDesign();
        notifyContentChanged();
        sourceContentChanged();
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
    sourcesManager.onRewriteSource = [this] (ContentSource* source) { startRewriteJob (source); };
    sourcesManager.onTilesExpanded = [this] (bool) { resized(); };

    filtersEditor.onDesignReloaded = [this]
    {
        applyFilterDesignFrom (filtersEditor.getFilterComp());
        notifyContentChanged();
    };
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
            design.addMissingTags (sourcesManager.getAllTags(), {});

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
    focusResultsNotification.onNotify = [this] { resultsList.grabKeyboardFocus(); };

    resultsList.onSelectionChanged = [this]
    {
        loadSelectedItem();
        resized();
        resultsList.scrollToCurrent();
    };
    resultsList.onItemDoubleClicked = [this] (ContentItem*) { hide (false); };
    resultsList.onItemRenamed = [this] (ContentItem* item, const juce::String&)
    { plugin.getContentSlots().setContentName (item->name, slot); };
    resultsList.onDeleteConfirmed = [this] { startDeleteJob(); };
    resultsList.onBuildItemMenu = [this] (juce::PopupMenu& menu) { fillDeveloperMenu (menu); };
    resultsList.onItemMenuResult = [this] (int id) { handleDeveloperMenu (id); };
    resultsList.canExportItems = [this] { return canExportItems(); };
    resultsList.dragExportFolder = plugin.getInstanceFolder();

    itemInfo.onEditModeChanged = [this] { editModeSteps(); };
    itemInfo.onTagsApplied = [this] { loadedAttributesSteps(); };
    itemInfo.onAuthorApplied = [this] { loadedAttributesSteps(); };
    itemInfo.onDescriptionApplied = [this] { loadedAttributesSteps(); };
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

void ContentBrowser::notifyContentChanged()
{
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

    if (isVisible())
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
    auto& slots = plugin.getContentSlots();
    const auto loaded = slots.getItemAttributes (slot);

    // What the plug-in keeps for the loaded content follows edits of the item it was loaded from.
    if (auto* item = slots.findContentItem (loaded.location, slot))
        slots.setItemAttributes (slot, item->attributes);
}

//==============================================================================
void ContentBrowser::show()
{
    setVisible (true);
    focusResultsNotification.trigger();

    if (onShown != nullptr)
        onShown (*this);
}

void ContentBrowser::hide (bool force)
{
    if (! isVisible() && ! force)
        return;

    setVisible (false);
    juce::Component::unfocusAllComponents();
    searchInput.setText ({}, true);

    if (onHidden != nullptr)
        onHidden (*this);
}

void ContentBrowser::selectPrevious()
{
    itemInfo.cancelPendingEdit();
    resultsList.moveSelection (false, -1, true);
}

void ContentBrowser::selectNext()
{
    itemInfo.cancelPendingEdit();
    resultsList.moveSelection (false, 1, true);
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
    return plugin.getContentSlots().getUserContentSource (slot);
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

//==============================================================================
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

    if (auto* current = resultsList.getCurrent())
        resultsState.setProperty (lastSelectedProperty, location (*current), nullptr);

    state.appendChild (resultsState, nullptr);
    return state;
}

juce::ValueTree ContentBrowser::getResultsState() const
{
    return juce::ValueTree (resultsTag);
}

void ContentBrowser::setState (const juce::ValueTree& state)
{
    sourcesManager.setState (state.getChildWithName ("SourcesManager"));

    const auto takeFilterSwitch = [this]
    { filterHeader.filterToggle.setToggleState (filtersEditor.isActive(), juce::sendNotificationSync); };

    if (! state.hasType (browserTag) || state[nameProperty].toString() != name)
    {
        takeFilterSwitch();
        updateFilterDesign();
        activeSourcesChanged();
        return;
    }

    searchInput.setText (state[searchProperty].toString(), false);
    pinnedButton.setToggleState ((bool) state[pinnedProperty], juce::dontSendNotification);
    favoriteButton.setToggleState ((bool) state[favoriteProperty], juce::dontSendNotification);

    if (state.hasProperty (infoProperty))
        infoButton.setToggleState ((bool) state[infoProperty], juce::dontSendNotification);

    filtersEditor.setMergedDesign (addAuthorGroup (filtersEditor.getMergedDesign()), false);

    const auto filterState = state.getChildWithName ("FiltersEditor");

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
}

//==============================================================================
void ContentBrowser::updateResults()
{
    resultsList.setItems (sourcesManager.findItems (filtersEditor.getActiveFilter(), searchInput.getText(),
                                                    favoriteButton.getToggleState(), pinnedButton.getToggleState()));
}

juce::StringArray ContentBrowser::collectAuthorTags() const
{
    auto tags = sourcesManager.getAllAuthorTags();
    tags.sortNatural();
    return tags;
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
    const auto sourceTags = sourcesManager.getAllTags();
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
    itemInfo.refreshFromResults (sourcesManager.getAllItems());

    if (pendingSelectName.isNotEmpty())
    {
        if (auto* userSource = getUserContentSource())
            if (auto* saved = userSource->findItem (pendingSelectName))
                resultsList.selectItem (saved, true, true);

        pendingSelectName.clear();
    }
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

bool ContentBrowser::selectItem (const ItemAttributes& attributes, bool notify)
{
    auto* item = resultsList.findItemByLocation (attributes);
    return item != nullptr && resultsList.selectItem (item, true, notify);
}

void ContentBrowser::cancelEditAndClearSelection()
{
    itemInfo.cancelPendingEdit();
    resultsList.clearSelection();
}

void ContentBrowser::loadSelectedItem()
{
    auto* item = resultsList.getCurrent();

    if (item != nullptr && ! item->load())
        showMissingItemFile (item);
}

juce::String ContentBrowser::getNoun() const
{
    return resources.itemNoun.isNotEmpty() ? resources.itemNoun : juce::String ("item");
}

void ContentBrowser::showMissingItemFile (ContentItem* item)
{
    const auto file = getItemFile (item);

    if (file == juce::File() || file.exists())
        return;

    const auto noun = getNoun();
    const auto capitalised = noun.substring (0, 1).toUpperCase() + noun.substring (1);
    showMessage (missingFileMessage, "Missing " + capitalised,
                 capitalised + " file not found:\n\n" + file.getFullPathName());
}

void ContentBrowser::showMessage (std::unique_ptr<Vq7::AlertWindow>& owner, const juce::String& titleText,
                                  const juce::String& message)
{
    owner.reset();
    owner.reset (Vq7::AlertWindow::showMessage (this, titleText, message, nullptr));
}

//==============================================================================
void ContentBrowser::saveCurrentAs (const juce::String& itemName)
{
    auto* userSource = getUserContentSource();

    if (userSource == nullptr)
        return;

    if (hasPendingAttributes)
    {
        const auto current = plugin.getContentSlots().getItemAttributes (slot);

        if (pendingAttributes.tags.joinIntoString ("|") != current.tags.joinIntoString ("|") ||
            pendingAttributes.author != current.author || pendingAttributes.desc != current.desc)
            plugin.getContentSlots().setItemAttributes (slot, pendingAttributes);

        hasPendingAttributes = false;
    }

    if (userSource->saveItem (itemName))
    {
        pendingSelectName = itemName;
        return;
    }

    // A save that went wrong must not pass for one that worked.
    const auto noun = getNoun();
    showMessage (saveFailedMessage, "Save failed",
                 "The " + noun + " \"" + itemName + "\" could not be saved in:\n\n" +
                     userContentFolder.getFullPathName());
}

//==============================================================================
bool ContentBrowser::startJob (const Vq7::ProgressAlert::Job& job, const std::function<void()>& onFinished,
                               const juce::String& jobTitle)
{
    // One job at a time: a second one would share the sources with the first.
    if (runningJob != nullptr)
        return false;

    runningJob = std::make_unique<Vq7::ProgressAlert> (job, onFinished, this, jobTitle, nullptr);
    return true;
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
            const juce::MessageManagerLock lock (juce::Thread::getCurrentThread());

            if (! lock.lockWasGained())
                return;

            onBeforeRewrite (*this);
        }

        source->rewriteAllItems (progress, cancel);
    };

    const auto finished = [this]
    {
        rewriteSource = nullptr;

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
    const auto job = [this] (juce::Atomic<float>&, std::atomic<bool>& cancel)
    { resultsList.deleteSelectedItems (cancel); };
    const auto finished = [this]
    {
        updateFilterDesign();
        resized();
        notifyContentChanged();
    };

    return startJob (job, finished, "Delete in Progress");
}

//==============================================================================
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

void ContentBrowser::alertWindowAnswer (Vq7::AlertWindow* window, Vq7::AlertWindow::Answer)
{
    if (window == developerMessage.get())
        developerMessage.reset();
    else if (window == runningJob.get())
        runningJob.reset();
    else if (window == missingFileMessage.get())
        missingFileMessage.reset();
    else if (window == saveFailedMessage.get())
        saveFailedMessage.reset();
}

//==============================================================================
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

//==============================================================================
void ContentBrowser::setName (const juce::String& newName)
{
    name = newName;
}

void ContentBrowser::lookAndFeelChanged()
{
    WindowComponent::lookAndFeelChanged();
    auto& laf = getLookAndFeel();
    separator.setColour (UiColourIds::separatorLine, laf.findColour (UiColourIds::browserSeparator));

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
}

std::unique_ptr<juce::ComponentTraverser> ContentBrowser::createKeyboardFocusTraverser()
{
    return std::make_unique<FocusTraverser> (*this);
}

bool ContentBrowser::keyPressed (const juce::KeyPress& key)
{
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

//==============================================================================
bool ContentBrowser::hasLeftPane() const
{
    return (options.showSources && options.sourcesInLeftPane) || (options.showFilter && options.filterInLeftPane);
}

bool ContentBrowser::isInfoPaneShown() const
{
    return options.showInfoButton && infoButton.getToggleState() && itemInfo.hasCurrentItem() &&
           sourcesManager.isAnySourceActive();
}

void ContentBrowser::layoutLeftPane (int x, int y, int height)
{
    leftPaneViewport.setBounds (x, y, leftPaneWidth, height);

    const auto sourcesHere = options.showSources && options.sourcesInLeftPane;
    const auto filterHere = options.showFilter && options.filterInLeftPane;
    const auto padding = 0.3f * (float) headerHeight;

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

    if (rowsHeight > (float) height)
    {
        width -= leftPaneViewport.getScrollBarThickness();
        giveWidth (width);
        addRows();
    }

    grid.performLayout ({ 0, 0, width, height });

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
        const auto titleEnd = title.getX() + title.getFont().getStringWidth (title.getText());
        const auto x0 = titleEnd + juce::roundToInt (0.75 * b);
        pinnedButton.setBounds (x0, y, b, b);
        favoriteButton.setBounds (x0 + b, y, b, b);
    }

    infoButton.setBounds (juce::roundToInt (closeButton.getX() - 1.5 * b), y, b, b);
}

void ContentBrowser::resized()
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    WindowComponent::resized();
    const auto area = getContentArea();
    const auto cx = area.getX(), cy = area.getY(), cw = area.getWidth(), ch = area.getHeight();

    const auto showInfo = isInfoPaneShown();
    const auto leftPane = hasLeftPane();
    leftResizer.setVisible (leftPane);
    rightResizer.setVisible (showInfo);
    leftPaneViewport.setVisible (leftPane);
    itemInfo.setVisible (showInfo);
    sourcesManager.setVisible (sourcesHeader.isExpanded());
    filtersEditor.setVisible (filterHeader.isExpanded());

    auto resultsX = cx + outerMargin;

    if (leftPane)
    {
        layoutLeftPane (cx + outerMargin, cy + paneTop, ch - paneTop - paneBottom);
        leftResizer.setBounds (cx + outerMargin + leftPaneWidth + 1, cy + paneTop, dividerWidth, ch - paneTop);
        resultsX = cx + outerMargin + leftPaneWidth + dividerWidth + 1;
    }

    auto resultsRight = cx + cw - outerMargin;

    if (showInfo)
    {
        const auto r = cx + cw - rightPaneWidth;
        itemInfo.setBounds (r, cy + paneTop, rightPaneWidth, ch - paneTop - paneBottom);
        rightResizer.setBounds (r - 13, cy + paneTop, dividerWidth, ch - paneTop);
        resultsRight = rightResizer.getX();
    }

    auto top = cy + paneTop + paneTop / 2;
    const auto centreWidth = resultsRight - resultsX;

    if (options.showSources && ! options.sourcesInLeftPane)
    {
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

    resultsList.setBounds (resultsX, top, centreWidth, juce::jmax (0, cy + ch - 5 - top));
    layoutTopBar (leftPane);
    repaint();
}

void ContentBrowser::paint (juce::Graphics& g)
{
    WindowComponent::paint (g);

    const auto area = getContentArea();
    const auto leftPane = hasLeftPane();
    const auto x0 = leftPane ? leftPaneViewport.getRight() : area.getX();
    auto y0 = area.getY();

    if (options.showFilter && ! options.filterInLeftPane)
        y0 = filtersEditor.getBottom();
    else if (options.showSources && ! options.sourcesInLeftPane)
        y0 = sourcesManager.getBottom();

    const auto h = getHeight() - (y0 + 2 * getBorderThickness());
    const auto x1 = itemInfo.isVisible() ? itemInfo.getX() : getWidth() - getBorderThickness();

    // Dimmed while an information edit holds the results.
    g.setColour (findColour (UiColourIds::resultsBackground).withAlpha (resultsList.isEnabled() ? 1.0f : 0.5f));
    g.fillRect (x0, y0, x1 - x0, h);

    g.setColour (findColour (UiColourIds::browserSeparator));

    if (leftPane)
        g.drawVerticalLine (leftPaneViewport.getRight(), (float) y0, (float) (y0 + h));

    if (itemInfo.isVisible())
        g.drawVerticalLine (x1 - 1, (float) y0, (float) (y0 + h));
}
