#include "browser/SourcesManager.h"

#include <algorithm>
#include <iterator>
#include <unordered_set>
#include <vector>

#include "browser/BrowserIcons.h"
#include "browser/ContentBrowser.h"
#include "content/ExpansionContent.h"
#include "content/ItemTagTally.h"
#include "content/UserPathContent.h"
#include "core/BasePlugin.h"
#include "core/DeveloperSettings.h"
#include "core/UserContentPaths.h"
#include "ui/DrawingHelpers.h"
#include "ui/ScaledGui.h"
#include "ui/UiColourIds.h"

namespace
{
const juce::Identifier sourcesManagerTag { "SourcesManager" }, sourcesTag { "Sources" },
    contentSourceTag { "ContentSource" }, nameProperty { "name" }, inactiveSourcesProperty { "inactiveSources" },
    tilesExpandedProperty { "tilesExpanded" };

constexpr int userFolderType = 3, expansionType = 0;
constexpr int tileWidth = 120, tileHeight = 110;

bool isUserFolder (const ContentSource* source)
{
    return source->getSourceType() == userFolderType;
}

/** Source type first, then display names in natural order ignoring case. */
int compareItems (const ContentSource& a, const ContentSource& b)
{
    if (a.getSourceType() != b.getSourceType())
        return a.getSourceType() < b.getSourceType() ? -1 : 1;

    return a.getDisplayName().compareNatural (b.getDisplayName(), false);
}

void setTransparentButtonColours (juce::Button& button)
{
    for (const int id : { (int) juce::TextButton::buttonColourId, (int) juce::TextButton::buttonOnColourId,
                          UiColourIds::buttonFrameOff, UiColourIds::buttonFrameOn })
        button.setColour (id, juce::Colours::transparentBlack);
}

/** The entries' own look-and-feel starts without colours: the pane's look-and-feel has them. */
juce::Colour lookAndFeelColour (const SourcesManager& manager, int id)
{
    return manager.getLookAndFeel().findColour (id);
}
} // namespace

//==============================================================================
void SourcesManager::ItemBase::updateColours (juce::Button& button, bool isMouseOver)
{
    if (! canFindColour (manager, UiColourIds::sourcesText))
        return;

    const auto over = isMouseOver ? 1 : 0;
    button.setColour (juce::TextButton::textColourOffId, lookAndFeelColour (manager, UiColourIds::sourcesText + over));
    button.setColour (juce::TextButton::textColourOnId,
                      lookAndFeelColour (manager, UiColourIds::sourcesSelectedText + 2 * over));
    button.repaint();
}

void SourcesManager::ItemBase::entryClicked (juce::Component& component)
{
    if (! component.isEnabled())
        return;

    // The entry may be rebuilt by the switch; keep what is needed on the stack.
    auto& owner = manager;
    auto* clickedSource = &source;
    owner.setSourceActive (clickedSource, ! clickedSource->isActive());

    if (auto* expansion = dynamic_cast<ExpansionContent*> (clickedSource);
        expansion != nullptr && owner.onShowExpansionInfo != nullptr)
        owner.onShowExpansionInfo (expansion);
}

//==============================================================================
SourcesManager::TextItem::TextItem (SourcesManager& owner, ContentSource& sourceToShow, bool compactList)
    : ItemBase (owner, sourceToShow), TextButtonWithIcon ({}), fullName (sourceToShow.getDisplayName()),
      compact (compactList), menuButton (createSourceMenuIcon (compactList)),
      warningIcon (createWarningIcon(), juce::Colours::black)
{
    if (auto icon = createSourceTypeIcon (source.getSourceType()))
        setIcon (*icon);

    setToggleState (source.isActive(), juce::dontSendNotification);
    setLookAndFeel (&owner.itemLF);
    setWantsKeyboardFocus (false);
    setClickingTogglesState (false);
    setIconSize (0.55f);
    setTransparentButtonColours (*this);
    setButtonText (fullName);

    menuButton.setVisible (source.isActive());
    menuButton.onClick = [this] { manager.showSourceMenu (&source); };
    addChildComponent (menuButton);
    addChildComponent (warningIcon);
    warningIcon.setVisible (! source.isAvailable());
    lookAndFeelChanged();
}

void SourcesManager::TextItem::lookAndFeelChanged()
{
    TextButtonWithIcon::lookAndFeelChanged();
    updateColours (*this, isMouseOver (false));

    if (! canFindColour (manager, UiColourIds::sourcesText))
        return;

    menuButton.setColour (UiColourIds::iconButtonNormal, lookAndFeelColour (manager, UiColourIds::sourcesSelectedText));
    menuButton.setColour (UiColourIds::iconButtonOver, lookAndFeelColour (manager, UiColourIds::sourcesIconOver));
    warningIcon.setIconColour (lookAndFeelColour (manager, UiColourIds::errorText));
}

void SourcesManager::TextItem::mouseEnter (const juce::MouseEvent& e)
{
    TextButtonWithIcon::mouseEnter (e);

    if (isEnabled())
        updateColours (*this, true);
}

void SourcesManager::TextItem::mouseExit (const juce::MouseEvent& e)
{
    TextButtonWithIcon::mouseExit (e);

    if (isEnabled())
        updateColours (*this, false);
}

void SourcesManager::TextItem::mouseUp (const juce::MouseEvent& e)
{
    TextButtonWithIcon::mouseUp (e);

    if (e.mouseWasClicked() && getLocalBounds().contains (e.getPosition()))
        entryClicked (*this);
}

void SourcesManager::TextItem::resized()
{
    TextButtonWithIcon::resized();
    const auto w = getWidth(), h = getHeight();

    if (h == 0)
        return;

    const auto m = compact ? juce::roundToInt (2.15 * h) : h;
    menuButton.setBounds (w - m, 0, h, h);

    if (warningIcon.isVisible())
    {
        const auto s = (int) (0.8 * h);
        warningIcon.setBounds (menuButton.getX() - (h + h / 4), (h - s) / 2, s, s);
    }

    updateText();
}

void SourcesManager::TextItem::updateText()
{
    if (! compact || getWidth() <= 0)
    {
        setButtonText (fullName);
        return;
    }

    const auto limit = (warningIcon.isVisible() ? warningIcon.getX() : menuButton.getX()) - getIconAreaWidth() -
                       menuButton.getHeight() / 2;
    const auto font = getLookAndFeel().getTextButtonFont (*this, getHeight());

    if (font.getStringWidthFloat (fullName) <= (float) limit)
    {
        setButtonText (fullName);
        return;
    }

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, fullName, 0.0f, 0.0f);
    int numCharacters = 0;

    while (numCharacters < glyphs.getNumGlyphs() && glyphs.getGlyph (numCharacters).getLeft() < (float) limit)
        ++numCharacters;

    setButtonText (fullName.substring (0, numCharacters));
}

//==============================================================================
SourcesManager::TileItem::TileItem (SourcesManager& owner, ContentSource& sourceToShow)
    : ItemBase (owner, sourceToShow), icon (nullptr, juce::Colours::black)
{
    setSize (tileWidth, tileHeight);

    if (auto* expansion = dynamic_cast<ExpansionContent*> (&source))
        thumbnail = expansion->getImage ("Thumbnail.jpg");
    else
        icon.setDrawable (createSourceTypeIcon (source.getSourceType()));

    nameButton.setButtonText (source.getDisplayName());
    nameButton.setToggleState (source.isActive(), juce::dontSendNotification);
    nameButton.setWantsKeyboardFocus (false);
    setTransparentButtonColours (nameButton);
    nameButton.addMouseListener (this, true);
    addAndMakeVisible (nameButton);
    addChildComponent (icon);
    icon.setVisible (icon.hasDrawable());
    icon.setInterceptsMouseClicks (false, false);
    lookAndFeelChanged();
}

void SourcesManager::TileItem::lookAndFeelChanged()
{
    updateTileColours (isMouseOver (false));
}

void SourcesManager::TileItem::updateTileColours (bool isMouseOver)
{
    updateColours (nameButton, isMouseOver);
    const auto on = nameButton.findColour (juce::TextButton::textColourOnId);
    const auto off = nameButton.findColour (juce::TextButton::textColourOffId);
    icon.setIconColour (isMouseOver || nameButton.getToggleState() ? on : off);
    repaint();
}

void SourcesManager::TileItem::mouseEnter (const juce::MouseEvent&)
{
    if (isEnabled())
        updateTileColours (true);
}

void SourcesManager::TileItem::mouseExit (const juce::MouseEvent&)
{
    if (isEnabled())
        updateTileColours (isMouseOver (true));
}

void SourcesManager::TileItem::mouseUp (const juce::MouseEvent& e)
{
    if (e.mouseWasClicked())
        entryClicked (*this);
}

void SourcesManager::TileItem::resized()
{
    nameButton.setSize (getWidth(), 20);
    nameButton.setCentrePosition (getWidth() / 2, getHeight() - 10);
    icon.setBounds (46, 26, 28, 28);
}

void SourcesManager::TileItem::paint (juce::Graphics& g)
{
    const auto c = nameButton.getToggleState() ? nameButton.findColour (juce::TextButton::textColourOnId)
                                               : nameButton.findColour (juce::TextButton::textColourOffId);
    const auto area = thumbnailArea.toFloat().translated (0.5f, 0.5f);

    if (thumbnail.isValid())
    {
        juce::Graphics::ScopedSaveState state (g);
        juce::Path clip;
        clip.addRoundedRectangle (area, 4.0f);
        g.reduceClipRegion (clip);
        g.setOpacity (source.isActive() ? 1.0f : 0.2f);
        g.drawImage (thumbnail, area);
    }

    g.setColour (c);
    g.drawRoundedRectangle (area, 4.0f, 1.0f);
}

//==============================================================================
SourcesManager::SourcesManager (ContentBrowser& owner) : browser (owner), plugin (owner.getPlugin())
{
    contentChangedNotifier.onNotify = [this]
    {
        if (onSourceContentChanged != nullptr)
            onSourceContentChanged();
    };

    tilesHeader.onExpandToggled = [this] (bool expanded)
    {
        rebuildItems();

        if (onTilesExpanded != nullptr)
            onTilesExpanded (expanded);
    };

    addAndMakeVisible (tilesHeader);
}

SourcesManager::~SourcesManager()
{
    // The sources outlive the pane: their callbacks must not reach it any more.
    for (auto* source : sources)
        detach (*source);
}

void SourcesManager::addSources (const juce::Array<ContentSource*>& newSources)
{
    const auto numBefore = sources.size();

    for (auto* source : newSources)
        if (source != nullptr && ! sources.contains (source))
            addSourceInternal (source);

    if (sources.size() == numBefore)
        return;

    rebuildItems();

    if (onSourcesChanged != nullptr)
        onSourcesChanged();
}

bool SourcesManager::addSource (ContentSource* source, bool activate)
{
    if (source == nullptr || sources.contains (source))
        return false;

    addSourceInternal (source);
    rebuildItems();

    if (onSourcesChanged != nullptr)
        onSourcesChanged();

    if (activate)
        setSourceActive (source, true);

    return true;
}

void SourcesManager::addSourceInternal (ContentSource* source)
{
    sources.add (source);

    // A folder of thousands is read off the host's thread that builds the editor: the list shows once it is read.
    source->rebuildSoon (false);
    source->onItemsChanged = [this] { contentChangedNotifier.trigger(); };
    source->onItemsReplaced = [this, source]
    {
        if (onSourceItemsReplaced != nullptr)
            onSourceItemsReplaced (*source);
    };
    source->onUserDataNotSaved =
        [this] (ContentSource* s, UserDataKind what, const juce::StringArray& itemNames, const WriteProblem& problem)
    {
        if (onUserDataNotSaved != nullptr)
            onUserDataNotSaved (s, what, itemNames, problem);
    };
    source->onItemChangesRefused =
        [this] (ContentSource* s, const juce::StringArray& itemNames, const juce::String& reason)
    {
        if (onItemChangesRefused != nullptr)
            onItemChangesRefused (s, itemNames, reason);
    };
    source->onKeptChangesRefused =
        [this] (ContentSource* s, const juce::StringArray& itemNames, const juce::String& reason)
    {
        if (onKeptChangesRefused != nullptr)
            onKeptChangesRefused (s, itemNames, reason);
    };
}

void SourcesManager::detach (ContentSource& source)
{
    source.onItemsChanged = nullptr;
    source.onItemsReplaced = nullptr;
    source.onUserDataNotSaved = nullptr;
    source.onItemChangesRefused = nullptr;
    source.onKeptChangesRefused = nullptr;
}

void SourcesManager::recheckSources()
{
    for (auto* source : sources)
        source->requestRescan (false);
}

void SourcesManager::setUserSource (ContentSource* source)
{
    if (source != nullptr && userSource == nullptr)
        userSource = source;
}

void SourcesManager::addUserFolder (const juce::File& folder)
{
    auto* added =
        plugin.getUserContentPaths().addUserPathContent (folder, { ".wav", ".aiff", ".aif" }, browser.getSlot());

    if (addSource (added, false))
        setSourceActive (sources.getLast(), true);
}

void SourcesManager::askRemoveSource (ContentSource* source)
{
    if (! sources.contains (source))
        return;

    const auto question = source->getRemoveQuestion();

    if (question.isEmpty())
    {
        removeSource (source);
        return;
    }

    pendingRemoval = source;
    removeQuestion.reset();
    removeQuestion.reset (Vq7::AlertWindow::showOkCancel (this, "Remove confirmation", question, nullptr));
}

void SourcesManager::removeSource (ContentSource* source)
{
    if (! sources.contains (source))
        return;

    if (source->isActive())
        setSourceActive (source, false);

    sources.removeFirstMatchingValue (source);
    savedActiveSet.removeFirstMatchingValue (source);
    detach (*source);

    if (menuSource == source)
        menuSource = nullptr;

    rebuildItems();

    if (onSourceRemoved != nullptr)
        onSourceRemoved (source);
}

void SourcesManager::setSourceActive (ContentSource* source, bool shouldBeActive)
{
    if (source == nullptr)
        return;

    if (isUserFolder (source))
    {
        if (shouldBeActive)
        {
            if (savedActiveSet.isEmpty())
                savedActiveSet = getActiveNonUserSources();

            for (auto* s : sources)
                s->setActive (s == source);
        }
        else if (! savedActiveSet.isEmpty())
        {
            for (auto* s : sources)
                s->setActive (savedActiveSet.contains (s));

            savedActiveSet.clear();
        }
        else
        {
            for (auto* s : sources)
                s->setActive (! isUserFolder (s));
        }
    }
    else if (shouldBeActive)
    {
        savedActiveSet.clear();
        source->setActive (true);

        for (auto* s : sources)
            if (isUserFolder (s))
                s->setActive (false);
    }
    else
    {
        source->setActive (false);
    }

    rebuildItems();

    if (onActiveSourcesChanged != nullptr)
        onActiveSourcesChanged (source);
}

void SourcesManager::normaliseActiveSet()
{
    bool anyOtherActive = false;

    for (auto* s : sources)
        anyOtherActive = anyOtherActive || (s->isActive() && ! isUserFolder (s));

    bool folderKept = false;

    for (auto* s : sources)
    {
        if (! isUserFolder (s) || ! s->isActive())
            continue;

        if (anyOtherActive || folderKept)
            s->setActive (false);
        else
            folderKept = true;
    }
}

//==============================================================================
juce::Array<ContentItem*> SourcesManager::findItems (const FilterDesign& design, const juce::String& text,
                                                     bool favouritesOnly, bool pinnedOnly)
{
    juce::Array<ContentItem*> result;

    for (auto* source : sources)
    {
        auto found = source->findItems (design, text, favouritesOnly, pinnedOnly);

        if (itemsPostFilter != nullptr)
            itemsPostFilter (found, source, result);

        result.addArray (found);
    }

    return result;
}

juce::StringArray SourcesManager::getAllTags() const
{
    juce::StringArray tags;
    std::unordered_set<juce::String> listed;

    for (auto* source : sources)
        for (const auto& tag : source->getAllTags())
            if (listed.insert (tag).second)
                tags.add (tag);

    return tags;
}

juce::StringArray SourcesManager::getAllAuthorTags() const
{
    // Each source keeps its own in order: merged, they are compared about once each.
    std::vector<juce::String> tags;

    for (auto* source : sources)
    {
        const auto& own = source->getAuthorTags();
        std::vector<juce::String> merged;
        merged.reserve (tags.size() + (size_t) own.size());
        std::set_union (tags.begin(), tags.end(), own.begin(), own.end(), std::back_inserter (merged),
                        ItemTagTally::isBefore);
        tags.swap (merged);
    }

    return { tags.data(), (int) tags.size() };
}

juce::Array<ContentItem*> SourcesManager::findCandidatesFor (const juce::Array<ContentItem>& copies) const
{
    constexpr int maxSoughtOneByOne = 64;
    juce::Array<ContentItem*> found;

    // A few, each found by its source: a list of a hundred thousand is searched, not walked. A copy of a source taken
    // off meanwhile is not sought.
    if (copies.size() <= maxSoughtOneByOne)
    {
        for (const auto& copy : copies)
            if (sources.contains (copy.source))
                if (auto* item = copy.source->findItemSpelledSo (copy.name))
                    found.addIfNotAlreadyThere (item);

        return found;
    }

    for (auto* source : sources)
        found.addArray (source->getItems());

    return found;
}

void SourcesManager::renameTag (const juce::String& oldTag, const juce::String& newTag)
{
    for (auto* source : sources)
        source->renameTag (oldTag, newTag);
}

juce::Array<UserPathContent*> SourcesManager::getUserPathSources() const
{
    juce::Array<UserPathContent*> found;

    for (auto* source : sources)
        if (auto* folder = dynamic_cast<UserPathContent*> (source))
            found.add (folder);

    return found;
}

juce::Array<ContentSource*> SourcesManager::getActiveNonUserSources() const
{
    juce::Array<ContentSource*> found;

    for (auto* source : sources)
        if (source->isActive() && ! isUserFolder (source))
            found.add (source);

    return found;
}

bool SourcesManager::isAnyFirstListPending() const
{
    return std::any_of (sources.begin(), sources.end(),
                        [] (const ContentSource* source) { return source->isFirstListPending(); });
}

bool SourcesManager::isAnySourceActive() const
{
    for (auto* source : sources)
        if (source->isActive())
            return true;

    return false;
}

ContentSource* SourcesManager::findSourceByName (const juce::String& name) const
{
    for (auto* source : sources)
        if (source->getName() == name)
            return source;

    return nullptr;
}

juce::Component* SourcesManager::getItemComponent (ContentSource* source) const
{
    for (auto* item : items)
        if (&item->getSource() == source)
            return &item->getComponent();

    return nullptr;
}

//==============================================================================
void SourcesManager::setLayoutWidth (int newWidth)
{
    if (newWidth == layoutWidth)
        return;

    layoutWidth = newWidth;
    updateLayout();
}

void SourcesManager::setCompactList (bool shouldBeCompact)
{
    if (shouldBeCompact == compactList)
        return;

    compactList = shouldBeCompact;
    rebuildItems();
}

void SourcesManager::setTileViewAllowed (bool shouldAllowTiles)
{
    if (shouldAllowTiles == tileViewAllowed)
        return;

    tileViewAllowed = shouldAllowTiles;
    rebuildItems();
}

bool SourcesManager::hasExpansionSource() const
{
    for (auto* source : sources)
        if (source->getSourceType() == expansionType)
            return true;

    return false;
}

bool SourcesManager::usesTiles() const
{
    return tileViewAllowed && ! compactList && hasExpansionSource() && tilesHeader.isExpanded();
}

void SourcesManager::updateTilesHeader()
{
    tilesHeader.setVisible (tileViewAllowed && ! compactList && hasExpansionSource());
}

void SourcesManager::rebuildItems()
{
    items.clear();
    updateTilesHeader();

    for (auto* source : sources)
    {
        std::unique_ptr<ItemBase> item;

        if (usesTiles())
            item = std::make_unique<TileItem> (*this, *source);
        else
            item = std::make_unique<TextItem> (*this, *source, compactList);

        int index = 0;

        while (index < items.size() && compareItems (items[index]->getSource(), *source) <= 0)
            ++index;

        items.insert (index, item.release());
    }

    for (auto* item : items)
        addAndMakeVisible (item->getComponent());

    updateLayout();
}

void SourcesManager::updateLayout()
{
    if (items.isEmpty())
        return;

    int height = 0;

    if (usesTiles())
    {
        int x = 0;

        for (auto* item : items)
        {
            item->getComponent().setTopLeftPosition (x, 0);
            x += item->getComponent().getWidth();
        }

        tilesHeader.setBounds (layoutWidth - 30, 0, 30, 22);
        height = items.getFirst()->getComponent().getHeight();
    }
    else if (compactList)
    {
        for (int i = 0; i < items.size(); ++i)
            items[i]->getComponent().setBounds (0, rowHeight * i, layoutWidth, rowHeight);

        height = rowHeight * items.size();
    }
    else
    {
        int x = 0;

        for (auto* item : items)
        {
            auto& button = static_cast<TextItem&> (*item);
            button.changeWidthToFitText (rowHeight);
            button.setBounds (x, 0, button.getWidth() + rowHeight / 3, rowHeight);
            x += button.getWidth();
        }

        tilesHeader.setBounds (layoutWidth - 30, 0, 30, 22);
        height = rowHeight + 9;
    }

    setSize (layoutWidth, height);
}

//==============================================================================
juce::ValueTree SourcesManager::getState() const
{
    juce::ValueTree state (sourcesManagerTag);
    juce::ValueTree sourceStates (sourcesTag);
    juce::StringArray inactive;

    for (auto* source : sources)
    {
        sourceStates.appendChild (source->getState(), nullptr);

        if (! source->isActive())
            inactive.add (source->getName());
    }

    state.appendChild (sourceStates, nullptr);

    if (! inactive.isEmpty())
        state.setProperty (inactiveSourcesProperty, inactive.joinIntoString (";"), nullptr);

    if (tileViewAllowed && ! compactList)
        state.setProperty (tilesExpandedProperty, tilesHeader.isExpanded(), nullptr);

    return state;
}

void SourcesManager::setState (const juce::ValueTree& state)
{
    if (! state.hasType (sourcesManagerTag))
    {
        for (auto* source : sources)
            source->setActive (true);

        normaliseActiveSet();
        rebuildItems();
        return;
    }

    const auto inactive = juce::StringArray::fromTokens (state[inactiveSourcesProperty].toString(), ";", {});

    for (auto* source : sources)
        source->setActive (! inactive.contains (source->getName()));

    for (const auto& sourceState : state.getChildWithName (sourcesTag))
        if (sourceState.hasType (contentSourceTag) && sourceState.hasProperty (nameProperty))
            if (auto* source = findSourceByName (sourceState[nameProperty].toString()))
                source->setState (sourceState);

    if (tileViewAllowed && ! compactList)
        tilesHeader.getExpandButton().setToggleState ((bool) state.getProperty (tilesExpandedProperty, true),
                                                      juce::dontSendNotification);

    normaliseActiveSet();
    rebuildItems();
}

//==============================================================================
bool SourcesManager::isRewriteAllowed() const
{
    return DeveloperSettings::getContentTypeFlag (
        plugin.getDeveloperSettings(), plugin.getContentTypeName (browser.getSlot()), "canRewriteUserContent");
}

juce::PopupMenu SourcesManager::createSourceMenu (ContentSource* source)
{
    juce::PopupMenu menu;

    if (source == nullptr || ! source->isActive() || ! sources.contains (source))
        return menu;

    menuSource = source;
    menu.addItem (reloadId, "Reload", source->canReload());

    if (source->canRemove())
        menu.addItem (removeId, "Remove");

    if (source == userSource && isRewriteAllowed())
        menu.addItem (rewriteId, "Rewrite");

    if (source->getSourceType() == expansionType && plugin.getDeveloperSettings().isValid())
        menu.addItem (exportListId, "Export List of Presets");

    if (source->onSourceMenu != nullptr)
        source->onSourceMenu (menu);

    if (browser.addSourceMenuItems != nullptr)
        browser.addSourceMenuItems (menu, source);

    return menu;
}

void SourcesManager::showSourceMenu (ContentSource* source)
{
    auto* target = getItemComponent (source);
    auto menu = createSourceMenu (source);

    if (target == nullptr || menu.getNumItems() == 0)
        return;

    // Opens just below the entry, where the mouse pointer is.
    const auto entryBounds = target->getScreenBounds();
    const auto mouseX = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt().x;
    auto scaledTarget = std::make_shared<ScaledGui::PopupMenuTargetComponent> (target);
    auto* menuTarget = scaledTarget->getParentComponent() != nullptr ? scaledTarget.get() : target;

    menu.setLookAndFeel (&getLookAndFeel());
    menu.showMenuAsync (juce::PopupMenu::Options()
                            .withTargetComponent (menuTarget)
                            .withTargetScreenArea ({ mouseX, entryBounds.getBottom(), 0, 0 }),
                        [self = juce::Component::SafePointer<SourcesManager> (this), scaledTarget] (int result)
                        {
                            if (self != nullptr)
                                self->handleMenuResult (result);
                        });
}

void SourcesManager::handleMenuResult (int id)
{
    auto* source = menuSource;

    if (source == nullptr || ! sources.contains (source))
        return;

    if (id == reloadId)
        source->requestRescan (true);
    else if (id == removeId)
        askRemoveSource (source);
    else if (id == rewriteId && onRewriteSource != nullptr)
        onRewriteSource (source);
    else if (id == exportListId)
        browser.exportPresetList (source);

    // The preset-list export of expansions belongs to the browser's export seam; every result goes to the browser.
    if (browser.onSourceMenuResult != nullptr)
        browser.onSourceMenuResult (id, source);

    for (auto* item : items)
        item->getComponent().repaint();
}

//==============================================================================
void SourcesManager::alertWindowAnswer (Vq7::AlertWindow* window, Vq7::AlertWindow::Answer answer)
{
    if (window == removeQuestion.get())
    {
        if (answer == Vq7::AlertWindow::okButton)
            removeSource (pendingRemoval);

        pendingRemoval = nullptr;
        removeQuestion.reset();
    }
    else if (window == addFolderQuestion.get())
    {
        if (answer == Vq7::AlertWindow::okButton && onFolderDropped != nullptr)
            onFolderDropped (droppedFolder);

        droppedFolder = juce::File();
        addFolderQuestion.reset();
    }
}

bool SourcesManager::isInterestedInFileDrag (const juce::StringArray& files)
{
    return onFolderDropped != nullptr && files.size() == 1 && juce::File (files[0]).isDirectory();
}

void SourcesManager::fileDragEnter (const juce::StringArray&, int, int)
{
    dropHighlight = true;
    repaint();
}

void SourcesManager::fileDragExit (const juce::StringArray&)
{
    dropHighlight = false;
    repaint();
}

void SourcesManager::filesDropped (const juce::StringArray& files, int, int)
{
    dropHighlight = false;
    repaint();

    const juce::File folder (files[0]);

    if (plugin.getUserContentPaths().findUserPathContent (folder) != nullptr)
    {
        if (onFolderDropped != nullptr)
            onFolderDropped (folder);

        return;
    }

    droppedFolder = folder;
    addFolderQuestion.reset();
    addFolderQuestion.reset (Vq7::AlertWindow::showOkCancel (
        this, "Add samples folder",
        "Do you want to add \"" + folder.getFullPathName() + "\" as your own samples folder?", nullptr));
}

void SourcesManager::paintOverChildren (juce::Graphics& g)
{
    if (! dropHighlight)
        return;

    const auto area = getLocalBounds().toFloat().translated (0.5f, 0.5f);
    const auto bounds =
        area.withSize (juce::jmax (0.0f, area.getWidth() - 1.0f), juce::jmax (0.0f, area.getHeight() - 1.0f));
    const auto colour = findColour (UiColourIds::resultsSelectedBackground);
    g.setColour (colour.withAlpha (0.25f));
    g.fillRoundedRectangle (bounds, 4.0f);
    g.setColour (colour);
    g.drawRoundedRectangle (bounds, 4.0f, 1.0f);
}

void SourcesManager::enablementChanged()
{
    repaint();
}
