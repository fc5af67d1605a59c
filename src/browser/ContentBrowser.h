#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "browser/ContentBrowserLAF.h"
#include "browser/ExpansionInfo.h"
#include "browser/FiltersEditor.h"
#include "browser/ItemInfo.h"
#include "browser/PaneBlockHeader.h"
#include "browser/ResultsList.h"
#include "browser/SavePresetWindow.h"
#include "browser/SavedAtClose.h"
#include "browser/SearchInput.h"
#include "browser/SourcesManager.h"
#include "browser/WaitingWork.h"
#include "browser/WindowTopBarButton.h"
#include "content/ItemAttributes.h"
#include "content/SaveTarget.h"
#include "ui/AlertWindow.h"
#include "ui/AsyncNotification.h"
#include "ui/DesktopDropTarget.h"
#include "ui/HorizontalLine.h"
#include "ui/ProgressAlert.h"
#include "ui/WindowComponent.h"

class BasePlugin;
class BasePluginEditor;
class ContentArchiveExport;
class ContentArchiveImport;
class ContentSource;
class ExportReportWindow;
class UserPathContent;
struct ContentItem;

/**
    The window in which the user finds, loads, saves and tags the items of one content slot: the Sources and Filter
    blocks in a scrollable left pane, the search field and the pinned, favourites and information toggles in the
    title bar, the results in the centre and the item information on the right. Selecting a result loads it into the
    slot at once.

    The editor creates one per content slot as a hidden child and keeps it for its own life; the browser owns its
    panes, its dialogs and its background job, and deleting it cancels the job and waits for it. The content sources
    are the plug-in's. Message thread only, except where a job says otherwise.
*/
class ContentBrowser : public WindowComponent, public Vq7::AlertWindow::Caller
{
public:
    /** The content name and the item noun, singular and plural: {"main", "preset", "presets"} for presets. */
    struct Resources
    {
        juce::String contentName, itemNoun, itemNounPlural;
    };

    /** Which panes the browser shows and where; fixed at construction. */
    struct Options
    {
        bool showSources = true;
        bool sourcesInLeftPane = true;
        bool allowSourceTiles = false;
        bool showFilter = true;
        bool filterInLeftPane = true;
        bool showSearchBar = true;
        bool showInfoButton = true;
        bool infoInitiallyOn = true;
        bool showSaveAuthor = true;
        bool showSaveDescription = true;
    };

    static constexpr int minPaneWidth = 200, maxPaneWidth = 300, topBarButtonSize = 25;

    /** A pane width kept within the minimum and the maximum. */
    static int clampPaneWidth (int width) { return juce::jlimit (minPaneWidth, maxPaneWidth, width); }

    /** Builds the window hidden; the editor adds it with addChildComponent. */
    ContentBrowser (BasePluginEditor& editor, int slot, const Resources& resources);
    ~ContentBrowser() override;

    //==============================================================================
    std::function<void (ContentBrowser&)> onShown, onHidden;
    /** After sources, filters, marks or a job changed the state a host keeps (getState without the search); never for
        showing the browser, nor for the lists it reads then. */
    std::function<void (ContentBrowser&)> onContentChanged;
    std::function<void (ContentBrowser&, const juce::File&)> onExtraFileImported;
    /** Around the rewrite job; onBeforeRewrite runs on the job's thread while the message thread is held. */
    std::function<void (ContentBrowser&)> onBeforeRewrite, onAfterRewrite;
    std::function<void (juce::PopupMenu&, ContentSource*)> addSourceMenuItems;
    std::function<void (int, ContentSource*)> onSourceMenuResult;

    //==============================================================================
    virtual void setState (const juce::ValueTree& state);
    virtual void show();
    /** Only when visible or forced: hides, unfocuses, clears the search text and cancels an open information edit. */
    virtual void hide (bool force);
    virtual void selectPrevious();
    virtual void selectNext();
    virtual juce::Component* createItemExtraComponent (ContentItem* item);
    virtual juce::Component* createItemOverlay (ContentItem* item);
    virtual void extraHook();
    virtual bool canExportItems();
    virtual ContentSource* getUserContentSource();
    /** False for null and for a source that is not a user folder. */
    virtual bool removeUserPathSource (ContentSource* source);
    virtual void editModeChanged();
    /** The file of an item of a folder source; an empty File for other items. */
    virtual juce::File getItemFile (ContentItem* item);
    virtual void sourceContentChanged();
    virtual void activeSourcesChanged();
    virtual void filterChanged();
    virtual void importExtraFile (const juce::File& file);
    virtual juce::String getArchiveSamplesFolder();
    virtual bool canImportFiles();

    //==============================================================================
    /** "ContentBrowser": pane widths, expand toggles, search toggles, the pane states and the last selection, as the
        user sees them; while the first lists are awaited, with the selection that waits for them. */
    juce::ValueTree getState (bool withoutSearch);
    juce::ValueTree getResultsState() const;

    /** Runs the search of the controls as they stand and shows its results. */
    void updateResults();

    /** Brings the Filter pane's design in step with the tags the sources carry, then searches. */
    void updateFilterDesign();
    FilterDesign addAuthorGroup (FilterDesign design) const;

    /** Applies the design to the Filter pane later, once, on the message thread. */
    void setFilterDesign (const FilterDesign& design);
    void applyFilterDesignFrom (const FilterComp& comp);

    /** Selects the shown result at the attributes' location; false when none is shown there. */
    bool selectItem (const ItemAttributes& attributes, bool notify);
    void cancelEditAndClearSelection();
    /** The results' current item while it is selected, else null. */
    ContentItem* getSelectedItem() const;
    void loadSelectedItem();
    /** "Missing Preset": the files of these items of folders were not found, renamed or deleted since the list was
        read, which is read again. Nothing for items that are not files of a folder. */
    void showMissingItemFiles (const juce::Array<ContentItem>& items);

    /** Opens the save dialog for the slot's content, offering its name without a modified mark; nothing without a
        user source. */
    void showSavePresetWindow (const juce::String& currentName);

    /** Stores the slot's content as it is now as an item of the user source under the name, over a preset of the name
        without asking; tells the user when and why it could not be written. */
    void saveCurrentAs (const juce::String& name);

    SavePresetWindow* getSaveWindow() const noexcept { return saveWindow.get(); }
    /** The sign that a confirmed save waits for the list of the user's items, with "Cancel"; null when none waits. */
    Vq7::AlertWindow* getSaveWaitNotice() const noexcept { return saveWaitNotice.get(); }
    Vq7::AlertWindow* getOverwriteQuestion() const noexcept { return overwriteQuestion.get(); }
    Vq7::AlertWindow* getMissingFileMessage() const noexcept { return missingFileMessage.get(); }

    void fillDeveloperMenu (juce::PopupMenu& menu);
    void handleDeveloperMenu (int id);

    /** Shows the expansion's page in the right pane until the next selection in the results; nothing when it shows
        already. */
    void showExpInfo (ExpansionContent* source);
    ExpansionInfo* getExpansionInfo() const noexcept { return expansionInfo.get(); }

    /** Start the background jobs; each is refused while another job runs. A delete asked for while a job holds the
        user folder waits for it (see queueWhileFolderHeld). */
    bool startRewriteJob (ContentSource* source);
    /** Deletes what a deletion of the selection deletes (ResultsList::copyItemsToDelete). */
    bool startDeleteJob();
    /** Deletes the items (copies) that the user confirmed: those, whatever is selected when it starts. */
    bool startDeleteJob (juce::Array<ContentItem> items);
    /** Sets or clears the mark of the items (copies); asked for while another job runs, it starts when that one
        ends. */
    bool startMarksJob (juce::Array<ContentItem> items, ResultsList::Mark mark, bool shouldBeSet);
    bool isJobRunning() const noexcept { return runningJob != nullptr; }
    /** From the browser's making until the sources' first lists show and what waited for them is applied. */
    bool isAwaitingList() const noexcept { return isListAwaited; }

    //==============================================================================
    /** The content file extension followed by "_pack". */
    juce::String getArchiveExtension() const;

    /** Asks for a target file and exports the items (copies) into a content archive. */
    void exportToArchive (juce::Array<ContentItem> items);

    /** Starts the export of the items (copies), or of the selected results, into the archive file; false when there
        are none or a job runs. The report follows when the job has ended.
    */
    bool startExportJob (const juce::File& archive, juce::Array<ContentItem> items);
    bool startExportJob (const juce::File& archive);

    /** 0 not importable, 1 item files for the user source, 2 one content archive (see DroppedFiles). */
    int classifyDroppedFiles (const juce::StringArray& paths);

    /** Imports a drop as classifyDroppedFiles sees it; true when the drop was taken. A drop taken while a job holds
        the user folder is imported once the job has ended (see queueWhileFolderHeld). */
    virtual bool importDroppedFiles (const juce::StringArray& paths);

    /** Imports a content archive into the user source. An archive with samples first asks for the folder of its
        samples, which the editor's samples browser then shows; without a samples browser it is not imported at all.
        The answer of the drop it came in hears whether anything of it was imported.
    */
    void importContentArchive (const juce::File& archive, const DesktopDropTarget::Answer& answer = {});

    /** Starts the import of the archive's items (and, with a samples folder, its samples, which the editor's samples
        browser selects or adds as a user folder); false while a job runs. The answer hears at the end whether
        anything was imported. */
    bool startImportJob (const juce::File& archive, const juce::File& samplesTarget,
                         const DesktopDropTarget::Answer& answer = {});

    /** Run on the samples browser: activates the user folder source whose root is the folder or holds it, shown at
        the folder, or adds the folder as a new one. The source, or null when none could be added. */
    UserPathContent* selectOrAddSamplesFolder (const juce::File& folder);

    /** Asks for a file and writes the list of the expansion source's presets with their tags; other sources are
        ignored.
    */
    void exportPresetList (ContentSource* source);

    /** The open report or message of the last export or import, or null. */
    ExportReportWindow* getExportReport() const noexcept { return exportReport.get(); }
    ExportReportWindow* getImportReport() const noexcept { return importReport.get(); }
    Vq7::AlertWindow* getExportMessage() const noexcept { return exportMessage.get(); }
    Vq7::AlertWindow* getImportMessage() const noexcept { return importMessage.get(); }

    //==============================================================================
    BasePlugin& getPlugin() const noexcept { return plugin; }
    BasePluginEditor& getEditor() const noexcept { return editor; }
    int getSlot() const noexcept { return slot; }
    const Options& getOptions() const noexcept { return options; }
    const Resources& getResources() const noexcept { return resources; }
    const juce::String& getBrowserName() const noexcept { return name; }
    int getLeftPaneWidth() const noexcept { return leftPaneWidth; }
    int getRightPaneWidth() const noexcept { return rightPaneWidth; }

    ItemInfo& getItemInfo() noexcept { return itemInfo; }
    ResultsList& getResultsList() noexcept { return resultsList; }
    SourcesManager& getSourcesManager() noexcept { return sourcesManager; }
    FiltersEditor& getFiltersEditor() noexcept { return filtersEditor; }
    SearchInput& getSearchInput() noexcept { return searchInput; }
    juce::Viewport& getLeftPaneViewport() noexcept { return leftPaneViewport; }
    WindowTopBarButton& getPinnedButton() noexcept { return pinnedButton; }
    WindowTopBarButton& getFavoriteButton() noexcept { return favoriteButton; }
    WindowTopBarButton& getInfoButton() noexcept { return infoButton; }
    /** "Reading presets...", shown while isAwaitingList. */
    const juce::Label& getReadingSign() const noexcept { return readingSign; }

    //==============================================================================
    void setName (const juce::String& newName) override;
    void lookAndFeelChanged() override;
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;
    void buttonClicked (juce::Button* button) override;
    void alertWindowAnswer (Vq7::AlertWindow* window, Vq7::AlertWindow::Answer answer) override;

    //==============================================================================
    /** A divider between two panes; its grip drags it. */
    class Resizer : public juce::Component
    {
    public:
        Resizer (ContentBrowser& owner, int* paneWidth, std::function<void (int, int)> onDrag);
        ~Resizer() override;

        void mouseDown (const juce::MouseEvent& e) override;
        void mouseDrag (const juce::MouseEvent& e) override;
        void resized() override;
        void lookAndFeelChanged() override;
        void paint (juce::Graphics&) override {}

        juce::DrawableButton& getGrip() noexcept { return grip; }

    private:
        ContentBrowser& browser;
        int* width; // the browser's pane width that this divider edits
        int widthAtPress = 0;
        juce::DrawableButton grip { {}, juce::DrawableButton::ImageFitted };
        std::function<void (int, int)> onDrag;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Resizer)
    };

    /** The Sources block's header. */
    class SourcesHeader : public PaneBlockHeader
    {
    public:
        SourcesHeader() : PaneBlockHeader ("Sources") {}

        void lookAndFeelChanged() override;
        void resized() override;

        std::unique_ptr<IconButton> extraButton;
        std::function<void()> onExtraButton;
    };

    /** The Filter block's header: a menu button and the filter switch. */
    class FilterHeader : public PaneBlockHeader
    {
    public:
        FilterHeader();

        void lookAndFeelChanged() override;
        void resized() override;

        IconButton menuButton;
        IconButton filterToggle;
        std::function<void()> onMenuButton, onFilterToggled;
    };

    /** Tab and Shift+Tab alternate between the results and the search field; an open text edit keeps the focus. */
    class FocusTraverser : public juce::KeyboardFocusTraverser
    {
    public:
        explicit FocusTraverser (ContentBrowser& owner) : browser (owner) {}

        juce::Component* getNextComponent (juce::Component* current) override;
        juce::Component* getPreviousComponent (juce::Component* current) override;
        juce::Component* getDefaultComponent (juce::Component* parent) override;

    private:
        ContentBrowser& browser;
    };

    /** Applies the last design it was given, once, on the message thread. */
    class AsyncUpdateFilterDesign : public AsyncNotification
    {
    public:
        FilterDesign pending;
    };

    SourcesHeader& getSourcesHeader() noexcept { return sourcesHeader; }
    FilterHeader& getFilterHeader() noexcept { return filterHeader; }
    Resizer& getLeftResizer() noexcept { return leftResizer; }
    Resizer& getRightResizer() noexcept { return rightResizer; }

private:
    ContentBrowserLAF lookAndFeel; // first in, last out: every child draws with it
    std::unique_ptr<Vq7::AlertWindow> developerMessage;
    BasePluginEditor& editor;
    BasePlugin& plugin;
    const int slot;
    juce::String name;
    const Options options;
    const juce::File userContentFolder, settingsFolder;
    FilterDesign factoryDesign;

    ItemInfo itemInfo;
    ResultsList resultsList;
    SourcesManager sourcesManager;
    FiltersEditor filtersEditor;
    juce::Component leftPaneContent;
    juce::Viewport leftPaneViewport;
    SourcesHeader sourcesHeader;
    HorizontalLine separator;
    FilterHeader filterHeader;
    SearchInput searchInput { "Find preset..." };
    WindowTopBarButton pinnedButton, favoriteButton, infoButton;
    /** In the title bar while a source's first list is read: the results list shows what the others hold meanwhile. */
    juce::Label readingSign;
    AsyncNotification focusResultsNotification;
    int leftPaneWidth = minPaneWidth, rightPaneWidth = minPaneWidth;
    Resizer leftResizer, rightResizer;

    std::unique_ptr<SavePresetWindow> saveWindow;
    std::unique_ptr<Vq7::AlertWindow> overwriteQuestion, missingFileMessage, failureMessage, givenUpMessage;
    std::unique_ptr<Vq7::AlertWindow> saveWaitNotice, savedAtCloseMessage;

    /** Changes of the user's data that a source could not write, until they are told. */
    struct UnsavedReport
    {
        juce::String sourceName, sourceKey; // as shown; getName, to find it again
        UserDataKind what;
        juce::StringArray itemNames;
        WriteProblem problem;
    };

    std::vector<UnsavedReport> unsavedReports;
    AsyncNotification unsavedReportsNotification;
    AsyncNotification savedAtCloseNotification;       // once the browser is in its editor, and at each one added
    std::vector<SavedAtClose::Save> savedAtCloseTold; // what savedAtCloseMessage tells

    /** A selection asked for (by a restored state, or for the loaded preset) while a source's first list was still
        being read: it may name an item of that list, so it is asked again once the list shows, unless the user picked
        a result meanwhile. */
    struct Selection
    {
        ItemAttributes attributes;
        bool notify;
    };

    bool isListAwaited = false;
    std::vector<Selection> selectionsAwaitingList; // in the order asked
    /** The tags of the filter a state restored while the first lists were awaited: the Filter pane shows them until
        the lists tell which items carry them, so that the filter is not cut to the tags listed so far and applies
        from the first row shown. */
    juce::StringArray tagsAwaitingList;
    /** Once the first lists show, asks again for what waited for them and brings the panes in step; false before, and
        after the first time. */
    bool takeFirstLists();
    /** The tags the sources' items carry, with those of a restored filter while the first lists are awaited. */
    juce::StringArray collectItemTags() const;
    /** The same for the author tags, in natural order. */
    juce::StringArray collectAuthorTags() const;

    /** The state as the owner last heard of a change (onContentChanged), or as restored or first shown: only a change
        of it is told. */
    juce::ValueTree toldState;
    bool isRestoringState = false; // while a restored state or the first lists are applied: no change of the user's
    /** Takes the state as it is now for the one the owner knows, with no notice. */
    void takeStateAsTold() { toldState = getState (true); }
    juce::String overwrittenName; // the preset the overwrite question named, spelled as listed
    /** What the save dialog starts from: the attributes it shows again (when it has them) and those the user's edit is
        measured from. */
    ItemAttributes pendingAttributes, saveStartAttributes;
    bool hasPendingAttributes = false;
    bool lastAttributesOpen = false, lastTagsOpen = true, lastAuthorOpen = true, lastDescriptionOpen = true;

    const Resources resources;
    AsyncUpdateFilterDesign updateFilterDesignNotification;
    std::unique_ptr<ExpansionInfo> expansionInfo;
    std::unique_ptr<Vq7::ProgressAlert> runningJob;

    /** What the save dialog was answered with, kept while the save waits for a job or a list: the content is the
        slot's at that moment, and is what the save writes, whatever the slot holds by the time it is written. */
    struct EnteredSave
    {
        juce::String itemName;
        ItemAttributes attributes, startAttributes;
        bool hasAttributes = false;
        juce::String content;
        std::optional<SaveTarget> target; // none until the user confirmed the save

        std::optional<ItemAttributes> getAttributes() const
        {
            return hasAttributes ? std::optional<ItemAttributes> (attributes) : std::nullopt;
        }

        /** What the user's edit over an existing item started from: the dialog's first attributes, when it had any. */
        std::optional<ItemAttributes> getEditedFrom() const
        {
            return hasAttributes ? std::optional<ItemAttributes> (startAttributes) : std::nullopt;
        }
    };

    WaitingWork waitingWork;       // asked for while a job held the user folder
    WaitingWork savesAwaitingList; // saves answered before the user source's first list was read
    /** The save whose overwrite question is open, and the saves that wait for it and for the save dialog to go before
        theirs is asked, in the order confirmed: each question writes what was confirmed for it. */
    std::optional<EnteredSave> questionedSave;
    std::deque<EnteredSave> savesAwaitingQuestion;

    /** The preset a save left the slot holding, with the slot's content as it was then: selected, and so loaded, once
        the results show it, only while the slot still holds that content. */
    struct SavedSelection
    {
        juce::String itemName, content;
    };

    std::optional<SavedSelection> savedToSelect;

    ContentSource* rewriteSource = nullptr; // the plug-in's, while the rewrite job runs

    std::unique_ptr<juce::FileChooser> fileChooser;
    std::unique_ptr<ContentArchiveExport> archiveExport; // the last export's results, until the next one
    std::unique_ptr<ContentArchiveImport> archiveImport; // the last import's results, until the next one
    std::unique_ptr<Vq7::AlertWindow> exportMessage, importMessage;
    std::unique_ptr<ExportReportWindow> exportReport, importReport;
    juce::StringArray importedNames;
    juce::Array<std::pair<juce::String, juce::String>> droppedFilesSkipped; // (file name, reason), of the last drop

    void wireCallbacks();
    void addChildren();
    bool isInfoPaneShown() const;
    bool hasLeftPane() const;
    void layoutLeftPane (int x, int y, int height);
    void layoutTopBar (bool leftPane);
    void showFilterMenu();
    void refreshFromDisk();
    void editModeSteps();
    void loadedAttributesSteps();
    /** Selects the result a step away from the picked one, or from the loaded item while none is picked. */
    void stepSelection (int step);
    /** The shown result that holds the slot's loaded content, or null. */
    ContentItem* findLoadedResult() const;
    void notifyContentChanged();
    juce::String getNoun() const;
    juce::String getNounPlural() const;
    void showMessage (std::unique_ptr<Vq7::AlertWindow>& owner, const juce::String& title, const juce::String& message);
    /** Tells the user that what was asked for did not happen ("The preset "Bass" could not be saved") and why. */
    void showFailure (const juce::String& title, const juce::String& what, const juce::String& reason);
    /** "The preset "Bass"" or "The presets "A", "B" and 3 more", the names cut short so the reason stays in view;
        the article as given ("the" inside a sentence). */
    juce::String describeItems (const juce::StringArray& names, const juce::String& article = "The") const;
    /** Why a save of the name into the user source failed; rescans the source when its list was out of date. */
    juce::String findSaveProblem (ContentSource& userSource, const juce::String& itemName);
    /** Why the item could not take the new name; rescans its source when its list was out of date. */
    juce::String findRenameProblem (ContentItem& item, const juce::String& newName);
    /** Which other items of the source have the name, letter case aside, as a sentence; empty when none has. */
    juce::String findNameClash (ContentSource& source, const juce::String& itemName, const juce::String& ownName) const;
    /** Why a file of the name is not as the source lists it (renamed, deleted or added by another instance), after
        which the source is rescanned; empty when it is as listed. */
    juce::String findChangedFile (ContentSource& source, const juce::String& itemName);
    void showDeleteFailure (const juce::Array<ContentItem>& undeleted);
    /** Changes of the user's data that are kept because they could not be written now, and why: told with the
        others of the same message-loop pass (showUnsavedReports). */
    void showUserDataFailure (ContentSource& source, UserDataKind what, const juce::StringArray& itemNames,
                              const WriteProblem& problem);
    /** One message for the unsaved changes reported since the last, naming every source. */
    void showUnsavedReports();
    void showGroupsFailure (const WriteProblem& problem);
    void showRenameFailure (ContentItem& item, const juce::String& newName);
    static juce::StringArray getNames (const juce::Array<ContentItem>& items);
    /** The items a menu, dialog or edit was answered for left their sources meanwhile, so nothing was done for them. */
    void showItemsGone (const juce::StringArray& names, const juce::String& failureTitle, const juce::String& verb);
    /** Changes of items that a source refused because the items are gone (no reason) or cannot be read. */
    void showChangesRefused (const juce::StringArray& itemNames, const juce::String& reason);
    /** Changes made earlier, in this or another instance, kept beside their files, were refused: of
        these items, because they are gone (no reason) or for the reason given. */
    void showKeptChangesRefused (const juce::StringArray& itemNames, const juce::String& reason);
    /** As showKeptChangesRefused, for kept changes of the filter groups. */
    void showKeptGroupsRefused (const juce::String& reason);
    void saveWindowAnswered (Vq7::AlertWindow::Answer answer);
    /** After the save dialog's OK: asks before a preset of the name is replaced, or saves. A question waits while
        another question or the save dialog is open (askNextQuestion). */
    void askOverwriteOrSave (const EnteredSave& entered);
    /** Asks the question of the first save that waits for one, once no question nor save dialog is open. */
    void askNextQuestion();
    void overwriteQuestionAnswered (Vq7::AlertWindow::Answer answer);
    /** Saves what was confirmed, over a preset of the name without asking; once the job that holds the folder has
        ended when one does. */
    void saveConfirmed (const EnteredSave& entered);
    /** The save with what the dialog was answered with, waiting for a job or for the user source's first list: then
        it saves, or with asksFirst asks first whether to replace a preset of the name; given up, the dialog comes
        back; at the browser's end it saves, but never over a preset nobody was asked to replace (saveAtClose). */
    WaitingWork::Request makeWaitingSave (const EnteredSave& entered, bool asksFirst);
    /** The loaded content's attributes, those of a preset of the user's folder as its item shows them. */
    ItemAttributes getLoadedAttributesAsShown();
    /** Shows the save dialog again with what it was answered with, for the user to try anew. */
    void showSaveWindowAgain (const EnteredSave& entered);
    enum class SaveOutcome
    {
        notSaved,       // the source's write problem says why, where it has one
        savedAsCurrent, // the slot still holds what was saved, and takes its attributes
        savedEarlier    // the slot holds another sound since, and keeps it as it is
    };

    /** Saves the content the dialog was answered with into the user source: over an existing item only what the user
        edited is written. The slot takes the entered attributes only while it still holds that content. Needs no
        browser, so a save still waiting when the browser ends is done too. */
    static SaveOutcome saveEntered (BasePlugin& plugin, int slot, ContentSource& userSource,
                                    const EnteredSave& entered);
    /** Message thread, or a host's thread that deletes the plug-in while it holds the message thread off. A save
        confirmed in a browser that ends before it could be made: made then, or handed over to the process's writer
        while the folder is held, or always on such a host's thread, which must not wait for the folder. Where the
        user was not asked, or did not answer, whether a preset of the name may go (asksFirst), it is saved under a
        free name instead, and the next browser on screen tells it (SavedAtClose). */
    static void saveAtClose (BasePlugin& plugin, int slot, ContentSource& userSource, const EnteredSave& entered,
                             bool asksFirst);
    /** The sign that saves wait for the list, with "Cancel" to give them up; shown again for each save. */
    void showSaveWaitNotice (const juce::String& itemName);
    /** Once the first lists show: the saves that waited for them ask or save, in the order answered. */
    void runSavesAwaitingList();
    /** Tells the saves that browsers made as they closed under another name than the one typed (SavedAtClose), while
        the editor is on screen. */
    void tellSavedAtClose();
    bool startJob (const Vq7::ProgressAlert::Job& job, const std::function<void()>& onFinished,
                   const juce::String& title);
    /** After a job that changed items: the filter design, the results and the owner catch up at once. */
    void catchUpAfterJob();
    void showExportReport (const juce::File& archive);
    void showImportReport (const juce::File& archive);
    void showReport (std::unique_ptr<ExportReportWindow>& owner, const juce::String& windowTitle,
                     const juce::String& text, const juce::Array<std::pair<juce::String, juce::String>>& entries);
    void selectImportedItems();

    /** Imports a drop as importDroppedFiles does, and tells its source whether the files were taken once that is
        known: at once when nothing can be imported, else at the end of the import, or when its wait for a job is
        given up. */
    bool importDrop (const juce::StringArray& paths, const DesktopDropTarget::Answer& answer);
    /** Files dropped onto a job's dialog: imported after the job, or the user is told why not once the dialog has
        gone. */
    void takeDropDuringJob (const juce::StringArray& paths);

    /** While this browser runs a job, or a job of this process (another editor's) holds the source's items, the
        request waits to run after it, and true is returned; for another's job this browser shows that job's
        progress, with "Cancel" to give the work up, until it lets go. False when the work may run now. */
    bool queueWhileFolderHeld (ContentSource* source, WaitingWork::Request request);
    void startWaitForFolder (ContentSource& source);
    /** After a job: runs the waiting work in order, until a request starts a job or waits again. */
    void runQueuedWork();
    /** "Waiting cancelled": what was given up when the user stopped waiting for what (another editor's job, the
        list), to be asked for again once it is over (once). */
    void showGivenUp (const std::vector<WaitingWork::Request>& requests, const juce::String& what,
                      const juce::String& once);

    /** The call on this browser, later: nothing when the browser has gone by then. */
    template <typename Call>
    std::function<void()> later (Call call)
    {
        return [safeThis = juce::Component::SafePointer<ContentBrowser> (this), call]
        {
            if (auto* browser = safeThis.getComponent())
                call (*browser);
        };
    }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContentBrowser)
};
