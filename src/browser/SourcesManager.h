#pragma once

#include <functional>
#include <memory>

#include "browser/PaneBlockHeader.h"
#include "content/ContentItem.h"
#include "ui/AlertWindow.h"
#include "ui/AsyncNotification.h"
#include "ui/DefaultLookAndFeelNoColours.h"
#include "ui/Icon.h"
#include "ui/IconButton.h"
#include "ui/TextButtonWithIcon.h"

class BasePlugin;
class ContentBrowser;
class ContentSource;
enum class UserDataKind;
struct WriteProblem;
class ExpansionContent;
struct FilterDesign;
class UserPathContent;

/**
    The Sources pane of the content browser: one toggle entry per content source the browser searches (preset
    folders, packages, the user's own folders). The active sources decide what a search finds: either one user folder
    is active alone, or any number of the other sources and no user folder. Offers each active source's menu
    (reload, remove, rewrite), runs searches over the active sources and keeps its part of the browser state.

    Sources are not owned; they must outlive the pane or be removed from it first. Sources may report new items from
    any thread; the pane passes that on once, later, on the message thread. Everything else: message thread only.
*/
class SourcesManager : public juce::Component, public Vq7::AlertWindow::Caller, public juce::FileDragAndDropTarget
{
public:
    /** Menu ids of a source's menu. */
    enum MenuId
    {
        reloadId = 1,
        removeId = 2,
        rewriteId = 3,
        exportListId = 4
    };

    static constexpr int rowHeight = 20;

    explicit SourcesManager (ContentBrowser& owner);
    ~SourcesManager() override;

    //==============================================================================
    std::function<void()> onSourcesChanged;
    std::function<void (ContentSource*)> onSourceRemoved;
    std::function<void (ContentSource*)> onActiveSourcesChanged;
    /** Message thread: after one or more sources rebuilt their items. */
    std::function<void()> onSourceContentChanged;
    /** At once, on the thread that changed it: a listed source's item list was replaced, so pointers into it taken
        before are invalid (ContentSource::onItemsReplaced). */
    std::function<void (ContentSource&)> onSourceItemsReplaced;
    /** Message thread: a listed source could not write changes of the user's data (ContentSource::
        onUserDataNotSaved). */
    std::function<void (ContentSource*, UserDataKind, const juce::StringArray&, const WriteProblem&)>
        onUserDataNotSaved;
    /** Message thread: a listed source refused changes of items that are gone or unreadable (ContentSource::
        onItemChangesRefused). */
    std::function<void (ContentSource*, const juce::StringArray& itemNames, const juce::String& reason)>
        onItemChangesRefused;
    /** Message thread: a listed source refused changes kept from an earlier run or by another instance that closed
        (ContentSource::onKeptChangesRefused). */
    std::function<void (ContentSource*, const juce::StringArray& itemNames, const juce::String& reason)>
        onKeptChangesRefused;
    std::function<void (ContentSource*)> onRewriteSource;
    std::function<void (bool expanded)> onTilesExpanded;
    std::function<void (ExpansionContent*)> onShowExpansionInfo;
    /** May change each source's search result before it is appended to the result so far. */
    std::function<void (juce::Array<ContentItem*>& sourceResult, ContentSource*& source,
                        juce::Array<ContentItem*>& resultSoFar)>
        itemsPostFilter;
    /** Set only by owners that accept a dropped folder as a new user folder. */
    std::function<void (const juce::File&)> onFolderDropped;

    //==============================================================================
    /** Lists the sources that are not null and not listed yet. */
    void addSources (const juce::Array<ContentSource*>& newSources);

    /** False for null or a listed source. */
    bool addSource (ContentSource* source, bool activate);

    /** Stores the first non-null source it is given. */
    void setUserSource (ContentSource* source);
    ContentSource* getUserSource() const noexcept { return userSource; }

    /** Registers the folder as a user folder for sample files and shows it alone; nothing when it is one already. */
    void addUserFolder (const juce::File& folder);

    /** Has every listed source rebuild its items later, reading again what changed on disk, so that the pane shows
        what other instances saved, renamed, deleted or marked meanwhile.
    */
    void recheckSources();

    /** Removes a listed source, after its remove question when it has one. */
    void askRemoveSource (ContentSource* source);
    void removeSource (ContentSource* source);
    void setSourceActive (ContentSource* source, bool shouldBeActive);

    //==============================================================================
    /** The results of every listed source in list order (inactive ones find nothing), unsorted. */
    juce::Array<ContentItem*> findItems (const FilterDesign& design, const juce::String& text, bool favouritesOnly,
                                         bool pinnedOnly);

    /** Every listed source's tags, without repeats, in source order. */
    juce::StringArray getAllTags() const;

    /** The author tags ("author/" and the author) of every listed source's items, without repeats, in natural order
        (ItemTagTally::isBefore). */
    juce::StringArray getAllAuthorTags() const;
    /** The items among which the items the copies stand for are found again after the lists changed: for a few copies,
        the item of each copy's source (while it is listed here) and name spelled so, looked up in that source; for
        thousands, every item of the listed sources. */
    juce::Array<ContentItem*> findCandidatesFor (const juce::Array<ContentItem>& copies) const;
    void renameTag (const juce::String& oldTag, const juce::String& newTag);

    const juce::Array<ContentSource*>& getSources() const noexcept { return sources; }
    juce::Array<UserPathContent*> getUserPathSources() const;
    juce::Array<ContentSource*> getActiveNonUserSources() const;
    bool isAnySourceActive() const;
    /** Whether a source shows no list yet because its first read is still going on. */
    bool isAnyFirstListPending() const;
    ContentSource* findSourceByName (const juce::String& name) const;
    juce::Component* getItemComponent (ContentSource* source) const;

    //==============================================================================
    /** The pane's width; its height follows from the entries. */
    void setLayoutWidth (int newWidth);
    void setCompactList (bool shouldBeCompact);
    void setTileViewAllowed (bool shouldAllowTiles);
    bool usesTiles() const;

    /** "SourcesManager": the sources' own states under "Sources", the inactive sources' names joined with ";" as
        "inactiveSources", and with tiles allowed "tilesExpanded". */
    juce::ValueTree getState() const;

    /** A tree of another type activates every source. Names that match no listed source are skipped. */
    void setState (const juce::ValueTree& state);

    /** Opens the menu of an active source's entry, just below the entry at the mouse position. */
    void showSourceMenu (ContentSource* source);

    /** The menu of a listed, active source, which becomes the menu's source; empty for any other source. */
    juce::PopupMenu createSourceMenu (ContentSource* source);

    /** Carries out a menu result for the source of the last menu made. */
    void handleMenuResult (int id);

    //==============================================================================
    void alertWindowAnswer (Vq7::AlertWindow* window, Vq7::AlertWindow::Answer answer) override;
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    void paintOverChildren (juce::Graphics& g) override;
    void enablementChanged() override;

    /** The look of the entries: the framework's, with a larger button font. */
    class ItemLF : public DefaultLookAndFeelNoColours
    {
    public:
        ItemLF() = default;
        float getButtonFontHeightRatio() override { return 0.725f * 1.1f; }
    };

    /** One source's entry. */
    class ItemBase
    {
    public:
        ItemBase (SourcesManager& owner, ContentSource& sourceToShow) : manager (owner), source (sourceToShow) {}
        virtual ~ItemBase() = default;

        virtual juce::Component& getComponent() = 0;
        ContentSource& getSource() const noexcept { return source; }

    protected:
        /** The text colours from the look-and-feel, brighter while the mouse is over the entry. */
        void updateColours (juce::Button& button, bool isMouseOver);
        void entryClicked (juce::Component& component);

        SourcesManager& manager;
        ContentSource& source;
    };

    /** A list entry: a toggle button with the source's icon and name, and its menu button while active. */
    class TextItem : public ItemBase, public TextButtonWithIcon
    {
    public:
        TextItem (SourcesManager& owner, ContentSource& sourceToShow, bool compactList);

        juce::Component& getComponent() override { return *this; }
        IconButton& getMenuButton() noexcept { return menuButton; }
        Icon& getWarningIcon() noexcept { return warningIcon; }

        void lookAndFeelChanged() override;
        void mouseEnter (const juce::MouseEvent& e) override;
        void mouseExit (const juce::MouseEvent& e) override;
        void mouseUp (const juce::MouseEvent& e) override;
        void resized() override;

    private:
        const juce::String fullName;
        const bool compact;
        IconButton menuButton;
        Icon warningIcon;

        void updateText();

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextItem)
    };

    /** A tile of an expansion: its thumbnail or type icon over its name. */
    class TileItem : public ItemBase, public juce::Component, public juce::TooltipClient
    {
    public:
        TileItem (SourcesManager& owner, ContentSource& sourceToShow);

        juce::Component& getComponent() override { return *this; }
        juce::String getTooltip() override { return {}; }

        void lookAndFeelChanged() override;
        void mouseEnter (const juce::MouseEvent& e) override;
        void mouseExit (const juce::MouseEvent& e) override;
        void mouseUp (const juce::MouseEvent& e) override;
        void resized() override;
        void paint (juce::Graphics& g) override;

    private:
        juce::TextButton nameButton;
        Icon icon;
        juce::Image thumbnail;
        const juce::Rectangle<int> thumbnailArea { 20, 0, 80, 80 };

        void updateTileColours (bool isMouseOver);

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TileItem)
    };

    int getNumItems() const noexcept { return items.size(); }
    ItemBase* getItem (int index) const noexcept { return items[index]; }
    PaneBlockHeader& getTilesHeader() noexcept { return tilesHeader; }

private:
    ItemLF itemLF;
    ContentBrowser& browser;
    BasePlugin& plugin;
    int layoutWidth = 0;
    juce::Array<ContentSource*> sources;
    juce::OwnedArray<ItemBase> items;
    ContentSource* userSource = nullptr; // not owned
    ContentSource* menuSource = nullptr; // one of sources while its menu is open
    AsyncNotification contentChangedNotifier;
    ContentSource* pendingRemoval = nullptr;
    std::unique_ptr<Vq7::AlertWindow> removeQuestion;
    juce::File droppedFolder;
    std::unique_ptr<Vq7::AlertWindow> addFolderQuestion;
    bool dropHighlight = false, compactList = false, tileViewAllowed = false;
    PaneBlockHeader tilesHeader { {} };
    juce::Array<ContentSource*> savedActiveSet;

    void addSourceInternal (ContentSource* source);
    static void detach (ContentSource& source);
    void rebuildItems();
    void updateTilesHeader();
    bool hasExpansionSource() const;
    void updateLayout();
    void normaliseActiveSet();
    bool isRewriteAllowed() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SourcesManager)
};
