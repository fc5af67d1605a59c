#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "browser/ExternalDrop.h"
#include "browser/ResultsRow.h"
#include "content/ContentItem.h"
#include "ui/AlertWindow.h"
#include "ui/VisibleAreaWatcher.h"

class ItemInfo;
namespace Vq7
{
class InputTextWindow;
}

/**
    The centre pane of the content browser: the items of the current search as a grid of one-line entries filled
    column by column, with a multi-selection that it mirrors into the item information pane, keys to move it, and
    per-item actions (pin, favourite, rename, delete, export, dragging items out and files in).

    The list shows pointers into its sources' item lists, valid until a source's list is replaced next; the owner
    hands a fresh result to setItems at once when that happens (ContentSource::onItemsReplaced), before any other
    message can reach an entry. The selection survives a new result through the copies the item information pane
    holds, and a menu or dialog keeps copies of the items it was opened for. The grid is as wide as all its columns,
    but rows (entries) are made only for the columns in view and one more on each side, and are given other items
    as it scrolls, so that a result of a hundred thousand costs what is on screen.

    Message thread, except deleteSelectedItems and markItems (a progress job's worker thread) and the busy flag.
*/
class ResultsList : public juce::Component,
                    public Vq7::AlertWindow::Caller,
                    public juce::FileDragAndDropTarget,
                    public juce::DragAndDropContainer
{
public:
    static constexpr int columnWidth = 200;
    static constexpr int rowHeight = 20;

    /** The pane mirrors every selection change into itemInfo and takes over its delete request. */
    explicit ResultsList (ItemInfo& itemInfo);
    ~ResultsList() override;

    //==============================================================================
    /** After every selection change made with notification. */
    std::function<void()> onSelectionChanged;
    /** At the end of a mouse-down on an entry. */
    std::function<void (ContentItem*)> onItemMouseDown;
    /** At the end of a left mouse-up on an entry. */
    std::function<void (ContentItem*)> onItemClicked;
    std::function<void (ContentItem*)> onItemDoubleClicked;
    /** After every key press, at most once per 26 ms; its answer becomes the key's. */
    std::function<bool (const juce::KeyPress&)> onKeyPressed;
    /** After a successful rename, with the item (already carrying its new name) and its name before. */
    std::function<void (ContentItem*, const juce::String& oldName)> onItemRenamed;
    /** When the item's source refused the new name; the item keeps its name. */
    std::function<void (ContentItem&, const juce::String& newName)> onRenameFailed;
    /** Asked before an answered rename is done: true when the owner took it to do later, because a job holds the
        source's items now. */
    std::function<bool (ContentSource* source, std::function<void()> rename)> queueWhileFolderHeld;
    /** When the user confirmed the delete question, with copies of the items it named that are still there: the
        owner runs deleteItems for them as a progress job. */
    std::function<void (juce::Array<ContentItem> items)> onDeleteConfirmed;

    /** Which mark the item menu sets or clears. */
    enum class Mark
    {
        pin,
        favourite
    };

    /** When the item menu was answered to set or clear a mark of the items it was opened for, with copies of those
        still there: the owner runs markItems as a progress job. Without it the marks are set at once. */
    std::function<void (juce::Array<ContentItem> items, Mark mark, bool shouldBeSet)> onMarksChosen;
    /** When a menu or dialog is answered after some of the items it was opened for left their source (renamed or
        deleted meanwhile, perhaps by another instance): the answer acts on the others only. With copies of those
        gone, what failed ("Rename failed") and the verb of the action ("renamed"). */
    std::function<void (const juce::Array<ContentItem>& goneItems, const juce::String& failureTitle,
                        const juce::String& verb)>
        onItemsGone;
    /** The menu entry "Export", with copies of the items the menu was opened for that are still there. */
    std::function<void (juce::Array<ContentItem> items)> onExportItems;
    /** While the item menu is built; what it adds goes into a sub-menu. */
    std::function<void (juce::PopupMenu&)> onBuildItemMenu;
    /** After every item menu result, with the chosen id (0 when dismissed). */
    std::function<void (int)> onItemMenuResult;

    /** The owner's answers: whether the item menu offers "Export", whether dropped files can be imported, and the
        import of dropped files. Empty ones answer no and do nothing. */
    std::function<bool()> canExportItems;
    std::function<bool (const juce::StringArray&)> canImportDroppedFiles;
    std::function<void (const juce::StringArray&)> onFilesDropped;

    /** How the delete question names one item and several ("preset", "presets"). */
    juce::String itemNoun { "item" }, itemNounPlural { "items" };

    /** 2 lets selected items be dragged out of the plug-in as files, written into dragExportFolder when the drag
        leaves; 0 drags nothing. */
    int dragMode = 2;
    juce::File dragExportFolder;

    /** Any thread. 1 while an archive job works on the items: entries then keep what they show. */
    std::atomic<int> busy { 0 };

    //==============================================================================
    /** A new search result: sorted by the item order; the selection is found again among it. Message thread, or a
        thread that holds it off. */
    void setItems (const juce::Array<ContentItem*>& newResults);

    /** Whether the list points into any source's items (results, entries, selection or current entry). */
    bool holdsItems() const noexcept;

    /** Lets go of every pointer into the sources' items at once, as a job does before its steps move them: the list
        shows nothing until the next result (setItems). Message thread, or a thread that holds it off. */
    void letGoOfItems();

    /** Selects the item (removing it when it is one of several selected ones), after clearing the others when
        asked. False for null. */
    bool selectItem (ContentItem* item, bool clearOthers, bool notify);

    /** Selects every entry from the range's anchor (or the first entry) to the item. False when it is not shown. */
    bool selectRangeTo (ContentItem* item);

    void selectItems (const juce::Array<ContentItem*>& itemsToSelect, bool clearFirst);
    /** Selects the entry that many steps from the current one, or, after a deletion and before any selection, from
        the place of the deleted entries: a step either way lands on their neighbour on that side. Clamped, it stops
        at the list's ends; nothing happens when no entry lies that way. */
    void moveSelection (bool extend, int step, bool clamp);
    void clearSelection();
    void selectAll();

    /** The shown entry whose location equals the record's (case-sensitive), or null. */
    ContentItem* findItemByLocation (const ItemAttributes& attributes) const;

    /** Scrolls just far enough to show the current entry. */
    void scrollToCurrent();

    /** On: the grid shows only the items the information pane holds, all marked. */
    void setSelectionOnlyMode (bool shouldShowSelectionOnly);
    bool isSelectionOnlyMode() const noexcept { return selectionOnlyMode; }

    /** Worker thread of the owner's delete job. Deletes the items the copies name through their sources, writing
        the share deleted into progress, stopping between items when cancel is raised or the thread is asked to exit;
        the sources' change
        notifications are held, so the result is refreshed once at the end. Components are touched only under the
        message-manager lock bound to this thread, so destroying the job from the message thread cannot deadlock.
        A call while another deletion runs does nothing. */
    void deleteItems (const juce::Array<ContentItem>& copies, juce::Atomic<float>& progress, std::atomic<bool>& cancel);

    /** Worker thread of the owner's marks job, or the message thread. Sets or clears the mark of the items the
        copies name, the shown ones where their sources still list them, a step of a few milliseconds at a time under
        the message-manager lock, so that thousands never hold the host's loop for long; stops between items when
        cancel is raised or the thread is asked to exit, keeping the marks set so far. The sources' change
        notifications are held until the end, when the owner searches anew; an item gone meanwhile is refused and
        told by its source. */
    void markItems (const juce::Array<ContentItem>& copies, Mark mark, bool shouldBeSet, juce::Atomic<float>& progress,
                    const std::atomic<bool>& cancel);

    /** Any thread. True from the start of deleteItems until it returns. */
    bool isDeleting() const noexcept { return deleting.load(); }

    /** Copies of the items that the last deleteItems could not delete; read it once that has returned. */
    const juce::Array<ContentItem>& getUndeletedItems() const noexcept { return undeletedItems; }

    void showRenameDialog (ContentItem* item);
    /** Asks before deleting the selected items, naming them; refused while a deletion runs. */
    void askDeleteSelected();
    /** Copies of what a deletion of the selection deletes: the selected items, or in the selection-only view the
        items the information pane holds. */
    juce::Array<ContentItem> copyItemsToDelete() const;

    /** Opens the item menu on the entry, which a right-click has made one of the selection. */
    void showItemMenu (ResultsRow* entry);

    /** The item menu for the current selection: its answer acts on those items, whatever is selected by then. */
    juce::PopupMenu createItemMenu();
    /** What a chosen item-menu entry does; 0 (dismissed) only reaches onItemMenuResult. */
    void itemMenuResult (int id);

    //==============================================================================
    const juce::Array<ContentItem*>& getResults() const noexcept { return results; }
    const juce::Array<ContentItem*>& getSelection() const noexcept { return selection; }
    ContentItem* getCurrent() const noexcept { return current; }
    int getRowsPerColumn() const noexcept { return rowsPerColumn; }
    /** The rows made: those of the shown items from getFirstEntryIndex() on, in order; null out of range. */
    int getNumEntries() const noexcept { return (int) rows.size(); }
    ResultsRow* getEntry (int index) const noexcept;
    /** The place, among the shown items, of the first row's item. */
    int getFirstEntryIndex() const noexcept { return firstRow; }
    /** The row of the item, when one is made for it. */
    ResultsRow* findEntry (const ContentItem* item) const;
    juce::Viewport& getViewport() noexcept { return viewport; }
    Vq7::InputTextWindow* getRenameDialog() const noexcept { return renameDialog.get(); }
    Vq7::AlertWindow* getDeleteDialog() const noexcept { return deleteDialog.get(); }

    /** The drag image of the selection: up to five names, then "+ n more". */
    juce::Image createDragImage() const;

    //==============================================================================
    void lookAndFeelChanged() override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;
    void alertWindowAnswer (Vq7::AlertWindow* window, Vq7::AlertWindow::Answer answer) override;
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

private:
    friend class ResultsRow; // a row's presses select, drag and open the menu through the list

    /** The scrolled grid; draws the column separators over the entries. */
    class Container : public juce::Component
    {
    public:
        Container() = default;
        void paintOverChildren (juce::Graphics& g) override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Container)
    };

    /** Colours and mark images, read on every look-and-feel change. */
    struct Style
    {
        juce::Colour background, text, textOver, selectedText, selectedTextOver, backgroundOver, selectedBackground,
            columnSeparator;
        std::unique_ptr<juce::Drawable> pinOff, pinOn, heartOff, heartOn;
    };

    ItemInfo& itemInfo;
    juce::Viewport viewport;
    Container container;
    std::vector<std::unique_ptr<ResultsRow>>
        rows; // those of shown items firstRow onwards: the columns in view and beside
    int firstRow = 0;
    juce::Array<ContentItem*> shown; // what the grid shows, in order: the results, or the selection alone
    juce::Array<ContentItem*> results, selection;
    std::unordered_set<const ContentItem*> marked; // the selection, looked up for each row the grid shows
    juce::Array<ContentItem*> lastFound;           // the last new result as it came, unsorted: compared, never followed
    ContentItem* current = nullptr;                // one of results or selection, or none
    ContentItem* rangeAnchor = nullptr;            // where a shift range starts
    ContentItem* rangeEnd = nullptr;               // the last entry a range reached
    int pendingIndex = -1;                         // becomes current at the next result, after a deletion
    // A copy of the first entry the last deletion took: until the next selection, a step goes from its place.
    std::unique_ptr<ContentItem> deletedPlace;
    bool selectionOnlyMode = false;
    // Copies of what an open menu or dialog acts on: the items may leave the list before the answer comes.
    std::unique_ptr<ContentItem> renameTarget;
    juce::Array<ContentItem> menuSelection, deleteTargets;
    std::unique_ptr<Vq7::InputTextWindow> renameDialog;
    std::unique_ptr<Vq7::AlertWindow> deleteDialog;
    juce::Array<ContentItem> undeletedItems;
    int rowsPerColumn = 1;
    bool skipNextScroll = false;
    std::atomic<bool> deleting { false };
    juce::uint32 lastKeyCallbackTime = 0;
    Style style;
    ExternalDrop externalDrop { [this] { return writeDragFiles(); } }; // hands drags that leave to the desktop
    VisibleAreaWatcher visibleAreaWatcher;                             // last, so that it stops first

    /** Shows the results, or the selection alone, in the rows. */
    void rebuildEntries();
    /** Sets the number of rows per column and the grid's size for the shown items. */
    void layoutGrid();
    /** Makes rows for the shown items in view, or gives them to rows no longer in view, and drops those left over;
        with allItems, every row takes its item anew (a new result), else only rows given another item do. */
    void updateRows (bool allItems);
    /** For each copy the item information pane holds, in order, the result that is it; those not shown are left
        out. */
    juce::Array<ContentItem*> findHeldItems() const;
    /** The places, among the shown items, of those in the columns in view and one column beside them each side. */
    juce::Range<int> getIndicesInView() const;
    juce::Rectangle<int> getRowBounds (int index) const;
    /** The name of the source of the shown item there, when a shown item of another source has the same name. */
    juce::String getSourceNote (int index) const;
    void updateMarks();
    void markRows();
    void tellSelection (bool notify);
    /** The copies whose items are still in their source, spelled so; tells onItemsGone about the others. */
    juce::Array<ContentItem> findStillThere (const juce::Array<ContentItem>& copies, const juce::String& failureTitle,
                                             const juce::String& verb);
    juce::Array<ContentItem> copySelection() const;
    /** Asks before deleting the items the copies name. */
    void askDelete (const juce::Array<ContentItem>& copies);
    bool canDeleteSelection() const;
    void renameAnswered (bool ok);
    /** Renames the item the copy was made of, unless it left its source or a job holds the source (see
        queueWhileFolderHeld). */
    void renameItem (const ContentItem& target, const juce::String& newName);
    bool startDraggingSelection();
    /** The selected items exported for a drag out; their full paths. */
    juce::StringArray writeDragFiles();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ResultsList)
};
